// The scan windows and the three import commands of the main window.
#include "ImportFixture.h"

#include "core/StartFolders.h"
#include "import/ImportCommands.h"
#include "import/ScanDriveForm.h"
#include "import/ScanFolderForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace importtest;
namespace ui = platform::ui;
using import::ScanDriveForm;
using import::ScanFolderForm;

// ---- the folder scan window

TEST_F(ImportTest, EveryWayOfClosingTheFolderScanWindowAsksTheImportToStop) {
    // Each entry pairs a label, printed when a check fails, with one way of closing the window, so
    // a failure names the way that broke.
    const std::pair<const char *, std::function<void(ScanFolderForm *)>> ways[] = {
        {"Cancel", [](ScanFolderForm *f) { f->cmdCancel->click(); }},
        {"close box", [](ScanFolderForm *f) { f->close(); }},
        {"Escape", [](ScanFolderForm *f) { QTest::keyClick(f, Qt::Key_Escape); }},
    };
    for (const auto &[name, close] : ways) {
        // The stop flag is cleared before each window opens, so the check after closing passes
        // only if that particular close set it again.
        core::g().CancelScan = false;
        auto *f = ui::form<ScanFolderForm>();
        ui::showModeless(f);
        close(f);
        EXPECT_TRUE(core::g().CancelScan) << name;
        // Closing by any of the three ways must also unload the form, not merely hide it; the
        // flush follows before the next pass builds a fresh form with ui::form.
        EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanFolderForm"))) << name;
        ui::flushUnloadedForms();
    }
}

// ---- the drive scan window

class DriveScanTest : public ImportTest {
protected:
    // Both the fixture's own setup and the extra files come before every drive-scan test.
    void SetUp() override {
        ImportTest::SetUp();
        // One tagged file at the music root plus fourteen untagged files in a subfolder make 15
        // songs. That is the count a completed scan must add, and it is enough for the cancel test
        // to stop partway at 10 records read.
        put("id3v24-utf8.mp3", "a.mp3");
        for (int i = 0; i < 14; ++i)
            put("untagged.mp3", QStringLiteral("sub/t%1.mp3").arg(i));
    }
    // Runs the drive-scan command; `act` plays the user in the open window.
    void scan(const std::function<void(ScanDriveForm *)> &act) {
        // The hook sees each modal dialog the command opens. Only the drive-scan form gets the
        // single fake volume, the music folder labelled MUSIC, and the caller's actions, so the
        // test never depends on the drives of the machine it runs on.
        ui::ScopedModalHook hook([&](QDialog *d) {
            if (auto *f = qobject_cast<ScanDriveForm *>(d)) {
                f->setVolumes({{music, QStringLiteral("MUSIC")}});
                act(f);
            }
        });
        import::ScanFilesCommand(host);
        // Forms unloaded while the command ran are flushed before the test checks what is still
        // loaded.
        ui::flushUnloadedForms();
    }
    // Index 0 is the only volume the hook supplies, so this picks the music folder.
    static void choose(ScanDriveForm *f) { f->cmbDrive->setCurrentIndex(0); }
};

TEST_F(DriveScanTest, LoadsWithTheWarningAndNoDriveChosen) {
    auto *f = ui::form<ScanDriveForm>();
    EXPECT_EQ(f->windowTitle(), "Add All Music Files (Scan Entire Drive)");
    EXPECT_EQ(f->lblWarning->text(), ScanDriveForm::warningText());
    // The warning text is checked for what it must not contain, not only for matching the label.
    EXPECT_FALSE(ScanDriveForm::warningText().contains("Control Panel"));
    EXPECT_EQ(f->lblDriveChosen->text(), "No drive selected");
    EXPECT_FALSE(f->cmdLoad->isEnabled());
    // An index of -1 means the combo box has no selection, which is why Add starts disabled.
    EXPECT_EQ(f->cmbDrive->currentIndex(), -1);
    EXPECT_TRUE(f->lblTouchMouse->isHidden());

    // The second volume has an empty label; only the first item's text is checked, showing the
    // root path followed by its label in brackets.
    f->setVolumes({{"/media/one/", "ONE"}, {"/", ""}});
    EXPECT_EQ(f->cmbDrive->itemText(0), "/media/one/ [ONE]");
    f->cmbDrive->setCurrentIndex(0);
    EXPECT_EQ(f->lblDriveChosen->text(), "/media/one/ drive selected");
    EXPECT_TRUE(f->cmdLoad->isEnabled());
    // Pressing Add with no drive does nothing.
    f->cmbDrive->setCurrentIndex(-1);
    EXPECT_FALSE(f->cmdLoad->isEnabled());
    f->cmdLoad_Click();
    EXPECT_TRUE(host.loads.isEmpty());
}

