/*
 * Drives the file, font and common-dialog wrappers through scripted prompts: each test queues
 * answers, runs a wrapper, then checks both the request the prompts received and what came back in
 * the caller's in/out arguments or the dialog object's fields. ChoosingPrompts extends the
 * scripted answers with a chosen filter entry and a read-only tick, and records the font each font
 * dialog opened with. convertFileFilter is checked on its own for turning pipe-separated
 * description/pattern pairs into Qt name filters. The wrappers differ on Cancel: the mCommonDialog
 * functions empty their outputs, while CommonDlgs and CommonDialogControl keep their fields.
 */
#include "common/TestEnv.h"

#include "core/CommonDialogControl.h"
#include "core/CommonDlgs.h"
#include "core/mCommonDialog.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/ScriptedPrompts.h"

using platform::ui::convertFileFilter;

namespace {

// Two description/pattern pairs, so index 1 is the database entry and index 2 the all-files entry.
const QString DbFilter = "Database files (*.mdb)|*.mdb|All Files (*.*)|*.*";
// On success the open wrapper hands back the chosen pair joined by this NUL character instead of a
// pipe.
const QChar Nul(u'\0');

// Scripted prompts whose file dialogs also report a chosen filter entry and read-only box.
class ChoosingPrompts : public platform::ui::ScriptedPrompts {
public:
    // Zero keeps the index the base answer carries; any other value replaces it in every result
    // that is not a Cancel.
    int chosenIndex = 0; // 0: the index asked for
    bool tickReadOnly = false;
    // Filled by chooseFont so a test can see the font the dialog was opened with, even when the
    // answer is a Cancel.
    QFont initialFont;
    std::optional<platform::ui::FontChoice> chooseFont(const platform::ui::FontRequest &r) override {
        initialFont = r.font;
        return ScriptedPrompts::chooseFont(r);
    }
    std::optional<platform::ui::FileDialogResult> openFile(const platform::ui::FileDialogRequest &r) override {
        return adjust(ScriptedPrompts::openFile(r));
    }
    std::optional<platform::ui::FileDialogResult> saveFile(const platform::ui::FileDialogRequest &r) override {
        return adjust(ScriptedPrompts::saveFile(r));
    }

private:
    // A Cancel (empty optional) passes through untouched; otherwise readOnly is always
    // overwritten, so leaving tickReadOnly false reports an unticked box.
    std::optional<platform::ui::FileDialogResult> adjust(std::optional<platform::ui::FileDialogResult> res) const {
        if (res && chosenIndex)
            res->filterIndex = chosenIndex;
        if (res)
            res->readOnly = tickReadOnly;
        return res;
    }
};

// Holds the in/out arguments of VBGetOpenFileName so each test sets only what it needs; the
// defaults are the database filter, its first entry and no flags.
struct OpenArgs {
    QString fileName, fileTitle, filter = DbFilter;
    bool readOnly = false;
    int filterIndex = 1, flags = 0;
    bool run() {
        // The title "Open database file" and the initial folder "/data/" passed here are what the
        // request checks below compare against.
        return mCommonDialog::VBGetOpenFileName(fileName, fileTitle, true, false, readOnly, true, filter, filterIndex,
                                                "/data/", "Open database file", "", nullptr, flags);
    }
};

} // namespace

TEST(FileFilterConversion, PairsBecomeQtNameFilters) {
    // "*.*" becomes "*" in the Qt filter, while the description text is left as written.
    EXPECT_EQ(convertFileFilter(DbFilter), QStringList({"Database files (*.mdb)", "All Files (*)"}));
    // Patterns split by semicolons come out split by blanks, and a description with no bracketed
    // patterns ("Playlists") gets its pattern appended in brackets.
    EXPECT_EQ(convertFileFilter("Music files (*.mp3;*.ogg)|*.mp3;*.ogg|Playlists|*.m3u"),
              QStringList({"Music files (*.mp3 *.ogg)", "Playlists (*.m3u)"}));
    // A colon inside the description stays, unlike in the VB wrapper's filter further down.
    EXPECT_EQ(convertFileFilter("Text: notes|*.txt"), QStringList({"Text: notes (*.txt)"}));
    // Blanks after the semicolons are dropped.
    EXPECT_EQ(convertFileFilter("Pictures (any)|*.jpg; *.bmp"), QStringList({"Pictures (any) (*.jpg *.bmp)"}));
    // A description with no pattern after it, and the empty string, both give no filters at all.
    EXPECT_EQ(convertFileFilter("Lonely"), QStringList());
    EXPECT_EQ(convertFileFilter(""), QStringList());
}

class FileDialogs : public OrvalisTest {
protected:
    ChoosingPrompts prompts;
};

