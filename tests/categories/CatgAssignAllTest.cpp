// Assigning one category to every displayed song and removing it from them: the counts and the
// report, the warning about marked songs, the main grid's row kept, a failure halfway that
// changes nothing, and the category view that loses its own category (and shows what is left).
#include "CategoriesFixture.h"
#include "common/OtherWriter.h"

#include "categories/BulkAssignment.h"
#include "categories/CatgAssignAll.h"
#include "categories/RecordFilter.h"
#include "core/CatalogueInUse.h"
#include "platform/ui/MousePointer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using categories::CatgAssignAll;
namespace ui = platform::ui;

namespace {

class CatgAssignAllTest : public CategoriesTest {
protected:
    CatgAssignAll *openWindow() {
        if (!w)
            open();
        b = ui::form<CatgAssignAll>();
        return b;
    }
    void choose(const QString &name) {
        ASSERT_TRUE(b->CatgData->findFirst(QStringLiteral("CategoryDesc=\"%1\"").arg(name))) << name.toStdString();
    }
    // RecordIDs of the first n songs by name.
    QList<qint64> firstSongs(int n) {
        QList<qint64> ids;
        auto rs =
            core::g().Db->openRecordset(QStringLiteral("Select RecordID from tblContacts Order By SongName, RecordID"));
        for (; !rs->eof() && ids.size() < n; rs->moveNext())
            ids << rs->value(0).toLongLong();
        return ids;
    }
    // The main grid shows the category view of `category`, as the category window leaves it.
    void showCategoryView(qint64 category) {
        // Sets the clause with spaces on both sides and then the full Where text built from it.
        // Setting the record source and refreshing afterwards makes the grid rows follow the new
        // clause.
        auto &s = core::g();
        s.CategoryClause = QStringLiteral(" CategoryNumber = %1 ").arg(category);
        s.WhereClause = QStringLiteral(" Where ") + s.CategoryClause;
        s.RecordSourceName = QStringLiteral("qryContacts");
        w->Data1->setRecordSource(songlist::NameList::standardRecordSource());
        w->Data1->refresh();
    }
    // Counts the rows of tblCategoryID for one category number, which is the number of songs
    // linked to it.
    long links(qint64 category) {
        return value(QStringLiteral("Select count(*) from tblCategoryID Where CategoryNumber=%1").arg(category))
            .toLong();
    }
    // Holds the window that openWindow last took, so the tests can reach its buttons and category
    // recordset directly.
    CatgAssignAll *b = nullptr;
};

// A start on a catalogue another program is changing: the main window shows its songs, and
// while the lock is held nothing can be assigned or removed. The command says why instead of
// reporting a count as if it had done its work.
TEST_F(CatgAssignAllTest, ACatalogueAnotherProgramIsChangingSaysWhyAndReportsNoCounts) {
    // Rock gets ten songs before the lock is taken, so the test can check that removal, not only
    // assignment, leaves the links as they were.
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 rock = addCategory(QStringLiteral("Rock"));
    for (qint64 id : firstSongs(10))
        link(id, rock);
    // The lock is held from here until release(), so the check at opening and both commands below
    // run against a catalogue that is in use.
    OtherWriter other(core::g().DatabasePath);
    core::CatalogueInUse::checkAtOpening(*core::g().Db); // as the start-up does
    open(false);
    w->run([this] { w->Form_Activate(); }); // as the window's activation runs it
    // The only message shown by the activation is the in-use notice for this catalogue's path.
    ASSERT_EQ(prompts.messageTexts(), QStringList{core::CatalogueInUse::noticeText(core::g().DatabasePath)});
    core::g().Db->setLockWait([](int) { return false; }); // at once, not after the usual wait
    openWindow();
    // A small table of category and command, so that assignment and removal go through the same
    // loop and the same checks.
    const struct {
        const char *category;
        std::function<void(CatgAssignAll *)> command;
    } commands[] = {{"Jazz", [](CatgAssignAll *f) { f->cmdAssign_Click(); }},
                    {"Rock", [](CatgAssignAll *f) { f->cmdDelete_Click(); }}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.category);
        // Cleared on each pass so that asked()[0] is this command's question and asked()[1] is
        // what follows it.
        prompts.clear();
        choose(QString::fromLatin1(c.category));
        prompts.answer(ui::Answer::OK);
        c.command(b);
        // Exactly two boxes: the question and the lock message. No statistics report follows, so
        // no count is shown for work that was not done.
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("Could not update; currently locked."));
        EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("Orvalis"));
    }
    // The lock is released and the default wait restored before counting, so the queries below are
    // not refused.
    other.release();
    core::g().Db->setLockWait({});
    // Neither category changed: Jazz still has no songs, Rock still has its ten, and the record
    // count is still 10.
    EXPECT_EQ(links(jazz), 0);
    EXPECT_EQ(links(rock), 10);
    EXPECT_EQ(w->recordCount(), 10);
}