TEST_F(DriveScanTest, ScanImportsTheVolumeThenClosesAndShowsTheMainWindow) {
    QString during;
    // The host calls yield while the scan runs. Only the first call fills `during`, recording the
    // exit button's caption, whether Add is enabled and whether the progress frame shows, joined
    // by bars.
    host.yield = [&] {
        if (auto *f = ui::findForm<ScanDriveForm>(); f && during.isEmpty())
            during = f->cmdExit->text() + "|" + (f->cmdLoad->isEnabled() ? "on" : "off") + "|" +
                     (f->ProgressFrame->isHidden() ? "hidden" : "shown");
    };
    scan([](ScanDriveForm *f) {
        choose(f);
        f->cmdLoad->click();
    });
    // While scanning, the exit button reads Cancel, Add is disabled and the progress frame is
    // visible.
    EXPECT_EQ(during, "Cancel|off|shown");
    // The drive scan records the chosen root with an empty middle field and the word drive; the
    // folder and file commands record other shapes.
    EXPECT_EQ(host.loads, QStringList{music + "||drive"});
    EXPECT_EQ(songCount(), 15);
    // The count 15 is the one tagged file plus the fourteen untagged ones.
    EXPECT_TRUE(prompts.lastMessage().startsWith("Number of songs added to database: 15\r\n"));
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanDriveForm")));
    EXPECT_TRUE(host.visible);
    // A scan that finishes leaves no stop request, and the scanned root becomes the last copy
    // folder.
    EXPECT_FALSE(core::g().CancelScan);
    EXPECT_EQ(core::g().LastCopyFolder, music);
}

TEST_F(DriveScanTest, CloseBoxDuringTheScanIsRefusedAndTheScanGoesOn) {
    // The flag limits the attempt to one close, so later yields do not raise further refusal
    // boxes.
    bool tried = false;
    host.yield = [&] {
        if (auto *f = ui::findForm<ScanDriveForm>(); f && !tried) {
            tried = true;
            f->close();
        }
    };
    scan([](ScanDriveForm *f) {
        choose(f);
        f->cmdLoad->click();
    });
    // At least two boxes are expected: the refusal first, then the final Done box.
    ASSERT_GE(prompts.messageTexts().size(), 2);
    EXPECT_EQ(prompts.messageTexts().at(0),
              "You must press the Cancel button to cancel the scan before closing this window");
    EXPECT_EQ(prompts.asked().at(0).title, "Can not close");
    // The refused close does not stop the import; all 15 songs still arrive.
    EXPECT_EQ(songCount(), 15);
    EXPECT_EQ(prompts.lastAsked()->title, "Done");
}

TEST_F(DriveScanTest, CancelDuringTheScanStopsItAndShowsAllSongs) {
    // During a scan the exit button is the Cancel button. Clicking it once 10 records have been
    // read stops the import partway, so the count lands strictly between 0 and 15.
    host.yield = [] {
        auto *f = ui::findForm<ScanDriveForm>();
        if (f && f->lblRecsRead->text() == QLatin1String("10"))
            f->cmdExit->click();
    };
    scan([](ScanDriveForm *f) {
        choose(f);
        f->cmdLoad->click();
    });
    EXPECT_TRUE(host.last.cancelled);
    EXPECT_GT(songCount(), 0);
    EXPECT_LT(songCount(), 15);
    // A cancelled scan shows neither a refusal box nor a Done box.
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanDriveForm")));
    EXPECT_TRUE(host.visible);
    EXPECT_GE(host.showAll, 1);
    // After a cancelled scan the stop flag is cleared again, unlike an exit before any scan.
    EXPECT_FALSE(core::g().CancelScan);
}

TEST_F(DriveScanTest, ExitBeforeAScanShowsAllSongsAndLeavesTheStopRequest) {
    // Exiting without choosing a drive starts no load, shows all songs once, and leaves the stop
    // flag set.
    scan([](ScanDriveForm *f) { f->cmdExit->click(); });
    EXPECT_TRUE(host.loads.isEmpty());
    EXPECT_EQ(host.showAll, 1);
    EXPECT_TRUE(core::g().CancelScan);
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanDriveForm")));
}

TEST_F(DriveScanTest, DriveListDropsOpenWhenTheWindowIsActiveNotInTheWindowBehindIt) {
    // A window behind with the focus in a list of its own, as the main window's grid has.
    QWidget behind;
    auto *other = new QComboBox(&behind);
    other->addItems({"x", "y"});
    behind.show();
    behind.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
    other->setFocus();

    auto *f = ui::form<ScanDriveForm>();
    f->setVolumes({{music, QStringLiteral("MUSIC")}});
    // Pending events are processed before each check so that any queued popup has had its chance
    // to open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(other->view()->isVisible());
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QCoreApplication::processEvents();
    EXPECT_FALSE(other->view()->isVisible());
    EXPECT_TRUE(f->cmbDrive->view()->isVisible());
    f->cmbDrive->hidePopup();
    // Opening the list alone must not select a volume.
    EXPECT_EQ(f->cmbDrive->currentIndex(), -1); // dropping the list chooses nothing
    ui::unloadForm(f);
    ui::flushUnloadedForms();
}

TEST(MountedVolumes, AreFoldersEndingInASlashWithoutKernelViews) {
    // The real machine's volumes are listed; an empty list passes without any check.
    for (const auto &v : import::mountedVolumes()) {
        EXPECT_TRUE(v.rootPath.endsWith('/')) << v.rootPath.toStdString();
        EXPECT_FALSE(v.rootPath.startsWith("/proc") || v.rootPath.startsWith("/sys")) << v.rootPath.toStdString();
    }
}

