// Add, edit, delete and count: the editor hand-over, the row kept after a delete (also in a
// duplicate view), and the count's messages and size query.
#include "CommandsFixture.h"

#include "songlist/RecordCommands.h"

#include "platform/ui/MousePointer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using songlist::RecordCommands;
namespace ui = platform::ui;

namespace {

using RecordCommandsTest = CommandsTest;

TEST_F(RecordCommandsTest, AddAndEditHandTheEditorItsModeAndRestoreTheButtons) {
    open();
    auto &s = core::g();
    bool editing = true;
    bool buttonsOff = false;
    // The registered editor records the editing flag and whether Add and Exit were off at the
    // moment it opens, and it appends the caption it was given.
    songlist::OtherWindows::set(QString::fromLatin1(songlist::OtherWindows::NameEdit), [&](const QString &caption) {
        editing = s.EditingExistingRecord;
        buttonsOff = !w->cmdAdd->isEnabled() && !w->cmdExit->isEnabled();
        opened << caption;
    });
    // Add is switched off first, so finding it enabled afterwards shows that the Add command
    // restored the buttons itself.
    w->cmdAdd->setEnabled(false);
    w->AddMenu_Click();
    EXPECT_FALSE(editing);
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    w->cmdAdd->setEnabled(false);
    w->EditViewMenu_Click();
    EXPECT_TRUE(editing);
    // Edit sets EditingExistingRecord only while the editor is open and clears it afterwards. Add
    // leaves it false throughout.
    EXPECT_FALSE(s.EditingExistingRecord);
    // Edit puts Add back as it found it, which is off here. The Add command, by contrast, ends
    // with Add enabled.
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_EQ(opened, (QStringList{"Add a New Record", "View/Edit an Existing Record"}));

    // With the player open, Add stops at a message box before any editor opens, so opened keeps
    // its two captions.
    s.PlayerOpen = true;
    w->cmdAdd_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Cannot Add records while playing songs. End the Player first."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Add not allowed"));
    EXPECT_EQ(opened.size(), 2);
}