// No category is chosen. Jazz is the only one, and the ten links at the end show that the command
// used it.
TEST_F(CatgAssignAllTest, AssigningReportsTheNewAndTheAlreadyAssignedSongs) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const auto ids = firstSongs(3);
    for (qint64 id : ids)
        link(id, jazz);
    openWindow();
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    const auto &asked = prompts.asked();
    ASSERT_EQ(asked.size(), 2);
    // The question offers OK and Cancel with the second button as default, so a plain Enter
    // cancels.
    EXPECT_EQ(asked[0].text, QStringLiteral("Click on the OK button to assign ALL displayed Songs to this Category, or "
                                            "Cancel if this is not what you want."));
    EXPECT_EQ(asked[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(asked[0].buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(asked[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(asked[0].defaultButton, ui::DefaultButton::Second);
    // Of the 10 shown songs, 3 were linked beforehand, so 10 − 3 = 7 are new and 3 are reported as
    // already assigned.
    EXPECT_EQ(asked[1].text,
              QStringLiteral("Number of Songs assigned to Category \"Jazz\" (7).\nNumber of Songs already "
                             "assigned to this Category (3)."));
    EXPECT_EQ(asked[1].title, QStringLiteral("Assignment Statistics"));
    EXPECT_EQ(asked[1].icon, ui::Icon::Information);
    EXPECT_EQ(links(jazz), 10);

    // Again: every song is in it already.
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("Number of Songs assigned to Category \"Jazz\" (0).\nNumber of Songs "
                             "already assigned to this Category (10)."));
    EXPECT_EQ(links(jazz), 10);
    EXPECT_TRUE(ui::isLoaded(b)) << "the window stays open";
    // The pointer is back to the default once the report has been answered.
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(CatgAssignAllTest, RemovingCountsTheSongsThatWereNotInTheCategory) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 rock = addCategory(QStringLiteral("Rock"));
    for (qint64 id : firstSongs(4)) {
        link(id, jazz);
        link(id, rock);
    }
    openWindow();
    choose(QStringLiteral("Jazz"));
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    EXPECT_EQ(prompts.asked().first().text, QStringLiteral("Click on the OK button to remove ALL displayed Songs from "
                                                           "this Category, or Cancel if this is not what you want."));
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs removed from Category \"Jazz\" (4).\nNumber of Songs not "
                                             "found assigned to this Category (6)."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Un-Assignment Statistics"));
    EXPECT_EQ(links(jazz), 0);
    EXPECT_EQ(links(rock), 4);
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblContacts")), QStringLiteral("10"));
}

// No category exists yet. So even with OK queued, each command stops after its question, and
// tblCategoryID stays empty.
TEST_F(CatgAssignAllTest, CancelOrNoCategoryWritesNothing) {
    openWindow();
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    EXPECT_EQ(prompts.messageTexts().size(), 2) << "the two questions, no report";
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryID")), QStringLiteral("0"));

    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    // Closing and reopening makes the window load its category list again, now with Jazz in it.
    b->close();
    openWindow();
    prompts.clear();
    b->cmdAssign_Click(); // no answer queued: the default button, Cancel
    // Only the question was shown. Since Cancel was the answer, no report followed and Jazz got no
    // links.
    EXPECT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_EQ(links(jazz), 0);
}

TEST_F(CatgAssignAllTest, TheQuestionWarnsAboutMarkedSongsUnlessOnlyTheyAreShown) {
    // question builds the text from the command, the count of marked songs and the record source.
    // The warning comes first, followed by a blank line, when there are marked songs and the
    // source does not filter on "Selected = 'x'"; otherwise only the plain OK/Cancel sentence is
    // returned.
    const QString assign =
        CatgAssignAll::question(CatgAssignAll::Command::Assign, 5, QStringLiteral("Select * from  tblContacts"));
    EXPECT_EQ(
        assign,
        QStringLiteral("All displayed Songs will be assigned to this Category, not just the 5 you have selected.  To "
                       "assign just the selected records, press Cancel, exit this screen, and click the \"Show "
                       "Selected Records Only\" button on the previous screen or choose that option from the Edit "
                       "menu.\r\n\r\nClick on the OK button to assign ALL displayed Songs to this Category, or Cancel "
                       "if this is not what you want."));
    EXPECT_EQ(
        CatgAssignAll::question(CatgAssignAll::Command::Remove, 12, QStringLiteral("Select * from  tblContacts")),
        QStringLiteral("All displayed Songs will be removed from this Category, not just the 12 you have selected.  "
                       "To un-assign just the selected Songs, press Cancel, exit this screen, and click the \"Show "
                       "Selected Records Only\" button on the previous screen or choose that option from the Edit "
                       "menu.\r\n\r\nClick on the OK button to remove ALL displayed Songs from this Category, or "
                       "Cancel if this is not what you want."));
    const QString plain =
        QStringLiteral("Click on the OK button to assign ALL displayed Songs to this Category, or Cancel "
                       "if this is not what you want.");
    // The source already shows only marked songs, so with 5 marked the warning is dropped and only
    // the plain sentence is left.
    EXPECT_EQ(
        CatgAssignAll::question(CatgAssignAll::Command::Assign, 5,
                                QStringLiteral("Select * from  tblContacts Where Selected = 'x'  Order By SongName")),
        plain);
    // "selected" in lower case does not count as the filter. The expected text is the warning up
    // to its first "\r\n", then a blank line, then the plain sentence.
    EXPECT_EQ(CatgAssignAll::question(CatgAssignAll::Command::Assign, 5,
                                      QStringLiteral("Select * from  tblContacts Where selected = 'x'")),
              assign.left(assign.indexOf(QLatin1String("\r\n"))) + QStringLiteral("\r\n\r\n") + plain)
        << "the test is exact in case";
    // With no marked songs there is nothing to warn about, whatever the source.
    EXPECT_EQ(CatgAssignAll::question(CatgAssignAll::Command::Assign, 0, QStringLiteral("Select * from  tblContacts")),
              plain);

    // Through the window: five marked songs while all songs are shown.
    addCategory(QStringLiteral("Jazz"));
    // Marks five songs, and SelectedCount is set to match by hand after open(), because the
    // question reads its count from there.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set Selected='x' Where RecordID <= 5"));
    open();
    core::g().SelectedCount = 5;
    openWindow();
    // Cancel here shows only the warning question and writes nothing.
    prompts.answer(ui::Answer::Cancel);
    b->cmdAssign_Click();
    EXPECT_TRUE(lastBox().text.startsWith(
        QLatin1String("All displayed Songs will be assigned to this Category, not just the 5 ")));
    // After this the source filters on Selected, so the next question has no warning. asked()[1]
    // is that second question, because asked()[0] still holds the cancelled one.
    w->ShowSelectedOnlyMenu_Click();
    ASSERT_TRUE(source().contains(QLatin1String("Selected")));
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(prompts.asked()[1].text, plain);
    // Only the five marked songs are displayed, so only they get links.
    EXPECT_EQ(links(1), 5) << "only the shown songs";
}

TEST_F(CatgAssignAllTest, TheGridKeepsItsRow) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    openWindow();
    go(QStringLiteral("SongName=\"Fig & Date\""));
    // The row position is noted so the test can check that neither command moves the grid or
    // reloads it onto another row.
    const long row = w->Table1->currentPosition();
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(currentSong(), QStringLiteral("Fig & Date"));
    EXPECT_EQ(w->Table1->currentPosition(), row);
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    EXPECT_EQ(currentSong(), QStringLiteral("Fig & Date"));
    EXPECT_EQ(links(jazz), 0);
}

// ids[0] is linked before the command, so after a rollback exactly that one link should remain.
TEST_F(CatgAssignAllTest, AFailureHalfwayChangesNothing) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const auto ids = firstSongs(10);
    link(ids[0], jazz);
    openWindow();
    go(QStringLiteral("SongName=\"Cherry\""));
    // Writing the link of the seventh song fails. The links for the songs before it have already
    // been written inside the command by then.
    failLinkOf(ids[6], "INSERT");
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    // The box shows the failure's description with the application title and no icon. It has no
    // count report.
    EXPECT_TRUE(lastBox().text.startsWith(QLatin1String("integer overflow"))) << "the description alone";
    EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
    EXPECT_EQ(lastBox().icon, ui::Icon::None);
    EXPECT_EQ(links(jazz), 1) << "the links written before the failure are rolled back";
    EXPECT_EQ(currentSong(), QStringLiteral("Cherry"));
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);

    // The same for a removal.
    dropFailure();
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    ASSERT_EQ(links(jazz), 10);
    failLinkOf(ids[6], "DELETE");
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    EXPECT_TRUE(lastBox().text.startsWith(QLatin1String("integer overflow"))) << lastBox().text.toStdString();
    EXPECT_EQ(links(jazz), 10);
    EXPECT_EQ(currentSong(), QStringLiteral("Cherry"));
    // No transaction is left open after the failure, so later writes are not caught up in it.
    EXPECT_FALSE(core::g().Db->inTransaction());
}

