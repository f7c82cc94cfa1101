// The category window: the category view it puts on the main grid and the way back, the
// remembered category and its start-up box, adding, renaming and deleting categories, where the
// list stands when the window opens, the letter jump, Enter and the mouse wheel.
#include "CategoriesFixture.h"

#include "categories/CategoryForm.h"
#include "core/SettingsRows.h"
#include "core/mMouseScrollWheel.h"
#include "platform/ui/MousePointer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using categories::CategoryForm;
namespace ui = platform::ui;

namespace {

// Fixture for the category window. f holds the window. allSongs keeps the main window's record
// source from before any category view, so tests can check that the view went back to all songs.
class CategoryFormTest : public CategoriesTest {
protected:
    // Loads the category window over the main window and runs its first activation.
    CategoryForm *openForm(bool activate = true) {
        // The main window opens once. Its source is recorded right away, before any test step can
        // change the view.
        if (!w) {
            open();
            allSongs = source();
        }
        // The first activation is where the window moves its list onto the shown category.
        // openForm runs it by hand unless activate is false.
        f = ui::form<CategoryForm>();
        if (activate)
            f->Form_Activate();
        return f;
    }
    // Several commands close the window themselves. findForm checks for a loaded window without
    // loading one.
    bool formLoaded() const { return ui::findForm<CategoryForm>() != nullptr; }
    // On an empty list this yields "<no current row>" instead of reading a missing row, so a
    // comparison fails readably.
    QString selected() const { return currentOf(f->CatgData, "CategoryDesc"); }
    // Makes the category of that name the list's current row.
    void choose(const QString &name) {
        ASSERT_TRUE(f->CatgData->findFirst(QStringLiteral("CategoryDesc=\"%1\"").arg(name))) << name.toStdString();
    }
    // The names of the enabled main-window commands, in the same fixed order as allViewCommands.
    // The two lists can then be compared whole.
    QStringList enabledViewCommands() const {
        QStringList on;
        // Laid out by hand: the commands' table, two commands to a line.
        // clang-format off
        const std::pair<const char *, bool> commands[] = {
            {"File", w->File->menuAction()->isEnabled()}, {"cmdAdd", w->cmdAdd->isEnabled()},
            {"cmdEdit", w->cmdEdit->isEnabled()}, {"AddMenu", w->AddMenu->isEnabled()},
            {"FindEditMenu", w->FindEditMenu->isEnabled()}, {"cmdFilter", w->cmdFilter->isEnabled()},
            {"cmdFind", w->cmdFind->isEnabled()}, {"cmbSort", w->cmbSort->isEnabled()},
            {"cmdSortSong", w->cmdSortSong->isEnabled()}, {"cmdSortArtist", w->cmdSortArtist->isEnabled()},
            {"cmdShowArtistSongs", w->cmdShowArtistSongs->isEnabled()}};
        // clang-format on
        for (const auto &[name, enabled] : commands)
            if (enabled)
                on << QString::fromLatin1(name);
        return on;
    }
    // All eleven commands, in the order enabledViewCommands checks them.
    static inline const QStringList allViewCommands = {"File",         "cmdAdd",        "cmdEdit",           "AddMenu",
                                                       "FindEditMenu", "cmdFilter",     "cmdFind",           "cmbSort",
                                                       "cmdSortSong",  "cmdSortArtist", "cmdShowArtistSongs"};
    // Closes the category window alone.
    void closeForm() {
        // Closing and flushing lets the next openForm get a fresh window that loads and activates
        // again.
        f->close();
        ui::flushUnloadedForms();
        f = nullptr;
    }
    CategoryForm *f = nullptr;
    QString allSongs; // the main window's record source for all songs in its first sort
};

// ---------------------------------------------------------------- the category view

TEST_F(CategoryFormTest, ShowSelectedPutsTheCategoryOnTheGridAndRemembersIt) {
    // The numbers 3 and 12 are given explicitly so the stored clause can be checked as the exact
    // text " CategoryNumber = 12 ".
    addCategory(QStringLiteral("Rock"), 3);
    addCategory(QStringLiteral("Jazz"), 12);
    for (const char *song : {"Cherry", "zebra", "Apple Pie"})
        link(recordIdOf(QString::fromLatin1(song)), 12);
    link(recordIdOf(QStringLiteral("Dup")), 3);
    open();
    // The duplicates view switches commands off and the filter label is shown. Showing a category
    // must turn every command back on and clear and hide that label.
    w->mnuShowDuplicates_Click(); // a view that switches commands off
    w->lblFilterMsg->show();
    openForm();
    choose(QStringLiteral("Jazz"));
    f->cmdSelected_Click();

    const auto &s = core::g();
    // The clause keeps a blank on each side. The source is "Select * from  qryContacts Where "
    // followed by the clause and then OrderByClause.
    EXPECT_EQ(s.CategoryClause, QStringLiteral(" CategoryNumber = 12 "));
    EXPECT_EQ(source(), QStringLiteral("Select * from  qryContacts Where  CategoryNumber = 12 ") + s.OrderByClause);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(w->lblFilterMsg->text(), QString());
    EXPECT_TRUE(w->lblFilterMsg->isHidden());
    EXPECT_EQ(enabledViewCommands(), allViewCommands);
    // The CATEGORY settings row remembers the category's name in its name field and the clause in
    // Setting1.
    EXPECT_EQ(rowName(QStringLiteral("CATEGORY")), QStringLiteral("Jazz"));
    EXPECT_EQ(value(QStringLiteral("Select Setting1 from tblSettings Where Type='CATEGORY'")),
              QStringLiteral(" CategoryNumber = 12 "));
    // Show Selected closes the window and leaves the normal pointer.
    EXPECT_FALSE(formLoaded()) << "the window closes itself";
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

// The only category is current when the window opens, so Show Selected needs no choose. The main
// window's label must show "&" and "<i>" as typed.
TEST_F(CategoryFormTest, ACategoryNameThatLooksLikeMarkupShowsAsTyped) {
    link(recordIdOf(QStringLiteral("Cherry")), addCategory(QStringLiteral("R&B <i>Live</i>")));
    openForm()->cmdSelected_Click();
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("R&B <i>Live</i>"));
    EXPECT_TRUE(drawsAsTyped(w->lblCategory));
}

// A category view, then the duplicates view, then Show All. Show All must return to tblContacts
// with all three clause parts empty, both labels empty and the CATEGORY row removed. The filter
// label stays shown.
TEST_F(CategoryFormTest, ShowAllClearsThePartsTheLabelsAndTheRememberedRow) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    openForm()->cmdSelected_Click();
    ASSERT_EQ(count(), 1);
    w->mnuShowDuplicates_Click();
    w->lblFilterMsg->show();

