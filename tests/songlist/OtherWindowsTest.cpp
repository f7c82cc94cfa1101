// The openers of the windows of later subsystems, and the category assignment's own test for
// an empty view.
#include "CommandsFixture.h"

#include "platform/ui/MousePointer.h"
#include "songlist/ShowCategoryAssign.h"

using songlist::OtherWindows;

namespace {

using OtherWindowsTest = CommandsTest;

TEST_F(OtherWindowsTest, OpenersReachTheirWindowsAndUnbuiltWindowsDoNothing) {
    open();
    // Neither opener has a window registered yet, so each returns without asking anything and
    // without leaving a busy pointer behind.
    w->cmdCategory_Click(); // nothing registered yet: nothing happens, nothing is said
    w->cmdAssignCatg_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(platform::ui::mousePointer(), platform::ui::MousePointer::Default);

    // Each name is registered before any opener runs, so every call below must reach its window,
    // and opened lists the windows in the order of the calls.
    for (const char *n : {OtherWindows::CategoryForm, OtherWindows::CriteriaForm, OtherWindows::CategoryAssign,
                          OtherWindows::CatgAssignAll, OtherWindows::MemoForm, OtherWindows::frmChangeFilePath,
                          OtherWindows::frmReplace})
        registerWindow(n);
    w->Category_Click();
    w->cmdFilter_Click();
    w->AssignCatgMenu_Click();
    w->mnuPopupAssignToCategory_Click();
    w->RemoveAllFromCatg_Click();
    w->cmdNotes_Click();
    w->mnuChangePaths_Click();
    w->mnuReplace_Click();
    // AssignCatgMenu and mnuPopupAssignToCategory both open CategoryAssign, which is why it
    // appears twice.
    EXPECT_EQ(opened, (QStringList{"CategoryForm", "CriteriaForm", "CategoryAssign", "CategoryAssign", "CatgAssignAll",
                                   "MemoForm", "frmChangeFilePath", "frmReplace"}));
}

TEST_F(OtherWindowsTest, AssignmentsDoNothingOnAnEmptyView) {
    open();
    for (const char *n : {OtherWindows::CategoryAssign, OtherWindows::CatgAssignAll})
        registerWindow(n);
    // No song is named 'none', so this source empties the view. The refresh makes the empty view
    // current before the assignment commands run.
    w->Data1->setRecordSource(QStringLiteral("Select * from tblContacts Where SongName = 'none'"));
    w->Data1->refresh();
    w->AssignCatgMenu_Click();
    w->cmdAssignCatg_Click();
    // ShowCategoryAssign is also called directly. Like the menu and the button, it opens nothing
    // on zero rows.
    modMain::ShowCategoryAssign();
    w->AssignAllToCatg_Click();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