// The view shows only A's four songs. Assigning B to them adds four B links, while A keeps its
// four.
TEST_F(CatgAssignAllTest, ACategoryViewGainsAnotherCategoryAndKeepsItsOwn) {
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 bee = addCategory(QStringLiteral("B"));
    const auto ids = firstSongs(4);
    for (qint64 id : ids)
        link(id, a);
    open();
    // Sets the caption of the A category view before the view itself is shown.
    w->setCategoryCaption(QStringLiteral("A"));
    showCategoryView(a);
    ASSERT_EQ(count(), 4);
    openWindow();
    choose(QStringLiteral("B"));
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(links(bee), 4);
    EXPECT_EQ(links(a), 4);
}

// Every shown song belongs to A, so removing A empties the view itself.
TEST_F(CatgAssignAllTest, RemovingTheShownCategoryFromItsOwnViewShowsWhatIsLeftSoAssignStillWorks) {
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 bee = addCategory(QStringLiteral("B"));
    for (qint64 id : firstSongs(10))
        link(id, a);
    open();
    showCategoryView(a);
    const QString shown = source();
    openWindow();
    choose(QStringLiteral("A"));
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    // The report has a single line. A count of zero for the second line leaves it out, while the
    // earlier "(0)" first lines are still shown.
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs removed from Category \"A\" (10)."));
    EXPECT_EQ(links(a), 0);
    // The view is refreshed under the same source and lists no rows. The name box and the
    // artist-songs button are cleared and hidden, so no removed song is still offered.
    EXPECT_EQ(source(), shown) << "the same view";
    EXPECT_EQ(count(), 0) << "refreshed: the rows it listed are gone";
    EXPECT_TRUE(w->txtName->toPlainText().isEmpty()) << "no removed song is named below the empty grid";
    EXPECT_TRUE(w->cmdShowArtistSongs->isHidden());

    // With the view empty, assigning B finds no rows to walk and does not fail. It shows only the
    // question and a report of 0.
    choose(QStringLiteral("B"));
    prompts.clear();
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(prompts.messageTexts().size(), 2);
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs assigned to Category \"B\" (0)."));
    EXPECT_EQ(links(bee), 0);
}