    openForm()->cmdShowAll_Click();
    const auto &s = core::g();
    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts") + s.OrderByClause);
    EXPECT_EQ(count(), 10);
    EXPECT_TRUE(s.WhereClause.isEmpty());
    EXPECT_TRUE(s.CategoryClause.isEmpty());
    EXPECT_TRUE(s.CriteriaClause.isEmpty());
    EXPECT_EQ(w->lblCategory->text(), QString());
    EXPECT_EQ(w->lblFilterMsg->text(), QString());
    EXPECT_FALSE(w->lblFilterMsg->isHidden()) << "the filter label keeps its visibility";
    EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 0);
    EXPECT_EQ(enabledViewCommands(), allViewCommands) << "a duplicate view's commands come back";
    EXPECT_FALSE(formLoaded());
}

// Ticking the box writes CATEGORYSTARTUP as "1". Showing Jazz then remembers it for the next
// start.
TEST_F(CategoryFormTest, StartUpBoxBringsTheCategoryBackAfterARestart) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Banana Split")), jazz);
    openForm();
    EXPECT_FALSE(f->cbDefaultCatg->isChecked());
    f->cbDefaultCatg->click();
    EXPECT_EQ(rowName(QStringLiteral("CATEGORYSTARTUP")), QStringLiteral("1"));
    f->cmdSelected_Click();

    // The program ends and starts again.
    unloadForms();
    // Clearing w makes open() build a new main window, as at a restart. That window must come up
    // showing Jazz with its one song.
    w = nullptr;
    open();
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(currentSong(), QStringLiteral("Banana Split"));
    openForm();
    EXPECT_TRUE(f->cbDefaultCatg->isChecked());
    f->cbDefaultCatg->click();
    EXPECT_EQ(rowName(QStringLiteral("CATEGORYSTARTUP")), QStringLiteral("0"));
}