// The editor's closing activates the main window only after the Add command enabled its buttons
// again, and the activation took Add away once more in a find's view.
TEST_F(RecordCommandsTest, AddFromAFindsViewLeavesAddEnabledOnceTheEditorIsClosed) {
    open();
    registerWindow(songlist::OtherWindows::NameEdit);
    prompts.answerInput(QStringLiteral("Arrival"));
    w->FindEditMenu_Click();
    ASSERT_FALSE(w->cmdAdd->isEnabled());
    w->AddMenu_Click();
    // The test calls Form_Activate itself, standing in for the editor's closing.
    w->Form_Activate(); // the editor's closing hands the activation back
    for (QPushButton *b : {w->cmdAdd, w->cmdDelete, w->cmdEdit, w->cmdExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w->cmdEdit_Click();
    w->Form_Activate();
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    // The two clicks go into the artist view and back again. The label then confirms the find's
    // view returned, and Add is still enabled.
    w->cmdShowArtistSongs_Click(); // into the artist view and back to the find's view as it was
    w->cmdShowArtistSongs_Click();
    w->Form_Activate();
    EXPECT_TRUE(w->lblCategory->text().startsWith(QStringLiteral("Records containing")));
    EXPECT_TRUE(w->cmdAdd->isEnabled());

    // Another find is another view: Add is off in it, whatever activates the window.
    prompts.answerInput(QStringLiteral("ABBA"));
    // A second find builds a new view. Activation there leaves Add off.
    w->FindEditMenu_Click();
    w->Form_Activate();
    EXPECT_FALSE(w->cmdAdd->isEnabled());
}

// An editor that failed to open left the hourglass on after its error box.
TEST_F(RecordCommandsTest, AnEditorThatFailsToOpenLeavesTheNormalPointer) {
    open();
    songlist::OtherWindows::set(QString::fromLatin1(songlist::OtherWindows::NameEdit), [](const QString &) {
        // The editor throws a database error on opening. The command must show it in a box and put
        // the pointer back to normal.
        throw platform::db::DbError(platform::db::err::NoCurrentRecord, QStringLiteral("No current record."));
    });
    w->cmdEdit_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Microsoft error message"));
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(RecordCommandsTest, EditOnAnEmptyViewTellsAnEmptyViewFromAnEmptyCatalogue) {
    open();
    w->Data1->setRecordSource(QStringLiteral("Select * from tblContacts Where SongName = 'none'"));
    w->Data1->refresh();
    w->cmdEdit_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("No records to View or Edit"));
    // After every song is deleted, ContactsTable is requeried, so Edit sees the empty table and
    // gives the catalogue message instead of the empty view's.
    core::g().Db->execute(QStringLiteral("Delete * from tblContacts"));
    core::g().ContactsTable->requery();
    w->cmdEdit_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Empty Database"));
    EXPECT_EQ(lastBox().text,
              QStringLiteral("Add songs automatically by choosing one of the options on the File menu."));
}

TEST_F(RecordCommandsTest, DeleteAsksAndKeepsTheNextOrThePreviousRowCurrent) {
    open();
    go(QStringLiteral("SongName = 'Cherry'"));
    // A No answer deletes nothing, so the count stays at 10. The box names the song after a
    // carriage return and makes the first button the default.
    prompts.answer(ui::Answer::No);
    w->cmdDelete_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete this record?\rCherry"));
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::First);
    EXPECT_EQ(count(), 10);

    prompts.answer(ui::Answer::Yes);
    // After a confirmed delete, the row after Cherry, Dup, becomes current, and the name box says
    // the record is gone.
    w->cmdDelete_Click();
    EXPECT_EQ(count(), 9);
    EXPECT_EQ(current("SongName"), QStringLiteral("Dup"));
    EXPECT_EQ(w->txtName->toPlainText(), QStringLiteral("Record Deleted!"));

    // Deleting zebra exercises the fallback to the previous row: Say "Hi" becomes current.
    go(QStringLiteral("SongName = 'zebra'"));
    prompts.answer(ui::Answer::Yes);
    w->cmdDelete_Click();
    EXPECT_EQ(current("SongName"), QStringLiteral("Say \"Hi\""));
}

TEST_F(RecordCommandsTest, DeleteInADuplicateViewReturnsToARowThatStillExists) {
    open();
    w->mnuShowDuplicates_Click();
    ASSERT_EQ(count(), 3);
    // The last of the three duplicate rows is deleted. Its RecordID and that of the row at index
    // 1, the one before it, are kept for comparison.
    w->Data1->moveLast();
    const QString deleted = current("RecordID");
    const QString before =
        w->Data1->recordset()->valueAt(1, w->Data1->recordset()->fieldOrdinal("RecordID")).toString();
    prompts.answer(ui::Answer::Yes);
    w->cmdDelete_Click();
    // The row is gone from the table, not only from the view, and the current row becomes the
    // earlier one, which still exists.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) from tblContacts Where RecordID = ") + deleted), "0");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(current("RecordID"), before);
}

TEST_F(RecordCommandsTest, CountSaysOneSongManySongsWithSizeOrDuplicatesWithoutSize) {
    // The US locale fixes the decimal point and the thousands comma that the size text uses.
    setLocale(QLocale::English, QLocale::UnitedStates); // the size has the user's decimal separator
    open();
    w->cmdCount_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Record Count"));
    EXPECT_EQ(lastBox().text, QStringLiteral("There are 10 songs displayed in the current list.\r\n\r\nTotal file size "
                                             "of all songs displayed in current list: 32.0 MB."));
    w->mnuShowDuplicates_Click();
    w->cmdCount_Click();
    // The count in a duplicate view has no size line.
    EXPECT_EQ(lastBox().text, QStringLiteral("There are 3 songs displayed in the current list."));
    // One record gives the singular sentence with "record". For 1234 songs the number gets a
    // thousands comma, and 1234.56 MB rounds to one decimal as 1,234.6.
    EXPECT_EQ(RecordCommands::countText(1, false, 2.0),
              QStringLiteral("There is 1 record displayed in the current list."));
    EXPECT_TRUE(RecordCommands::countText(1234, false, 1234.56).startsWith(QStringLiteral("There are 1,234 songs")));
    EXPECT_TRUE(RecordCommands::countText(1234, false, 1234.56).endsWith(QStringLiteral(": 1,234.6 MB.")));
}

TEST_F(RecordCommandsTest, CountOfAFindForTheWordsOrderByGivesTheSize) {
    setLocale(QLocale::English, QLocale::UnitedStates);
    open();
    // Two songs get an album name containing the words Order By, so the find's source holds them
    // inside a quoted condition. The size query must still cut at the real Order By and sum 7.1 MB
    // for those two rows.
    core::g().Db->execute(
        QStringLiteral("Update tblContacts Set AlbumName = 'Order By Mail' Where TrackNum In (1, 2)"));
    prompts.answerInput(QStringLiteral("order by"));
    w->FindEditMenu_Click();
    ASSERT_EQ(count(), 2);
    w->cmdCount_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Record Count"));
    EXPECT_EQ(lastBox().text, QStringLiteral("There are 2 songs displayed in the current list.\r\n\r\nTotal file size "
                                             "of all songs displayed in current list: 7.1 MB."));
}

TEST(RecordCommandsParts, SizeQueryKeepsFromJoinsAndWhereAndDropsSelectListAndOrder) {
    // sizeQuery replaces the select list with a FileSizeNum sum and drops the trailing Order By.
    // The from and where text keep their spacing as given.
    EXPECT_EQ(
        RecordCommands::sizeQuery(QStringLiteral("Select DISTINCTROW * from  tblContacts Where  (A Like \"*x*\" ) "
                                                 "Order By SongName, Artist")),
        QStringLiteral("SELECT Sum(FileSizeNum) AS SumOfFileSizeNum from  tblContacts Where  (A Like \"*x*\" ) "));
    // An Order By inside a double-quoted value is not where the query is cut; only the trailing
    // clause is dropped.
    EXPECT_EQ(RecordCommands::sizeQuery(QStringLiteral("Select * from  tblContacts Where Artist = \"Order By Me\"  "
                                                       "Order By SongName, Artist")),
              QStringLiteral(
                  "SELECT Sum(FileSizeNum) AS SumOfFileSizeNum from  tblContacts Where Artist = \"Order By Me\"  "));
    struct Case {
        const char *selected, *where, *expected;
    };
    // normalisedSelectedClause fits the marks clause to the where clause: after an existing Where
    // it begins with And, and with no where clause it begins with Where. An empty clause stays
    // empty.
    const Case cases[] = {
        {"", " Where X", ""},
        {" Where Selected < 'x' ", " Where X", " And Selected < 'x' "},
        {" Where Selected = 'x' ", " Where X", " And Selected = 'x' "},
        {" And Selected < 'x' ", "", " Where Selected < 'x' "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            RecordCommands::normalisedSelectedClause(QString::fromLatin1(c.selected), QString::fromLatin1(c.where)),
            QString::fromLatin1(c.expected));
}

} // namespace
