// The save command: its refusals in their order, what closes without a write, the folder's
// final "/", the ID rule, a new song's category, and where the window and the grid stand after.
#include "EditorFixture.h"

#include "editor/SaveCommand.h"

using editor::NameEdit;
using editor::SaveCommand;
namespace ui = platform::ui;

namespace {

// Adds two helpers over EditorTest: save runs the command on the open editor e, and storedOf reads
// one stored column of a song found by its name.
class SaveTest : public EditorTest {
protected:
    // Saves with the Save button's road (close after the write) or the record commands'.
    bool save(bool closeAfter = true) { return e->cmdSave_Click(closeAfter); }
    // Finds the row by song name first, then reads the column as text; Latin-1 is enough because
    // every name passed here is plain ASCII.
    QString storedOf(const char *song, const char *f) {
        return field(idOf(QString::fromLatin1(song)), QString::fromLatin1(f)).toString();
    }
};

// Each case spoils one box on Full Song and leaves the rest valid, so only its own refusal can
// fire, and exactly one message is expected.
TEST_F(SaveTest, EachRefusalInStepOrderKeepsTheWindowAndWritesNothing) {
    struct Case {
        std::function<void(NameEdit *)> set;
        const char *text;
        const char *title;
        ui::Icon icon;
        const char *focus;
    };
    const QString other = music + QStringLiteral("other/");
    QDir().mkpath(other);
    const Case cases[] = {
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtSongName, QStringLiteral("   ")); },
         "You cannot add a Song that does not have a Name.", "Song Name was not specified", ui::Icon::Exclamation, ""},
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtFileName, QStringLiteral("a/b.mp3")); },
         "File Name contains illegal characters.  Please correct it.", "Invalid File Name", ui::Icon::Exclamation,
         "txtFileName"},
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtFileName, QStringLiteral("  ")); },
         "File Name is blank.  Please correct it.", "Blank File Name", ui::Icon::Exclamation, "txtFileName"},
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtPathName, QStringLiteral("/no/such/")); },
         "The Path name does not exist.", "Invalid Path Name", ui::Icon::Exclamation, ""},
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtPathName, QStringLiteral(" ")); },
         "The Path name cannot be blank if the File name is not blank.", "Invalid Path Name", ui::Icon::Exclamation,
         ""},
        {[](NameEdit *form) { NameEdit::setBoxText(form->txtID, QStringLiteral("ID-2")); },
         "You cannot have a Song with the same ID number as an existing Song.", "Duplicate ID", ui::Icon::Critical,
         "txtID"},
    };
    // Gives Plain Two the ID "ID-2", so typing that ID on Full Song hits the duplicate-ID rule.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set ID = 'ID-2' Where SongName = 'Plain Two'"));
    const QString before = storedOf("Full Song", "DateUpdated");
    // Full Song is reopened every round, so the only difference between rounds is the one box that
    // c.set changes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        prompts.clear();
        edit(idOf(QStringLiteral("Full Song")));
        // Focus starts on txtArtist, so finding focus on the named box proves the refusal moved it
        // there; a case with an empty focus string skips that check.
        e->txtArtist->setFocus();
        c.set(e);
        // Set true before saving: only the duplicate-ID refusal is expected to clear it, and every
        // other refusal must leave it true.
        NameEdit::RecordWritten = true;
        EXPECT_FALSE(save());
        ASSERT_EQ(prompts.messageTexts(), QStringList{QString::fromLatin1(c.text)});
        EXPECT_EQ(lastBox().title, QString::fromLatin1(c.title));
        EXPECT_EQ(lastBox().icon, c.icon);
        if (*c.focus) {
            EXPECT_EQ(e->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        }
        EXPECT_EQ(NameEdit::RecordWritten, QByteArray(c.title) != "Duplicate ID");
        // Only the blank-name refusal may leave RecordChanged unset; every other case must have it
        // set.
        EXPECT_TRUE(core::g().RecordChanged || QByteArray(c.title) == "Song Name was not specified");
        EXPECT_FALSE(core::g().RecordSaved);
        // Forms are flushed before the check, so a form that the refusal had closed would show as
        // unloaded.
        ui::flushUnloadedForms();
        ASSERT_TRUE(editorLoaded());
        closeEditor();
    }
    // After all six refusals, the stored DateUpdated and the existing mp3 must be exactly as they
    // were before.
    EXPECT_EQ(storedOf("Full Song", "DateUpdated"), before);
    EXPECT_TRUE(QFile::exists(music + QStringLiteral("full.mp3")));

    // A folder without a file name (a new record, so no rename is tried first).
    edit(0);
    NameEdit::setBoxText(e->txtSongName, QStringLiteral("New"));
    NameEdit::setBoxText(e->txtPathName, music);
    EXPECT_FALSE(save());
    EXPECT_EQ(lastBox().text, QStringLiteral("The File name cannot be blank if the Path name is not blank."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Invalid File Name"));
}

// If the checks had run, Plain One's missing folder would have raised a path refusal; the empty
// prompt list shows that the window closed without any check.
TEST_F(SaveTest, NothingChangedOrADuplicateViewClosesWithoutChecksOrWrite) {
    const QString before = storedOf("Plain One", "DateUpdated"); // its folder does not exist
    edit(idOf(QStringLiteral("Plain One")));
    EXPECT_FALSE(save());
    EXPECT_TRUE(prompts.asked().isEmpty());
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());

    // In the duplicate-songs view, even a real edit closes without prompts or a write: DateUpdated
    // is unchanged and Artist stays empty.
    w->Data1->setRecordSource(QStringLiteral("qryDuplicateSongs"));
    edit(idOf(QStringLiteral("Plain One")));
    NameEdit::setBoxText(e->txtArtist, QStringLiteral("Changed"));
    EXPECT_FALSE(save());
    EXPECT_TRUE(prompts.asked().isEmpty());
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
    EXPECT_EQ(storedOf("Plain One", "DateUpdated"), before);
    EXPECT_EQ(storedOf("Plain One", "Artist"), QString());
}