// Each stored text and whether the box should be ticked. "1", "-1", "True" and "true" tick it;
// anything else, including an empty value, leaves it unticked.
TEST_F(CategoryFormTest, StartUpBoxReadsTheStoredValueAsTheMainWindowDoes) {
    const std::pair<const char *, bool> cases[] = {{"1", true},    {"-1", true}, {"True", true},
                                                   {"true", true}, {"0", false}, {"False", false},
                                                   {"yes", false}, {"", false},  {"abc", false}};
    open();
    for (const auto &[stored, ticked] : cases) {
        // Each round deletes the old row first, so setRow leaves exactly one CATEGORYSTARTUP row
        // for the window to read.
        core::g().Db->execute(QStringLiteral("Delete from tblSettings Where Type='CATEGORYSTARTUP'"));
        setRow(QStringLiteral("CATEGORYSTARTUP"), QString::fromLatin1(stored));
        openForm();
        EXPECT_EQ(f->cbDefaultCatg->isChecked(), ticked) << stored;
        unloadForms();
        // Takes the main window if it is still there after unloadForms, or opens a new one. The
        // next openForm then always has a live w.
        w = songlist::NameList::instance();
        if (!w)
            open();
    }
}

// ---------------------------------------------------------------- add, rename, delete

TEST_F(CategoryFormTest, AddTrimsTheNameAndRefusesOneThatExistsInAnyCase) {
    // " Rock " is trimmed to "Rock", which equals the stored "rock" when case is ignored. It is
    // refused with an exclamation box, and the list is unchanged.
    addCategory(QStringLiteral("rock"));
    addCategory(QStringLiteral("Blues"));
    openForm();
    prompts.answerInput(QStringLiteral(" Rock "));
    f->cmdAdd_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Category with this name already exists."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Not added"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    EXPECT_EQ(categoryNames(), QStringLiteral("Blues|rock"));

    // The input question comes second-last in the asked list because the refusal box followed it.
    const auto &ask = prompts.asked().at(prompts.asked().size() - 2);
    EXPECT_EQ(ask.text, QStringLiteral("Enter the Description for this new Category, then press the OK button."));
    EXPECT_EQ(ask.title, QStringLiteral("Add a new Category"));
}

