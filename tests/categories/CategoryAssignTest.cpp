// The assignment of categories to the main grid's current song: assigning (also twice), the
// order of the song's categories, adding and renaming categories here, the box that opens the
// window after a new song, and the opener used by the main window and the editor.
#include "CategoriesFixture.h"

#include "categories/CategoryAssign.h"
#include "platform/ui/MousePointer.h"
#include "songlist/ShowCategoryAssign.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using categories::CategoryAssign;
namespace ui = platform::ui;

namespace {

// Fixture for the assignment window. The window is held in a, which openFor sets and closeWindow
// clears. Tests drive the window's buttons, grids and data controls directly.
class CategoryAssignTest : public CategoriesTest {
protected:
    // Loads the window for the song of that name, made the main grid's current row.
    CategoryAssign *openFor(const QString &song) {
        // The main window opens only on the first call. Later calls reuse it, so its grid and
        // settings carry over between openings within one test.
        if (!w)
            open();
        // The song must be the main grid's current row before the window is fetched. The window's
        // label and right-hand list follow that row, as the tests below check against the song's
        // name and RecordID.
        go(QStringLiteral("SongName=\"%1\"").arg(song));
        a = ui::form<CategoryAssign>();
        return a;
    }
    // Closing and flushing makes the next openFor get a fresh window that reads its lists again.
    // The rename test relies on this to see the new name on the right.
    void closeWindow() {
        a->close();
        ui::flushUnloadedForms();
        a = nullptr;
    }
    // Moves the left-hand list (all categories) to the named row. The assertion stops the test and
    // prints the name when no such category exists.
    void chooseLeft(const QString &name) {
        ASSERT_TRUE(a->CatgData->findFirst(QStringLiteral("CategoryDesc=\"%1\"").arg(name))) << name.toStdString();
    }
    CategoryAssign *a = nullptr;
};

// The right arrow assigns the left list's current category with no message. A double-click on the
// left list tries the same category again and is refused with a critical box, and the link table
// keeps one row for Cherry.
TEST_F(CategoryAssignTest, AssigningTwiceSaysSoAndKeepsOneRow) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    openFor(QStringLiteral("Cherry"));
    EXPECT_EQ(a->lblName->text(), QStringLiteral("Cherry"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Assign Current Song to a Category"));
    a->cmdRtArrow_Click();
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Jazz"));
    EXPECT_TRUE(prompts.messageTexts().isEmpty());

    // The signal is emitted by hand to take the double-click path without a mouse. Jazz is still
    // current on the left, so this is a second assignment of the same category.
    emit a->CatgGrid->gridDblClick();
    EXPECT_EQ(lastBox().text, QStringLiteral("Category is already assigned to this record."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Can't assign twice"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Critical);
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Jazz"));
    EXPECT_EQ(songsOf(jazz), QString::number(recordIdOf(QStringLiteral("Cherry"))));

    // The refused row is gone: the next category is assigned cleanly.
    addCategory(QStringLiteral("Blues"));
    // Reopening for the same song gives fresh lists. The new category Blues can then be chosen on
    // the left.
    closeWindow();
    openFor(QStringLiteral("Cherry"));
    chooseLeft(QStringLiteral("Blues"));
    a->cmdRtArrow_Click();
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Blues|Jazz"));
    // The one message is the earlier "Can't assign twice" box, so assigning Blues raised nothing.
    EXPECT_EQ(prompts.messageTexts().size(), 1);
}

// The right grid holds only zebra's categories, ordered by name and not by the order they were
// linked. The left grid holds every category. Both grids refuse edits.
TEST_F(CategoryAssignTest, TheSongsCategoriesAreListedByName) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 blues = addCategory(QStringLiteral("Blues"));
    const qint64 other = addCategory(QStringLiteral("Ambient"));
    const qint64 song = recordIdOf(QStringLiteral("zebra"));
    link(song, jazz);
    link(song, blues);
    // Ambient belongs to another song. It must appear on the left but never in zebra's list on the
    // right.
    link(recordIdOf(QStringLiteral("Cherry")), other);
    openFor(QStringLiteral("zebra"));
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Blues|Jazz"));
    // Column 1 carries the category numbers in the same name order as column 0: Blues's number
    // comes first although Jazz was added first.
    EXPECT_EQ(column(a->CatgIdGrid, 1), QStringLiteral("%1|%2").arg(blues).arg(jazz));
    EXPECT_EQ(column(a->CatgGrid, 0), QStringLiteral("Ambient|Blues|Jazz"));
    EXPECT_EQ(a->CatgIdGrid->columnCaption(0), QStringLiteral("Category Assigned To This Song"));
    EXPECT_EQ(a->CatgGrid->columnCaption(1), QStringLiteral("Category Number (cannot update)"));
    EXPECT_FALSE(a->CatgGrid->allowUpdate());
    EXPECT_FALSE(a->CatgIdGrid->allowUpdate());
}

// Cherry is in three categories and zebra shares Jazz. Removing Jazz from Cherry deletes only
// Cherry's link, not zebra's and not the category itself.
TEST_F(CategoryAssignTest, RemoveTakesTheSongOutOfTheChosenCategoryOnly) {
    const qint64 blues = addCategory(QStringLiteral("Blues"));
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 rock = addCategory(QStringLiteral("Rock"));
    const qint64 song = recordIdOf(QStringLiteral("Cherry"));
    const qint64 other = recordIdOf(QStringLiteral("zebra"));
    for (qint64 c : {blues, jazz, rock})
        link(song, c);
    link(other, jazz);
    openFor(QStringLiteral("Cherry"));
    // The left arrow removes the right list's current row, so the test first moves that list onto
    // Jazz.
    ASSERT_TRUE(a->CatgIdData->findFirst(QStringLiteral("CategoryDesc=\"Jazz\"")));
    a->cmdLfArrow_Click();
    EXPECT_EQ(songsOf(jazz), QString::number(other)) << "the other song keeps the category";
    EXPECT_EQ(songsOf(blues), QString::number(song));
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Blues|Rock"));
    EXPECT_EQ(categoryNames(), QStringLiteral("Blues|Jazz|Rock"));
    // A neighbour is current, so double-clicks go on removing.
    EXPECT_EQ(currentOf(a->CatgIdData, "CategoryDesc"), QStringLiteral("Rock"));
    // After each removal a neighbour becomes current. These two double-clicks therefore remove
    // Rock and then Blues, leaving Cherry with no links.
    emit a->CatgIdGrid->gridDblClick();
    emit a->CatgIdGrid->gridDblClick();
    EXPECT_EQ(a->CatgIdData->recordCount(), 0);
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryID Where ID=%1").arg(song)), QStringLiteral("0"));
    // With nothing left on the right, the left arrow must neither write nor ask.
    a->cmdLfArrow_Click(); // an empty list: nothing happens
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// Enter in the song's own list pressed the window's first button, which assigned the category
// chosen on the left.
TEST_F(CategoryAssignTest, EnterInTheSongsCategoriesAssignsNothing) {
    addCategory(QStringLiteral("Blues"));
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    openFor(QStringLiteral("Cherry"));
    // The window must be shown and active for the key press to go through Qt's normal focus and
    // default-button handling, which is what this test checks.
    a->show();
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a));
    a->CatgIdGrid->setFocus();
    QTest::keyClick(a->CatgIdGrid, Qt::Key_Return);
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Jazz"));
    EXPECT_EQ(songsOf(jazz), QString::number(recordIdOf(QStringLiteral("Cherry"))));
    // A count of one for the whole table shows that Blues, current on the left, was not linked to
    // Cherry.
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryID")), QStringLiteral("1"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// failLinkOf adds a trigger that makes SQLite fail on this song's link. Failures other than a
// duplicate show the database's message followed by ".  Error number:" and digits, under the
// program's title and with no icon.
TEST_F(CategoryAssignTest, OtherFailuresShowTheDescriptionAndNumberUnderTheProgramsTitle) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 song = recordIdOf(QStringLiteral("Cherry"));
    openFor(QStringLiteral("Cherry"));
    // The trigger is installed after the window has loaded, so only the assignment's insert fails.
    failLinkOf(song, "INSERT");
    a->cmdRtArrow_Click();
    // The trigger takes abs of the smallest 64-bit integer, which SQLite reports as "integer
    // overflow". The box text therefore begins with SQLite's own words.
    EXPECT_TRUE(lastBox().text.startsWith(QLatin1String("integer overflow"))) << lastBox().text.toStdString();
    EXPECT_TRUE(lastBox().text.contains(QRegularExpression(QStringLiteral("\\.  Error number:\\d+$"))))
        << lastBox().text.toStdString();
    EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
    EXPECT_EQ(lastBox().icon, ui::Icon::None);
    // The failed insert leaves no row in the right list and no link in the table.
    EXPECT_EQ(a->CatgIdData->recordCount(), 0);
    EXPECT_EQ(songsOf(jazz), QString());

    // With the trigger gone, the same click succeeds. This proves the failed attempt left nothing
    // behind that would now read as a duplicate.
    dropFailure();
    a->cmdRtArrow_Click();
    ASSERT_EQ(songsOf(jazz), QString::number(song)) << "the refused row left nothing behind";
    // A DELETE trigger makes the removal fail. The link must then still be there.
    failLinkOf(song, "DELETE");
    a->cmdLfArrow_Click();
    EXPECT_TRUE(lastBox().text.contains(QLatin1String(".  Error number:")));
    EXPECT_EQ(songsOf(jazz), QString::number(song));
    // The two messages are the insert failure and the delete failure.
    EXPECT_EQ(prompts.messageTexts().size(), 2);
}

// With an empty category table, both arrows do nothing: no box and no link row.
TEST_F(CategoryAssignTest, NothingHappensWithoutCategories) {
    openFor(QStringLiteral("Cherry"));
    a->cmdRtArrow_Click();
    a->cmdLfArrow_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryID")), QStringLiteral("0"));
}

// Unlike the category window, this window's Add keeps the blanks and accepts a name equal, apart
// from its blanks, to an existing one. The new row becomes current on the left. Cancel, shown as
// std::nullopt, adds nothing.
TEST_F(CategoryAssignTest, AddStoresTheNameAsTypedEvenBesideAnEqualOne) {
    addCategory(QStringLiteral("Jazz"));
    openFor(QStringLiteral("Cherry"));
    prompts.answerInput(QStringLiteral(" Jazz "));
    a->cmdAdd_Click();
    EXPECT_EQ(prompts.asked().last().text,
              QStringLiteral("Enter the Name for this new Category, then press the OK button."));
    EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Add a new Category"));
    // Two rows: the original "Jazz" and the new " Jazz ".
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc Where CategoryDesc = ' Jazz '")),
              QStringLiteral("1"));
    EXPECT_EQ(currentOf(a->CatgData, "CategoryDesc"), QStringLiteral(" Jazz "));
    prompts.answerInput(std::nullopt);
    a->cmdAdd_Click();
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc")), QStringLiteral("2"));
}

// The rename offers the current name as default text. It updates the left grid at once, but the
// right grid keeps the old name until the window is opened again. Cancel keeps the name.
TEST_F(CategoryAssignTest, RenameShowsOnTheLeftAtOnceAndOnTheRightAtTheNextOpening) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    openFor(QStringLiteral("Cherry"));
    ASSERT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Jazz"));
    prompts.answerInput(QStringLiteral("Cool Jazz"));
    a->cmdChange_Click();
    EXPECT_EQ(prompts.asked().last().inputRequest.defaultText, QStringLiteral("Jazz"));
    EXPECT_EQ(column(a->CatgGrid, 0), QStringLiteral("Cool Jazz"));
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Jazz"));
    prompts.answerInput(std::nullopt); // Cancel keeps the name
    a->cmdChange_Click();
    EXPECT_EQ(prompts.asked().last().inputRequest.defaultText, QStringLiteral("Cool Jazz"));
    EXPECT_EQ(column(a->CatgGrid, 0), QStringLiteral("Cool Jazz"));
    EXPECT_EQ(value(QStringLiteral("Select CategoryDesc from tblCategoryDesc")), QStringLiteral("Cool Jazz"));
    closeWindow();
    openFor(QStringLiteral("Cherry"));
    EXPECT_EQ(column(a->CatgIdGrid, 0), QStringLiteral("Cool Jazz"));