// Narrowed by a filter, the view kept listing the removed songs, and the next command stopped
// at the first of them with "Record is deleted."
TEST_F(CatgAssignAllTest, RemovingTheShownCategoryFromAFilteredViewShowsWhatIsLeftSoAssignStillWorks) {
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 bee = addCategory(QStringLiteral("B"));
    for (qint64 id : firstSongs(10))
        link(id, a);
    open();
    showCategoryView(a);
    // The filter narrows A's ten songs to the three whose Artist starts with D.
    ASSERT_EQ(categories::RecordFilter(*w).apply(QStringLiteral("Artist Like \"D*\"")),
              categories::RecordFilter::Result::Applied);
    ASSERT_EQ(count(), 3);
    const QString shown = source();
    openWindow();
    choose(QStringLiteral("A"));
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    // Only the three filtered songs lose A, leaving 7 of its 10 links.
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs removed from Category \"A\" (3)."));
    EXPECT_EQ(links(a), 7);
    EXPECT_EQ(source(), shown) << "the same filter";
    EXPECT_EQ(count(), 0);

    // The refreshed view has no rows left, so assigning B reaches no removed song and reports 0.
    choose(QStringLiteral("B"));
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs assigned to Category \"B\" (0)."));
    EXPECT_EQ(links(bee), 0);
}