TEST_F(CategoryFormTest, AddStoresAwkwardNamesExactlyAndMakesThemCurrent) {
    const QString names[] = {QStringLiteral("Say \"Hi\""), QStringLiteral("Rock 'n' Roll"),
                             QStringLiteral("*"),          QStringLiteral("[Live]"),
                             QStringLiteral("Électro"),    QString(1000, QLatin1Char('x'))};
    openForm();
    for (const QString &name : names) {
        // Each name gets two blanks in front and one behind. It must be stored trimmed and become
        // the list's current row.
        prompts.answerInput(QStringLiteral("  ") + name + QStringLiteral(" "));
        f->cmdAdd_Click();
        EXPECT_EQ(selected(), name);
        // The pointer difference gives the name's index, so the expected count is index + 1. For
        // "*", at index 2, three rows are expected.
        EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc")).toInt(), &name - names + 1);
    }
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    // Each of them is now refused as a duplicate, whatever its quotes and brackets.
    for (const QString &name : names) {
        // Each name is now entered exactly as stored. Quotes, brackets, "*" and the accented
        // letter must not stop the duplicate check from matching.
        prompts.answerInput(name);
        f->cmdAdd_Click();
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Category with this name already exists."))
            << name.left(20).toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc")).toInt(), 6);

    // Blanks alone, or Cancel, add nothing and say nothing.
    prompts.clear();
    // Four blanks trim to an empty name, which, like Cancel, adds nothing and shows nothing.
    prompts.answerInput(QStringLiteral("    "));
    f->cmdAdd_Click();
    prompts.answerInput(std::nullopt);
    f->cmdAdd_Click();
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblCategoryDesc")).toInt(), 6);
}

// Unlike Add, a rename stores the answer untrimmed. The main window's label and the CATEGORY row
// keep "Jazz", because they were set when the category was shown.
TEST_F(CategoryFormTest, RenameStoresTheAnswerAsTypedAndKeepsTheShownName) {
    addCategory(QStringLiteral("Jazz"));
    // Show Selected closes the window, so the rename needs a second openForm.
    openForm()->cmdSelected_Click();
    openForm();
    prompts.answerInput(QStringLiteral(" Cool Jazz "));
    f->cmdChange_Click();
    EXPECT_EQ(prompts.asked().last().inputRequest.defaultText, QStringLiteral("Jazz"));
    EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Change the Category Name"));
    EXPECT_EQ(categoryNames(), QStringLiteral(" Cool Jazz "));
    EXPECT_EQ(cell(f->CatgGrid, 0, 0), QStringLiteral(" Cool Jazz "));
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(rowName(QStringLiteral("CATEGORY")), QStringLiteral("Jazz"));

    prompts.answerInput(std::nullopt);
    f->cmdChange_Click();
    EXPECT_EQ(categoryNames(), QStringLiteral(" Cool Jazz "));
}

// On an empty list, each command shows its own message and title in the order of the clicks. The
// window stays loaded, the grid keeps all songs and the pointer stays normal.
TEST_F(CategoryFormTest, CommandsOnAnEmptyListSayThereAreNoCategories) {
    openForm();
    f->cmdSelected_Click();
    f->cmdChange_Click();
    f->cmdDelete_Click();
    const QStringList texts = prompts.messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("There are no Categories.  You must create one and select it before you can "
                                       "perform this action."));
    EXPECT_EQ(texts[1], QStringLiteral("There are no Categories.  You must create one before you can change it's "
                                       "description."));
    EXPECT_EQ(texts[2], QStringLiteral("There are no Categories, so there is nothing to delete."));
    QStringList titles;
    for (const auto &a : prompts.asked())
        titles << a.title;
    EXPECT_EQ(titles, (QStringList{"No Categories", "No Categories to change", "No Categories to delete"}));
    EXPECT_TRUE(formLoaded());
    EXPECT_EQ(source(), allSongs);
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

// Jazz has three songs and Rock shares Cherry. Answering No leaves everything in place. Answering
// Yes removes Jazz and its links only. Cherry keeps Rock, all ten songs remain, and the next row,
// Rock, becomes current.
TEST_F(CategoryFormTest, DeleteAsksWithTheSongCountAndKeepsTheSongs) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    const qint64 rock = addCategory(QStringLiteral("Rock"));
    addCategory(QStringLiteral("Unused"));
    for (const char *song : {"Cherry", "zebra", "Apple Pie"})
        link(recordIdOf(QString::fromLatin1(song)), jazz);
    link(recordIdOf(QStringLiteral("Cherry")), rock);
    openForm();
    choose(QStringLiteral("Jazz"));

    prompts.answer(ui::Answer::No);
    f->cmdDelete_Click();
    EXPECT_EQ(
        lastBox().text,
        QStringLiteral("You have 3 Song(s) still assigned to this Category.  Those Songs will still exist, they "
                       "just won't be assigned to this Category any longer.  Are you sure you want to delete this "
                       "Category?"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Delete Confirmation"));
    EXPECT_EQ(lastBox().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::First);
    EXPECT_EQ(categoryNames(), QStringLiteral("Jazz|Rock|Unused"));
    // songsOf joins RecordIDs with commas, so two commas mean three songs.
    EXPECT_EQ(songsOf(jazz).count(u',') + 1, 3);

    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();
    EXPECT_EQ(categoryNames(), QStringLiteral("Rock|Unused"));
    EXPECT_EQ(songsOf(jazz), QString());
    EXPECT_EQ(songsOf(rock), QString::number(recordIdOf(QStringLiteral("Cherry"))));
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblContacts")), QStringLiteral("10"));
    EXPECT_EQ(selected(), QStringLiteral("Rock"));

    // A category without songs is asked about with the question alone.
    choose(QStringLiteral("Unused"));
    prompts.answer(ui::Answer::No);
    f->cmdDelete_Click();
    // With no songs assigned, the song-count sentence is left out of the question.
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete this Category?"));
}

// The shown category is renamed and then deleted. Because the remembered clause names its number,
// the delete still recognises it as the shown category. The view returns to all songs, the
// CATEGORY row and label are cleared, and the list is empty.
TEST_F(CategoryFormTest, DeletingTheShownCategoryAfterARenameReturnsToAllSongs) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    openForm()->cmdSelected_Click();
    ASSERT_EQ(count(), 1);
    openForm();
    prompts.answerInput(QStringLiteral("Cool Jazz"));
    f->cmdChange_Click();
    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();

    EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 0);
    EXPECT_EQ(source(), allSongs);
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(w->lblCategory->text(), QString());
    EXPECT_EQ(categoryNames(), QString());
    EXPECT_EQ(f->CatgData->recordCount(), 0);
}