    closeWindow();
    // The categories are deleted directly while the window is closed, so the reopened window finds
    // an empty left list.
    core::g().Db->execute(QStringLiteral("Delete from tblCategoryDesc"));
    openFor(QStringLiteral("Cherry"));
    a->cmdChange_Click();
    EXPECT_EQ(lastBox().text,
              QStringLiteral("There are no Categories.  You must create one before you can change it's name."));
    EXPECT_EQ(lastBox().title, QStringLiteral("No Categories to change"));
}

// An unticked box writes nothing when the window loads. Each click writes ASSIGNCATGONADD ("1" or
// "0") and sets core::g().AssignCatgOnAdd at once. Later clicks update the one settings row
// instead of adding a second.
TEST_F(CategoryAssignTest, TheBoxWritesItsSettingAndTheSharedValueAtOnce) {
    openFor(QStringLiteral("Cherry"));
    EXPECT_FALSE(a->cbAssignCatgOnAdd->isChecked());
    EXPECT_EQ(rowCount(QStringLiteral("ASSIGNCATGONADD")), 0) << "an unticked box writes nothing at load";
    a->cbAssignCatgOnAdd->click();
    EXPECT_EQ(rowName(QStringLiteral("ASSIGNCATGONADD")), QStringLiteral("1"));
    EXPECT_EQ(core::g().AssignCatgOnAdd, 1);
    closeWindow();
    openFor(QStringLiteral("Cherry"));
    EXPECT_TRUE(a->cbAssignCatgOnAdd->isChecked());
    a->cbAssignCatgOnAdd->click();
    EXPECT_EQ(rowName(QStringLiteral("ASSIGNCATGONADD")), QStringLiteral("0"));
    EXPECT_EQ(core::g().AssignCatgOnAdd, 0);
    EXPECT_EQ(rowCount(QStringLiteral("ASSIGNCATGONADD")), 1);
}