TEST_F(FileDialogs, OpenPassesTheCallersSettingsAndReturnsTheChoice) {
    prompts.answerFile("/data/OVdata.mdb");
    OpenArgs a;
    a.flags = mCommonDialog::OFN_ENABLEHOOK | mCommonDialog::OFN_PATHMUSTEXIST;
    ASSERT_TRUE(a.run());
    const auto &req = prompts.lastAsked()->file;
    EXPECT_EQ(req.title, "Open database file");
    EXPECT_EQ(req.filter, DbFilter);
    EXPECT_EQ(req.initialDir, "/data/");
    EXPECT_TRUE(req.fileMustExist);
    EXPECT_TRUE(req.pathMustExist);
    // hideReadOnly is asked for although the caller's flags never set it.
    EXPECT_TRUE(req.hideReadOnly);
    EXPECT_FALSE(req.multiSelect);
    EXPECT_EQ(a.fileName, "/data/OVdata.mdb");
    // The title is the chosen path's last component, "/data/OVdata.mdb" giving "OVdata.mdb".
    EXPECT_EQ(a.fileTitle, "OVdata.mdb");
    EXPECT_EQ(a.flags, 0x1000 | 0x800 | 0x4); // the hook bit is removed
    EXPECT_EQ(a.filterIndex, 1);
    // On success the filter is cut down to the chosen pair, description and pattern joined by NUL,
    // and filterIndex stays 1.
    EXPECT_EQ(a.filter, "Database files (*.mdb)" + QString(Nul) + "*.mdb");
    // LastDlgResult is 1 after a choice and 0 after a Cancel, as the Cancel test below expects.
    EXPECT_EQ(mCommonDialog::LastDlgResult, 1);
}

TEST_F(FileDialogs, SecondFilterEntryAndReadOnlyBoxComeBack) {
    prompts.answerFile("/data/x.db");
    // Selecting entry 2 makes the returned filter the all-files pair.
    prompts.chosenIndex = 2;
    prompts.tickReadOnly = true;
    OpenArgs a;
    ASSERT_TRUE(a.run());
    EXPECT_EQ(a.filterIndex, 2);
    EXPECT_EQ(a.filter, "All Files (*.*)" + QString(Nul) + "*.*");
    EXPECT_TRUE(a.readOnly);
    // A ticked box is reported twice: in readOnly and as the OFN_READONLY bit of flags.
    EXPECT_EQ(a.flags & mCommonDialog::OFN_READONLY, mCommonDialog::OFN_READONLY);
}

TEST_F(FileDialogs, CancelEmptiesTheOutputs) {
    // std::nullopt scripts a Cancel.
    prompts.answerFile(std::nullopt);
    OpenArgs a;
    a.fileName = "old.mdb";
    a.flags = 0x800;
    EXPECT_FALSE(a.run());
    EXPECT_EQ(a.fileName, "");
    EXPECT_EQ(a.fileTitle, "");
    EXPECT_EQ(a.filter, "");
    EXPECT_EQ(a.flags, 0);
    // On Cancel the open wrapper clears every text output, zeroes flags and sets filterIndex to
    // -1; the save wrapper below sets 0 instead.
    EXPECT_EQ(a.filterIndex, -1);
    EXPECT_EQ(mCommonDialog::LastDlgResult, 0);

    QString name, title, filter = DbFilter;
    int index = 1, flags = 0;
    EXPECT_FALSE(mCommonDialog::VBGetSaveFileName(name, title, true, filter, index, "", "Save", "txt", nullptr, flags));
    EXPECT_EQ(index, 0);
    // The save request asks for an overwrite prompt and hides the read-only box although the
    // caller's flags were 0.
    EXPECT_TRUE(prompts.lastAsked()->file.overwritePrompt);
    EXPECT_TRUE(prompts.lastAsked()->file.hideReadOnly);
}

TEST_F(FileDialogs, AColonSplitsADescriptionHereButNotInTheDialogObject) {
    prompts.answerFile("/a.txt");
    // Two answers are queued, one for each dialog this test opens.
    prompts.answerFile("/a.txt");
    OpenArgs a;
    a.filter = "Notes: text|*.txt";
    ASSERT_TRUE(a.run());
    // The VB wrapper turns ": " inside a description into "| ", so the prompts see three
    // pipe-separated parts; CommonDlgs passes its Filter through as written.
    EXPECT_EQ(prompts.lastAsked()->file.filter, "Notes| text|*.txt");

    core::CommonDlgs dlg;
    dlg.Filter = "Notes: text|*.txt";
    ASSERT_TRUE(dlg.ShowOpen());
    EXPECT_EQ(prompts.lastAsked()->file.filter, "Notes: text|*.txt");
}