// Deleting a category that is not the shown one keeps the main window's source, count, label and
// remembered row.
TEST_F(CategoryFormTest, DeletingAnotherCategoryLeavesTheViewAlone) {
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    addCategory(QStringLiteral("Rock"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    openForm()->cmdSelected_Click();
    const QString shown = source();
    openForm();
    choose(QStringLiteral("Rock"));
    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();
    EXPECT_EQ(source(), shown);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(rowName(QStringLiteral("CATEGORY")), QStringLiteral("Jazz"));
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Jazz"));
}

// Deleting the last row C makes B current. Deleting the first row A leaves B current. Deleting B,
// the only row, leaves both the data control and the grid empty.
TEST_F(CategoryFormTest, DeletingTheLastRowMovesBackAndTheOnlyRowLeavesAnEmptyList) {
    for (const char *name : {"A", "B", "C"})
        addCategory(QString::fromLatin1(name));
    openForm();
    choose(QStringLiteral("C"));
    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();
    EXPECT_EQ(selected(), QStringLiteral("B"));
    choose(QStringLiteral("A"));
    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();
    EXPECT_EQ(selected(), QStringLiteral("B"));
    prompts.answer(ui::Answer::Yes);
    f->cmdDelete_Click();
    EXPECT_EQ(f->CatgData->recordCount(), 0);
    EXPECT_EQ(f->CatgGrid->model()->rowCount(), 0);
    EXPECT_EQ(categoryNames(), QString());
}

// ---------------------------------------------------------------- where the list stands

TEST_F(CategoryFormTest, OpeningOverAShownCategoryPutsItOnTheCurrentRowOnce) {
    // The first activation moves the list onto the shown category. Later activations leave the
    // user's choice alone.
    for (const char *name : {"Blues", "Jazz", "Rock"})
        addCategory(QString::fromLatin1(name));
    openForm();
    choose(QStringLiteral("Jazz"));
    f->cmdSelected_Click();
    openForm();
    EXPECT_EQ(selected(), QStringLiteral("Jazz"));
    // Later activations (after a message box, say) leave the user's row alone.
    choose(QStringLiteral("Rock"));
    f->Form_Activate();
    EXPECT_EQ(selected(), QStringLiteral("Rock"));

    // A category renamed since it was shown is still found: the clause names its number.
    prompts.answerInput(QStringLiteral("Hard Rock"));
    choose(QStringLiteral("Jazz"));
    // This renames Jazz, the shown category, to Hard Rock. Reopening then finds it by its number.
    f->cmdChange_Click();
    closeForm();
    openForm();
    EXPECT_EQ(selected(), QStringLiteral("Hard Rock"));
    // A double-click shows the current category and closes the window, like Show Selected.
    emit f->CatgGrid->gridDblClick();
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Hard Rock"));
    EXPECT_FALSE(formLoaded());
}

// After a Find, the main window shows no category, so the list starts on its first row, Blues.
// Show Selected then narrows the grid to Blues's one song, zebra.
TEST_F(CategoryFormTest, AfterAFindTheFirstRowIsCurrentAndShowSelectedWorks) {
    const qint64 blues = addCategory(QStringLiteral("Blues"));
    addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("zebra")), blues);
    open();
    prompts.answerInput(QStringLiteral("e"));
    w->FindEditMenu_Click();
    ASSERT_TRUE(w->lblCategory->text().startsWith(QLatin1String("Records containing")));
    openForm();
    EXPECT_EQ(selected(), QStringLiteral("Blues"));
    f->cmdSelected_Click();
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Blues"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(currentSong(), QStringLiteral("zebra"));
}