// Every song is in both A and B. Removing A from B's view therefore takes none of its rows away.
TEST_F(CatgAssignAllTest, RemovingFromAnotherViewLeavesTheGridAndTheNextAssignWritesEverySong) {
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 bee = addCategory(QStringLiteral("B"));
    for (qint64 id : firstSongs(4)) {
        link(id, a);
        link(id, bee);
    }
    open();
    showCategoryView(bee); // the view of B loses A: none of its rows goes
    // Puts the grid on the third song so the test can check afterwards that the row position is
    // kept.
    go(QStringLiteral("RecordID=%1").arg(firstSongs(4)[2]));
    const long row = w->Table1->currentPosition();
    const QString shown = source();
    openWindow();
    choose(QStringLiteral("A"));
    prompts.answer(ui::Answer::OK);
    b->cmdDelete_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs removed from Category \"A\" (4)."));
    EXPECT_EQ(source(), shown);
    // The view still holds the same rows, so it is not refreshed, and the current row stays where
    // it was.
    EXPECT_EQ(w->Table1->currentPosition(), row) << "not refreshed: the row stays";

    const qint64 c = addCategory(QStringLiteral("C"));
    // The window's category list is refreshed so that C, added after the window opened, can be
    // chosen.
    b->CatgData->refresh();
    choose(QStringLiteral("C"));
    prompts.answer(ui::Answer::OK);
    b->cmdAssign_Click();
    // All four rows are still valid, so all four songs get C.
    EXPECT_EQ(lastBox().text, QStringLiteral("Number of Songs assigned to Category \"C\" (4)."));
    EXPECT_EQ(links(c), 4);
}

TEST_F(CatgAssignAllTest, AWalkWithoutACurrentRowOrWithoutRowsLeavesTheRecordsetAsItWas) {
    // The walk on a recordset without a current row keeps it so and still counts every song.
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    // The recordset is moved past its last row, so it has no current row when the walk starts.
    auto rs = core::g().Db->openRecordset(QStringLiteral("Select * from tblContacts Order By SongName"));
    rs->moveLast();
    rs->moveNext();
    ASSERT_TRUE(rs->eof());
    // The walk covers all 10 songs even though it starts at eof, and it leaves the recordset at
    // eof afterwards.
    const auto counts = categories::BulkAssignment::assignAll(*core::g().Db, *rs, jazz);
    EXPECT_EQ(counts.changed, 10);
    EXPECT_EQ(counts.unchanged, 0);
    EXPECT_TRUE(rs->eof());
    auto none = core::g().Db->openRecordset(QStringLiteral("Select * from tblContacts Where RecordID < 0"));
    // A recordset with no rows removes nothing and reports 0. Jazz's ten links are untouched.
    EXPECT_EQ(categories::BulkAssignment::removeAll(*core::g().Db, *none, jazz).changed, 0);
    EXPECT_EQ(links(jazz), 10);
}

