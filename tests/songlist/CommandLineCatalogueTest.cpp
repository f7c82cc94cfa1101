// A catalogue named on the command line: the data folder stays the user's, is made when it is
// not there yet, and the column layout written at the close is found at the next start.
#include "common/TestEnv.h"
#include "core/AppState.h"
#include "core/Main.h"
#include "core/RegistryOptions.h"
#include "core/SingleInstance.h"
#include "core/StartupHooks.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedPrompts.h"
#include "songlist/NameList.h"
#include "songlist/NameListEntry.h"

#include <QDir>
#include <QFileInfo>

using core::g;
using songlist::NameList;

namespace {

// SetUp frees the single-instance lock, installs a hook that shows the name list and an
// end-program hook that does nothing, and points the program folder into the temporary folder. The
// registered data folder does not exist yet, and the catalogue lies in another folder, so a test
// can tell where the layout is written.
class CommandLineCatalogueTest : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        core::singleInstance().release();
        core::hooks() = {};
        core::hooks().showMainWindow = [] { songlist::ShowNameList(); };
        NameList::endProgramHook() = [] {};
        g().ProgramFolderOverride = tmp.path() + "/bin";
        QDir().mkpath(g().ProgramFolderOverride);
        dataFolder = tmp.path() + "/not yet made/";
        core::RegistryOptions::setDatabaseLocation(dataFolder);
        catalogue = tmp.path() + "/elsewhere/mine.mdb";
        QDir().mkpath(tmp.path() + "/elsewhere");
        testenv::copyEmptyCatalogue(catalogue);
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        platform::ui::flushUnloadedForms();
        NameList::endProgramHook() = {};
        core::hooks() = {};
        core::singleInstance().release();
        OrvalisTest::TearDown();
    }
    // Stands for a second start: frees the lock, resets the state and sets the program folder
    // override again after that reset.
    void newRun() {
        core::singleInstance().release();
        core::resetState();
        g().ProgramFolderOverride = tmp.path() + "/bin";
    }

    platform::ui::ScriptedPrompts prompts;
    // Every modal dialog is handed to a hook that does nothing with it.
    platform::ui::ScopedModalHook modal{[](QDialog *) {}};
    QString dataFolder;
    QString catalogue;
};

} // namespace

// Sorting by artist marks the columns as changed, so closing the window writes tkcolumn.dat. It
// must land in the data folder Main made, not beside the catalogue, and the second Main must read
// it back: Artist in column 1 at width 3570.
TEST_F(CommandLineCatalogueTest, TheLayoutGoesToTheDataFolderMadeForItAndComesBack) {
    ASSERT_EQ(modMain::Main(catalogue), modMain::StartResult::MainWindowShown);
    EXPECT_EQ(g().DataFolder, dataFolder);
    NameList *w = NameList::instance();
    ASSERT_NE(w, nullptr);
    w->cmdSortArtist_Click(); // swaps Artist into the first column
    ASSERT_TRUE(w->ColumnsChanged);
    w->close();

    EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.lastMessage().toStdString();
    EXPECT_TRUE(QFileInfo(dataFolder + "tkcolumn.dat").isFile());
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/elsewhere/tkcolumn.dat"));

    // Forms unloaded by the close are flushed before the state is reset for the second start.
    platform::ui::flushUnloadedForms();
    newRun();
    ASSERT_EQ(modMain::Main(catalogue), modMain::StartResult::MainWindowShown);
    w = NameList::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Table1->columnDataField(1), "Artist");
    EXPECT_EQ(w->Table1->columnWidth(1), 3570);
}