// ---------------------------------------------------------------- keys and wheel

TEST_F(CategoryFormTest, TypedLettersJumpAndOtherKeysDoNothing) {
    for (const char *name : {"alpha", "Bebop", "blues", "Country"})
        addCategory(QString::fromLatin1(name));
    openForm();
    // The window is shown and the grid focused so that QTest's keys reach the grid's key handling.
    f->show();
    f->CatgGrid->setFocus();
    // A letter jumps to a category starting with it in either case. Here "B" lands on Bebop rather
    // than blues, and Shift+C lands on Country.
    QTest::keyClick(f->CatgGrid, Qt::Key_B);
    EXPECT_EQ(selected(), QStringLiteral("Bebop"));
    QTest::keyClick(f->CatgGrid, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringLiteral("Country"));
    // The keypad's digits and other characters neither jump nor search the list.
    QTest::keyClick(f->CatgGrid, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(f->CatgGrid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->CatgGrid, Qt::Key_F1);
    QTest::keyClick(f->CatgGrid, Qt::Key_Period);
    EXPECT_EQ(selected(), QStringLiteral("Country"));
    // No category starts with "z", so the current row stays on Country and no message appears.
    QTest::keyClick(f->CatgGrid, Qt::Key_Z);
    EXPECT_EQ(selected(), QStringLiteral("Country")) << "no match: the row stays";
    EXPECT_TRUE(prompts.messageTexts().isEmpty());

    // Enter shows the category.
    QTest::keyClick(f->CatgGrid, Qt::Key_Return);
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Country"));
    EXPECT_FALSE(formLoaded());
}

// Forty categories give the list room to scroll. One wheel notch moves the first visible row from
// 0 to 3 without moving the current row. Closing the window removes its wheel hook.
TEST_F(CategoryFormTest, WheelScrollsTheListThreeRowsAndUnloadUnhooks) {
    for (int i = 0; i < 40; ++i)
        addCategory(QStringLiteral("Category %1").arg(i, 2, 10, QLatin1Char('0')));
    openForm();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_TRUE(mMouseScrollWheel::IsHooked(f));
    // A rotation of -120 is one wheel notch turned toward the user, the usual Qt and Windows unit.
    int keys = 0, rotation = -120, x = 0, y = 0;
    f->MouseWheel(keys, rotation, x, y);
    EXPECT_EQ(f->CatgGrid->firstRow(), 3);
    EXPECT_EQ(selected(), QStringLiteral("Category 00")) << "the wheel scrolls; the row stays";
    f->close();
    EXPECT_FALSE(mMouseScrollWheel::IsHooked(f));
}

TEST_F(CategoryFormTest, AProgramFolderNamedSourceIsNotHooked) {
    // The program folder is set to a path containing a folder named Source. The window then loads
    // without a wheel hook, but still sets CategoryFormJustLoaded.
    core::g().ProgramFolderOverride = tmp.path() + QStringLiteral("/Source/bin");
    openForm();
    EXPECT_FALSE(mMouseScrollWheel::IsHooked(f));
    EXPECT_TRUE(core::g().CategoryFormJustLoaded);
    f->close();
}

// The main window's Category command shows the window modally. The hook checks its title and exits
// it, so the call returns.
TEST_F(CategoryFormTest, TheMainWindowOpensIt) {
    open();
    bool seen = false;
    ui::ScopedModalHook hook([&](QDialog *d) {
        if (auto *form = qobject_cast<CategoryForm *>(d)) {
            seen = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Category Selection"));
            form->cmdExit->click();
        }
    });
    w->cmdCategory_Click();
    EXPECT_TRUE(seen);
    unloadForms();
}

} // namespace