TEST_F(SaveTest, AFolderTypedWithoutItsSlashIsStoredWithIt) {
    // music ends in "/", so chopped(1) gives the same folder without its final slash; the save
    // must add it back.
    const QString folder = music.chopped(1);
    edit(0);
    NameEdit::setBoxText(e->txtSongName, QStringLiteral("New One"));
    NameEdit::setBoxText(e->txtPathName, folder);
    NameEdit::setBoxText(e->txtFileName, QStringLiteral("full.mp3"));
    ASSERT_TRUE(save());
    EXPECT_EQ(storedOf("New One", "PathName"), music);

    // An existing song whose stored folder was blank.
    const long id = idOf(QStringLiteral("Plain Two"));
    // Plain Two's stored folder is blank, so this covers adding the slash on an update as well as
    // on an insert.
    edit(id);
    NameEdit::setBoxText(e->txtPathName, folder);
    NameEdit::setBoxText(e->txtFileName, QStringLiteral("full.mp3"));
    ASSERT_TRUE(save());
    EXPECT_EQ(field(id, QStringLiteral("PathName")).toString(), music);
}

TEST_F(SaveTest, TheIdRuleIgnoresTheSongsOwnRowAndComparesNamesTrimmedAndCaseBlind) {
    // The ID holds a double quote, so the duplicate lookup must cope with quote characters in the
    // value it compares.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set ID = 'Q\"1' Where SongName = 'Plain Two'"));
    const long full = idOf(QStringLiteral("Full Song"));
    struct Case {
        long song;
        const char *name;
        const char *id;
        bool saved;
    };
    const Case cases[] = {
        {full, "Full Song", "Q\"1", false},  // another song's ID, with a quote
        {0, "New Song", "q\"1", false},      // IDs compare without case
        {full, "Renamed", "ID-1", true},     // its own ID under a new name
        {full, " plain two ", "Q\"1", true}, // the same song name: no refusal
    };
    // A successful save closes the editor, so it is closed here only when a refusal left it open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        edit(c.song);
        NameEdit::setBoxText(e->txtSongName, QString::fromLatin1(c.name));
        NameEdit::setBoxText(e->txtID, QString::fromLatin1(c.id));
        EXPECT_EQ(save(), c.saved);
        EXPECT_EQ(prompts.messageTexts().contains(
                      QStringLiteral("You cannot have a Song with the same ID number as an existing Song.")),
                  !c.saved);
        if (editorLoaded())
            closeEditor();
    }
}

// Only a new song saved while a category clause is set gets a tblCategoryID row; an empty clause
// or an existing song gets none.
TEST_F(SaveTest, ANewSongJoinsTheCategoryOnScreenOnly) {
    struct Case {
        long song;
        const char *clause;
        long rows;
    };
    open();
    const Case cases[] = {
        {0, " CategoryNumber = 3 ", 1}, {0, "", 0}, {idOf(QStringLiteral("Plain Two")), " CategoryNumber = 3 ", 0}};
    // The number is read from after "CategoryNumber =": " CategoryNumber = 12 " gives "12", while
    // a clause without "=" gives an empty string.
    EXPECT_EQ(SaveCommand::categoryNumber(QStringLiteral(" CategoryNumber = 12 ")), QStringLiteral("12"));
    EXPECT_EQ(SaveCommand::categoryNumber(QStringLiteral("CategoryNumber")), QString());
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clause);
        core::g().CategoryClause = QString::fromLatin1(c.clause);
        edit(c.song);
        // The names Song 1, Song 2 and Song 3 are unique, so idOf finds the row saved in this
        // round.
        const QString name = QStringLiteral("Song %1").arg(++n);
        NameEdit::setBoxText(e->txtSongName, name);
        ASSERT_TRUE(save());
        const long id = idOf(name);
        EXPECT_EQ(
            count(QStringLiteral("Select count(*) from tblCategoryID Where ID = %1 And CategoryNumber = 3").arg(id)),
            c.rows);
    }
    core::g().CategoryClause.clear();
}