TEST_F(CatgAssignAllTest, ASongDeletedWhileShownIsNeverLinked) {
    // Deleted through the shown rows, a song is left out of the counts.
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const auto ids = firstSongs(3);
    auto &db = *core::g().Db;
    // deleteRecord removes the first row, by SongName and RecordID, through the recordset itself.
    // moveFirst then goes back to the start of the rows that remain.
    auto shown = db.openRecordset(QStringLiteral("Select * from tblContacts Order By SongName, RecordID"));
    shown->deleteRecord();
    shown->moveFirst();
    auto counts = categories::BulkAssignment::assignAll(db, *shown, jazz);
    // Only the 9 remaining songs are walked and counted, for both assignment and removal.
    EXPECT_EQ(counts.changed, 9);
    EXPECT_EQ(counts.unchanged, 0);
    counts = categories::BulkAssignment::removeAll(db, *shown, jazz);
    EXPECT_EQ(counts.changed, 9);
    EXPECT_EQ(counts.unchanged, 0);

    // Deleted by another writer, it stops the command before anything is written: no link is
    // left to a song that is gone, and none is taken away.
    categories::BulkAssignment::assignAll(db, *shown, jazz);
    // The song is deleted with SQL outside the recordset, so the recordset still lists it.
    db.execute(QStringLiteral("Delete from tblContacts Where RecordID = %1").arg(ids[2]));
    // Both commands stop with RecordDeleted. Each one leaves Jazz's 9 links as they were and
    // leaves no transaction open.
    for (auto command : {&categories::BulkAssignment::removeAll, &categories::BulkAssignment::assignAll}) {
        try {
            command(db, *shown, jazz);
            ADD_FAILURE() << "no error";
        } catch (const platform::db::DbError &e) {
            EXPECT_EQ(e.number(), platform::db::err::RecordDeleted);
        }
        EXPECT_EQ(links(jazz), 9);
        EXPECT_FALSE(db.inTransaction());
    }
    // Deletes the tblCategoryID row whose ID equals ids[2], which brings the count to 8. Assigning
    // again still fails and writes no link back.
    db.execute(QStringLiteral("Delete from tblCategoryID Where ID = %1").arg(ids[2]));
    EXPECT_THROW(categories::BulkAssignment::assignAll(db, *shown, jazz), platform::db::DbError);
    EXPECT_EQ(links(jazz), 8) << "no link to the deleted song";
}

TEST_F(CatgAssignAllTest, ASongShownTwiceIsCountedOnceAsChanged) {
    // qryContacts lists a song once per category it is in.
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 rock = addCategory(QStringLiteral("Rock"));
    const qint64 pop = addCategory(QStringLiteral("Pop"));
    const auto ids = firstSongs(3);
    link(ids[0], jazz);
    link(ids[0], rock);
    link(ids[1], jazz);
    auto &db = *core::g().Db;
    // ids[0] shows up twice, once for Jazz and once for Rock, and ids[1] once. That makes 3 rows
    // for 2 songs.
    auto shown = db.openRecordset(QStringLiteral("Select * from qryContacts Where CategoryNumber <> %1").arg(pop));
    ASSERT_EQ(shown->recordCount(), 3);
    auto counts = categories::BulkAssignment::assignAll(db, *shown, pop);
    // The first row of ids[0] links it. Its second row finds the link already there, so it is
    // counted as unchanged: 2 changed and 1 unchanged.
    EXPECT_EQ(counts.changed, 2);
    EXPECT_EQ(counts.unchanged, 1);
    EXPECT_EQ(songsOf(pop), QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1]));
    // Removal counts the same way, 2 and 1: the second row of ids[0] no longer finds a link. Jazz
    // keeps both of its songs.
    counts = categories::BulkAssignment::removeAll(db, *shown, pop);
    EXPECT_EQ(counts.changed, 2);
    EXPECT_EQ(counts.unchanged, 1);
    EXPECT_EQ(songsOf(pop), QString());
    EXPECT_EQ(songsOf(jazz), QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1]));
}

TEST_F(CatgAssignAllTest, TheMainWindowOpensItForBothMenuEntries) {
    addCategory(QStringLiteral("Jazz"));
    open();
    int seen = 0;
    // The hook sees each modal dialog. For the assignment window it checks the grid's heading and
    // first category, then clicks Exit so the modal call returns.
    ui::ScopedModalHook hook([&](QDialog *d) {
        if (auto *win = qobject_cast<CatgAssignAll *>(d)) {
            ++seen;
            EXPECT_EQ(win->CatgGrid->columnCaption(1), QStringLiteral("List Of All Categories"));
            EXPECT_EQ(cell(win->CatgGrid, 0, 1), QStringLiteral("Jazz"));
            win->cmdExit->click();
        }
    });
    w->AssignAllToCatg_Click();
    w->RemoveAllFromCatg_Click();
    // Each menu entry opened the window once.
    EXPECT_EQ(seen, 2);
    unloadForms();
}

} // namespace