// openFor finds songs by SongName, so a song with only an artist is made current by Artist. The
// label is then empty while recordId still names that song's RecordID.
TEST_F(CategoryAssignTest, ASongWithoutANameShowsAnEmptyLabel) {
    addSong({{"Artist", QStringLiteral("Nobody")}});
    open();
    go(QStringLiteral("Artist=\"Nobody\""));
    a = ui::form<CategoryAssign>();
    EXPECT_EQ(a->lblName->text(), QString());
    EXPECT_EQ(a->recordId(),
              value(QStringLiteral("Select RecordID from tblContacts Where Artist='Nobody'")).toLongLong());
}

// The label must show the name's characters, "&" and "<i>" included, instead of reading them as
// rich text. drawsAsTyped checks this by comparing widths.
TEST_F(CategoryAssignTest, ASongNameThatLooksLikeMarkupShowsAsTyped) {
    addSong({{"SongName", QStringLiteral("Tom & Jerry <i>Live</i>")}});
    open();
    go(QStringLiteral("SongName=\"Tom & Jerry <i>Live</i>\""));
    a = ui::form<CategoryAssign>();
    EXPECT_EQ(a->lblName->text(), QStringLiteral("Tom & Jerry <i>Live</i>"));
    EXPECT_TRUE(drawsAsTyped(a->lblName));
}