TEST_F(FileDialogs, DialogObjectKeepsItsFieldsOnCancel) {
    core::CommonDlgs dlg;
    EXPECT_EQ(dlg.Filter, "All files (*.*)|*.*");
    dlg.FileName = "start.rtf";
    dlg.Flags = 0x4;
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(dlg.ShowSave());
    // Cancel leaves FileName and Flags exactly as the caller set them; only a later choice
    // overwrites FileName and FileTitle.
    EXPECT_EQ(dlg.FileName, "start.rtf");
    EXPECT_EQ(dlg.Flags, 0x4);

    prompts.answerFile("/notes/n.rtf");
    ASSERT_TRUE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, "/notes/n.rtf");
    EXPECT_EQ(dlg.FileTitle, "n.rtf");
}

TEST_F(FileDialogs, FontDialogFields) {
    core::CommonDlgs dlg;
    dlg.FontName = QString(40, 'F');
    dlg.FontSize = 0;
    prompts.answerFont(std::nullopt);
    EXPECT_FALSE(dlg.ShowFont());
    ASSERT_EQ(prompts.asked().size(), 1);
    // A 40-character face name is cut to its first 31 characters before the dialog opens; the
    // request is recorded even though the answer is a Cancel.
    EXPECT_EQ(prompts.initialFont.family(), QString(31, 'F')); // the face-name field's limit

    QFont chosen("DejaVu Sans", 14);
    chosen.setWeight(QFont::DemiBold);
    chosen.setItalic(true);
    prompts.answerFont(chosen);
    ASSERT_TRUE(dlg.ShowFont());
    EXPECT_EQ(dlg.FontName, "DejaVu Sans");
    EXPECT_FLOAT_EQ(dlg.FontSize, 14);
    // A DemiBold weight counts as bold.
    EXPECT_TRUE(dlg.FontBold);
    EXPECT_TRUE(dlg.FontItalic);
    EXPECT_FALSE(dlg.FontUnderline);
    // After a choice, Flags holds the CF_SCREENFONTS bit.
    EXPECT_EQ(dlg.Flags & core::CommonDlgs::CF_SCREENFONTS, core::CommonDlgs::CF_SCREENFONTS);
}

namespace {

// The common-dialog control other windows use through the main window: its fields reach the
// dialog, the choice comes back in them, and Cancel either returns quietly with every field
// kept or, with CancelError set, raises error 32755.
TEST(CommonDialogControlTest, FieldsReachTheDialogAndCancelRaisesOnlyWhenAsked) {
    ChoosingPrompts prompts;
    core::CommonDialogControl cd;
    cd.DialogTitle = QStringLiteral("Choose a picture");
    cd.Filter = QStringLiteral("Pictures (*.jpg)|*.jpg|All Files (*.*)|*.*");
    cd.FilterIndex = 2;
    cd.Flags = mCommonDialog::OFN_FILEMUSTEXIST | mCommonDialog::OFN_HIDEREADONLY;
    cd.FileName = QStringLiteral("old.jpg");

    prompts.answerFile(QStringLiteral("/pics/new.jpg"));
    prompts.chosenIndex = 1;
    EXPECT_TRUE(cd.ShowOpen());
    const auto &asked = prompts.lastAsked()->file;
    EXPECT_EQ(asked.title, QStringLiteral("Choose a picture"));
    EXPECT_EQ(asked.filter, cd.Filter);
    // The request carries the control's FilterIndex 2 and its old FileName, while the chosen entry
    // 1 comes back into FilterIndex.
    EXPECT_EQ(asked.filterIndex, 2);
    EXPECT_TRUE(asked.fileMustExist);
    EXPECT_EQ(asked.fileName, QStringLiteral("old.jpg"));
    EXPECT_EQ(cd.FileName, QStringLiteral("/pics/new.jpg"));
    EXPECT_EQ(cd.FileTitle, QStringLiteral("new.jpg"));
    EXPECT_EQ(cd.FilterIndex, 1);

    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(cd.ShowSave());
    // ShowSave opens a save dialog, not an open dialog.
    EXPECT_EQ(prompts.lastAsked()->kind, platform::ui::ScriptedPrompts::Asked::Kind::SaveFile);
    EXPECT_EQ(cd.FileName, QStringLiteral("/pics/new.jpg")) << "Cancel keeps every field";

    cd.CancelError = true;
    prompts.answerFile(std::nullopt);
    // With CancelError set, Cancel throws DialogCancelled carrying 32755 instead of returning
    // false; ADD_FAILURE marks the test failed if no throw arrives.
    try {
        cd.ShowOpen();
        ADD_FAILURE() << "Cancel did not raise";
    } catch (const core::DialogCancelled &e) {
        EXPECT_EQ(e.number(), 32755);
    }
    // The fields stay as they were even when Cancel throws.
    EXPECT_EQ(cd.FileName, QStringLiteral("/pics/new.jpg"));
}

} // namespace