// ---- the commands

TEST_F(ImportTest, EveryImportCommandIsRefusedWhileThePlayerIsOpen) {
    // The three commands, each with a name printed on failure.
    const std::pair<const char *, void (*)(import::ImportHost &)> commands[] = {
        {"folder", import::AddFolderCommand}, {"file", import::AddFileCommand}, {"drive", import::ScanFilesCommand}};
    core::g().PlayerOpen = true;
    for (const auto &[name, command] : commands) {
        // Prompts are cleared each pass, so the count of one box belongs to the current command.
        prompts.clear();
        command(host);
        ASSERT_EQ(prompts.asked().size(), 1) << name;
        EXPECT_EQ(prompts.lastMessage(), "Cannot Add records while playing songs. End the Player first.") << name;
        EXPECT_EQ(prompts.lastAsked()->title, "Add not allowed");
        EXPECT_EQ(prompts.lastAsked()->icon, ui::Icon::Information);
        // The drive command must refuse before opening its scan form.
        EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanDriveForm")));
    }
    EXPECT_TRUE(host.loads.isEmpty());
}

TEST_F(ImportTest, AddFolderAsksForAFolderAndImportsIt) {
    put("id3v24-utf8.mp3", "a.mp3");
    import::AddFolderCommand(host); // cancelled
    EXPECT_TRUE(host.loads.isEmpty());
    EXPECT_EQ(core::g().LastCopyFolder, core::StartFolders::music());
    const auto &asked = prompts.asked().at(0);
    EXPECT_EQ(asked.folder.prompt, "Select a Folder");
    EXPECT_EQ(asked.folder.caption, "Add a Folder of Music Files including subfolders");
    EXPECT_EQ(asked.folder.startFolder, core::StartFolders::music());

    // The second call queues the music folder as the answer; a stop request left set beforehand
    // must not keep this import from adding its one song.
    core::g().CancelScan = true; // left over from an earlier job
    prompts.answerFolder(music);
    import::AddFolderCommand(host);
    EXPECT_EQ(host.loads, QStringList{music + "|"});
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(host.gridFocused, 1);
}

TEST_F(ImportTest, AddFileImportsTheChosenFileAndTheNextBrowserStartsInItsFolder) {
    const QString path = put("id3v24-utf8.mp3", "sub/a.mp3");
    put("untagged.mp3", "sub/b.mp3");
    prompts.answerFile(path);
    import::AddFileCommand(host);
    // The load entry splits the chosen path into its folder, ending in a slash, and the file name.
    EXPECT_EQ(host.loads, QStringList{music + "sub/|a.mp3"});
    // Only the chosen file is added; its sibling in the same folder stays out.
    EXPECT_EQ(songs().keys(), QStringList{path});
    const auto &dialog = prompts.asked().at(0).file;
    EXPECT_EQ(dialog.title, "Select a music file");
    EXPECT_TRUE(dialog.fileMustExist);
    EXPECT_TRUE(dialog.filter.startsWith("Music files (*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.mp4;*.aac)|"));

    prompts.clear();
    import::AddFolderCommand(host);
    // The chosen file's folder becomes the start folder of the next folder browser.
    EXPECT_EQ(prompts.asked().at(0).folder.startFolder, music + "sub/");
}

TEST_F(ImportTest, AddFileRefusesAFileThatIsNotThere) {
    // This file is never created, so the command refuses it.
    prompts.answerFile(music + "gone.mp3");
    import::AddFileCommand(host);
    EXPECT_TRUE(host.loads.isEmpty());
    EXPECT_EQ(prompts.lastMessage(),
              "The file name you selected cannot be added to Orvalis, likely because it contains invalid characters "
              "in the file name.\r\nRename this file on your computer first.");
    EXPECT_EQ(prompts.lastAsked()->title, "File not added");
    EXPECT_EQ(prompts.lastAsked()->icon, ui::Icon::Exclamation);
}

TEST_F(ImportTest, AddFileImportsTheChosenFileEvenWhenItIsHidden) {
    // A name starting with a dot is hidden, and folder listings leave it out; chosen by name it
    // was passed over with a "Done" box of 0 added and 0 present.
    for (const char *name : {".mp3", ".b.mp3"}) {
        // The content is text, not audio, yet a hidden file chosen by name still counts as one
        // song added.
        putText(name, "not music");
        prompts.answerFile(music + name);
        import::AddFileCommand(host);
        EXPECT_EQ(host.last.added, 1) << name;
        EXPECT_TRUE(songs().contains(music + name)) << name;
        EXPECT_TRUE(prompts.lastMessage().startsWith("Number of songs added to database: 1\r\n")) << name;
    }
    // A folder import still passes hidden files over.
    putText(".c.mp3", "not music");
    // The hidden file .c.mp3 is left out of the folder import, so the total stays at the two added
    // by name.
    EXPECT_EQ(importFolder(music).added, 0);
    EXPECT_EQ(songCount(), 2);
}