// ScopedModalHook's callback runs when a dialog is shown modally. Here it records the label and
// the mouse pointer, assigns the left list's current category and exits. The pointer starts as
// Hourglass so that reading Default proves the window saw the normal pointer.
TEST_F(CategoryAssignTest, OpenedThroughTheOpenerForTheCurrentSongWithTheNormalPointer) {
    addCategory(QStringLiteral("Jazz"));
    open();
    go(QStringLiteral("SongName=\"Banana Split\""));
    QStringList seen;
    ui::MousePointer pointer = ui::MousePointer::Hourglass;
    ui::ScopedModalHook hook([&](QDialog *d) {
        if (auto *win = qobject_cast<CategoryAssign *>(d)) {
            seen << win->lblName->text();
            pointer = ui::mousePointer();
            win->cmdRtArrow->click();
            win->cmdExit->click();
        }
    });
    w->cmdAssignCatg_Click();
    EXPECT_EQ(seen, QStringList{"Banana Split"});
    EXPECT_EQ(pointer, ui::MousePointer::Default);
    // The test expects Jazz, the only category, to carry number 1. Banana Split is now its only
    // song.
    EXPECT_EQ(songsOf(1), QString::number(recordIdOf(QStringLiteral("Banana Split"))));

    // The editor's opener for a song just saved: only while the grid's row is that song.
    modMain::ShowCategoryAssign(recordIdOf(QStringLiteral("zebra")));
    // zebra is not the grid's current row, so ShowCategoryAssign opens no window and the hook does
    // not run.
    EXPECT_EQ(seen.size(), 1) << "another song is current: nothing opens";
    EXPECT_EQ(songsOf(1), QString::number(recordIdOf(QStringLiteral("Banana Split"))));
    // With the current row's RecordID, the window opens again for Banana Split.
    modMain::ShowCategoryAssign(recordIdOf(QStringLiteral("Banana Split")));
    EXPECT_EQ(seen, (QStringList{"Banana Split", "Banana Split"}));
    // Unloads the windows loaded in this test.
    unloadForms();
}

} // namespace