TEST_F(SaveTest, AfterTheSaveButtonTheGridStandsOnTheSavedSongAndItsCategoryWindowOpens) {
    standIn(songlist::OtherWindows::CategoryAssign);
    edit(0);
    // With AssignCatgOnAdd at 1, adding a song should open the category window once the grid
    // stands on the new row.
    core::g().AssignCatgOnAdd = 1;
    NameEdit::setBoxText(e->txtSongName, QStringLiteral("Zed New"));
    ASSERT_TRUE(save());
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
    EXPECT_EQ(currentId(), idOf(QStringLiteral("Zed New")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("CategoryAssign")});
    EXPECT_TRUE(core::g().RecordSaved);
    // NewRecordAdded is expected to be cleared again once the save and the window opening are
    // done.
    EXPECT_FALSE(core::g().NewRecordAdded);

    // A filter that hides the new song: the grid cannot stand on it, so no window opens.
    opened.clear();
    // This source shows only Full Song, so the new row is written but the grid cannot move to it.
    w->Data1->setRecordSource(QStringLiteral("Select * from tblContacts Where SongName = 'Full Song'"));
    w->Data1->refresh();
    edit(0);
    NameEdit::setBoxText(e->txtSongName, QStringLiteral("Hidden New"));
    ASSERT_TRUE(save());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_GT(idOf(QStringLiteral("Hidden New")), 0);
}

TEST_F(SaveTest, TheRecordCommandsSaveStaysOpenOnTheSavedSongAndLaterEditsAreAskedAbout) {
    const long id = idOf(QStringLiteral("Plain Two"));
    edit(id);
    NameEdit::setBoxText(e->txtArtist, QStringLiteral("First"));
    // The grid is moved away and then brought back to the song, so the save starts from a grid
    // that has been moved.
    w->Data1->moveFirst();
    go(id);
    // With closeAfter false, the window stays open on the same song and RecordChanged is cleared
    // after the write.
    ASSERT_TRUE(save(false));
    EXPECT_TRUE(editorLoaded());
    EXPECT_EQ(currentId(), id);
    EXPECT_FALSE(core::g().RecordChanged);
    EXPECT_EQ(field(id, QStringLiteral("Artist")).toString(), QStringLiteral("First"));

    NameEdit::setBoxText(e->txtArtist, QStringLiteral("Second"));
    // Answering No to "Lose any changes?" cancels the close and keeps the unsaved "Second" in the
    // window.
    prompts.answer(ui::Answer::No);
    e->close();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Lose any changes?"));
    ui::flushUnloadedForms();
    ASSERT_TRUE(editorLoaded());
    prompts.answer(ui::Answer::Yes);
    // The grid is moved off the song before the discarding close, to check that the close still
    // returns to the saved song and keeps "First".
    w->Data1->moveFirst();
    e->close();
    EXPECT_EQ(currentId(), id); // the close still finds the saved song
    EXPECT_EQ(field(id, QStringLiteral("Artist")).toString(), QStringLiteral("First"));
}

TEST_F(SaveTest, AFailedWriteKeepsTheWindowAndTheEditsAndSetsNoSavedMark) {
    const long id = idOf(QStringLiteral("Plain Two"));
    edit(id);
    NameEdit::setBoxText(e->txtArtist, QStringLiteral("Kept"));
    // The song's row is deleted under the open editor, so the write fails and an Error box with no
    // icon is shown.
    core::g().Db->execute(QStringLiteral("Delete from tblContacts Where RecordID = %1").arg(id));
    EXPECT_FALSE(save());
    EXPECT_EQ(lastBox().title, QStringLiteral("Error"));
    EXPECT_EQ(lastBox().icon, ui::Icon::None);
    EXPECT_FALSE(core::g().RecordSaved);
    EXPECT_TRUE(core::g().RecordChanged);
    ui::flushUnloadedForms();
    ASSERT_TRUE(editorLoaded());
    EXPECT_EQ(e->txtArtist->text(), QStringLiteral("Kept"));
    // The edits are still marked as changed, so closing again asks "Lose any changes?".
    prompts.answer(ui::Answer::No);
    e->close();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Lose any changes?"));
}

} // namespace
