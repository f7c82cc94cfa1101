// Start-up: the command line, the search for the catalogue, the password and repair roads, the
// single running copy and re-entry.
#include "common/FileSizeLimit.h"
#include "common/OtherWriter.h"
#include "common/TestEnv.h"

#include "core/AppState.h"
#include "core/CatalogueInUse.h"
#include "core/CopiesUnderWay.h"
#include "core/Main.h"
#include "core/RegistryOptions.h"
#include "core/SingleInstance.h"
#include "core/StartupHooks.h"
#include "core/mCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>

#include <chrono>
#include <thread>

#include <unistd.h>

using core::g;
using modMain::CommandLine;
using modMain::StartResult;
using platform::ui::Answer;
using platform::ui::Icon;
using Kind = platform::ui::ScriptedPrompts::Asked::Kind;

namespace {

// The exact refusal a second running copy shows; messages are compared in full.
const QString kAlreadyRunning = QStringLiteral(
    "Orvalis is already running!  Make sure both the Player window and the main Orvalis window are closed "
    "before starting Orvalis again.");
// The question asked when the catalogue may be damaged: OK asks for a repair, Cancel ends the
// start without touching the file.
const QString kRepairQuestion =
    QStringLiteral("Database may be corrupted.  Press the OK button if you want Orvalis to attempt to repair it.");

// Returns the whole file, or an empty array when it cannot be opened, so comparing before and
// after shows any write and a missing file reads as empty.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key in the program's settings store; an empty list means Main remembered nothing.
QStringList settingsKeys() { return QSettings("Orvalis", "Orvalis").allKeys(); }

// Fixture for start-up: each test runs Main against a temporary program folder and data folder,
// with the show-main-window and end-program hooks replaced by a counter and a list of exit codes,
// so nothing is shown and the process never ends.
class MainTest : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        // The single-instance lock is released first, so a lock left behind by an earlier test
        // does not make this start look like a second copy.
        core::singleInstance().release();
        core::hooks() = {};
        core::hooks().showMainWindow = [this] { ++mainWindowShown; };
        core::hooks().endProgram = [this](int code) { endCodes << code; };
        programFolder = tmp.path() + "/bin";
        dataFolder = tmp.path() + "/data/";
        QDir().mkpath(programFolder);
        QDir().mkpath(dataFolder);
        // The search beside the program and the shipped template both look in this temporary
        // folder.
        g().ProgramFolderOverride = programFolder;
        // The default data folder lies in the test program's own HOME; keep it empty.
        QFile::remove(core::RegistryOptions::defaultDataFolder() + "OVdata.mdb");
    }
    // Hooks are cleared so captures of this fixture cannot outlive it.
    void TearDown() override {
        core::hooks() = {};
        core::singleInstance().release();
        OrvalisTest::TearDown();
    }

    // A fresh run of the program: everything zeroed except the user's options.
    void newRun() {
        // resetState clears the override along with the rest of the state, so it is set again; the
        // settings store is not touched, which is what lets a second start find what the first one
        // saved.
        core::singleInstance().release();
        core::resetState();
        g().ProgramFolderOverride = programFolder;
        prompts.clear();
        mainWindowShown = 0;
    }

    // The empty catalogue installed beside the program, as the build lays it out.
    QString shipTemplate() {
        // The template's place under the program folder where Main looks for it; the copy made
        // here is the file whose bytes must never change.
        const QString path = programFolder + "/share/orvalis/OVdata-empty.mdb";
        QDir().mkpath(QFileInfo(path).absolutePath());
        testenv::copyEmptyCatalogue(path);
        return path;
    }

    // Copies the empty catalogue to folder/name, making the folder first, and returns the full
    // path.
    QString catalogueIn(const QString &folder, const QString &name = "OVdata.mdb") {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        testenv::copyEmptyCatalogue(path);
        return path;
    }

    platform::ui::ScriptedPrompts prompts;
    QString programFolder;
    QString dataFolder;
    int mainWindowShown = 0;
    QList<int> endCodes;
};

// --- Command line ---------------------------------------------------------------------------

TEST(CommandLineTest, MusicFilesAreRecognisedByTheirLastFourCharactersLowerCased) {
    struct Case {
        const char *line;
        CommandLine::Kind kind;
        const char *argument;
    };
    // The kind is decided by the last four characters, lower-cased: ".mp3", ".m4a", ".wma",
    // ".aac", ".wav", ".ogg" and "flac" (so "/m/songflac" counts) mean a music file, while "mp3x"
    // and "opus" fall through to a database path. Surrounding blanks go, and surrounding quotes go
    // only when the text both starts and ends with one, so a lone leading quote stays and inner
    // quotes are kept.
    const Case cases[] = {
        {"", CommandLine::Kind::Empty, ""},
        {"   ", CommandLine::Kind::Empty, ""},
        {"/m/a.mp3", CommandLine::Kind::MusicFile, "/m/a.mp3"},
        {"/m/a.M4A", CommandLine::Kind::MusicFile, "/m/a.M4A"},
        {"/m/a.wma", CommandLine::Kind::MusicFile, "/m/a.wma"},
        {"/m/a.aac", CommandLine::Kind::MusicFile, "/m/a.aac"},
        {"/m/a.wav", CommandLine::Kind::MusicFile, "/m/a.wav"},
        {"/m/a.Ogg", CommandLine::Kind::MusicFile, "/m/a.Ogg"},
        {"/m/a.FLAC", CommandLine::Kind::MusicFile, "/m/a.FLAC"},
        {"/m/songflac", CommandLine::Kind::MusicFile, "/m/songflac"}, // no dot needed for flac
        {"  \"/m/my song.mp3\"  ", CommandLine::Kind::MusicFile, "/m/my song.mp3"},
        {"/m/Quote \"real\".mp3", CommandLine::Kind::MusicFile, "/m/Quote \"real\".mp3"},
        {"\"/m/Quote \"real\".mp3\"", CommandLine::Kind::MusicFile, "/m/Quote \"real\".mp3"},
        {"\"/m/half.mp3", CommandLine::Kind::MusicFile, "\"/m/half.mp3"},
        {"/m/a.mp3x", CommandLine::Kind::DatabaseFile, "/m/a.mp3x"},
        {"/m/a.opus", CommandLine::Kind::DatabaseFile, "/m/a.opus"},
        {"/d/cat.mdb", CommandLine::Kind::DatabaseFile, "/d/cat.mdb"},
    };
    for (const Case &c : cases) {
        const CommandLine cmd = modMain::classifyCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.argument, QString::fromUtf8(c.argument)) << c.line;
    }
    // A database path keeps its quotes: it is looked up exactly as given.
    EXPECT_EQ(modMain::classifyCommandLine(" \"/d/x.mdb\" ").text, QStringLiteral("\"/d/x.mdb\""));
}

// A music file on the command line plays through showPlayerOnly with its quotes removed; no
// catalogue is opened, no prompt is shown, and the program ends with code 0.
TEST_F(MainTest, MusicFileStartsThePlayerAloneWithoutTheQuotes) {
    QString played;
    core::hooks().showPlayerOnly = [&](const QString &path) { played = path; };
    EXPECT_EQ(modMain::Main("\"/music/Some Song.FLAC\""), StartResult::PlayerClosed);
    EXPECT_EQ(played, QStringLiteral("/music/Some Song.FLAC"));
    EXPECT_TRUE(g().PlayOnlyMode);
    EXPECT_EQ(g().PlayPath, played);
    EXPECT_EQ(g().PlayCaption, QStringLiteral("Orvalis Player"));
    EXPECT_FALSE(g().Db);
    EXPECT_EQ(mainWindowShown, 0);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(endCodes, QList<int>{0});
}

TEST_F(MainTest, MissingDatabaseOnTheCommandLineEndsWithItsMessage) {
    // A missing database named on the command line gives one critical message and ends the start.
    EXPECT_EQ(modMain::Main("/nowhere/cat.mdb"), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 1);
    const auto &a = prompts.asked().first();
    EXPECT_EQ(a.text, QStringLiteral("The database file name you supplied on the command line cannot be found.  "
                                     "You specified file name /nowhere/cat.mdb"));
    EXPECT_EQ(a.title, QStringLiteral("Data file name invalid"));
    EXPECT_EQ(a.icon, Icon::Critical);
    EXPECT_FALSE(QFileInfo::exists("/nowhere/cat.mdb"));
    // Nothing is written to the settings store on this road.
    EXPECT_TRUE(settingsKeys().isEmpty());
}

// The command-line catalogue becomes DatabasePath and is opened, while DataFolder keeps the folder
// saved in the settings.
TEST_F(MainTest, DatabaseOnTheCommandLineOpensWhileDataFolderStaysTheRegistryFolder) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString other = catalogueIn(tmp.path() + "/elsewhere", "mine.mdb");
    EXPECT_EQ(modMain::Main(other), StartResult::MainWindowShown);
    EXPECT_EQ(g().DatabasePath, other);
    EXPECT_EQ(g().DataFolder, dataFolder);
    EXPECT_FALSE(g().PlayOnlyMode);
    ASSERT_TRUE(g().Db);
    EXPECT_EQ(g().Db->path(), other);
}

TEST_F(MainTest, ADatabaseOnTheCommandLineOnAFreshAccountFindsItsDefaultDataFolderMade) {
    // On an account without a data folder, Main makes the default folder even though the catalogue
    // lies elsewhere, and puts no OVdata.mdb in it.
    const QString home = core::RegistryOptions::defaultDataFolder();
    QDir(home).removeRecursively();
    const QString other = catalogueIn(tmp.path() + "/elsewhere", "mine.mdb");
    EXPECT_EQ(modMain::Main(other), StartResult::MainWindowShown);
    EXPECT_EQ(g().DataFolder, home);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + "OVdata.mdb"));
}

// A FILEMOVE row in tblSettings (Name the song's RecordID, Setting1 the old path, Setting8 the new
// one) stands for a move whose file is already at its new place. Before the window shows, Main
// points the song and the playlist row at the new file and removes the row, without any prompt.
TEST_F(MainTest, AMoveLeftUnfinishedByAKilledSaveIsFinishedBeforeTheWindowShows) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = catalogueIn(dataFolder);
    const QString from = dataFolder + "old.mp3", to = dataFolder + "new.mp3";
    testenv::writeFile(to, "music");
    qint64 id = 0;
    {
        auto db = platform::db::Database::open(path);
        db->execute("Insert Into tblContacts (SongName, PathName, FileName) Values ('Song', ?, 'old.mp3')",
                    {dataFolder});
        db->execute("Insert Into tblPlayListHeader (ListName) Values ('L')");
        db->execute("Insert Into tblPlayListDetail (ListID, ListTrackID, FileName) Values (1, 1, ?)", {from});
        id = db->openRecordset("Select RecordID from tblContacts")->value(0).toLongLong();
        db->execute("Insert Into tblSettings (Type, Name, Setting1, Setting8) Values ('FILEMOVE', ?, ?, ?)",
                    {QString::number(id), from, to});
        // Closed before Main runs, so Main is the only one holding the catalogue.
        db->close();
    }
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    auto song = g().Db->openRecordset("Select FileName from tblContacts Where RecordID=?", {id});
    EXPECT_EQ(song->value(0).toString(), QStringLiteral("new.mp3"));
    EXPECT_EQ(g().Db->openRecordset("Select FileName from tblPlayListDetail")->value(0).toString(), to);
    EXPECT_EQ(g().Db->openRecordset("Select count(*) from tblSettings Where Type='FILEMOVE'")->value(0).toInt(), 0);
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// A copy of many files killed part way leaves hidden temporary files in its folder (a memory
// stick, say); the next start removes them, and remembers a folder that is not there now.
TEST_F(MainTest, WhatAKilledCopyLeftInItsFolderGoesAtTheNextStart) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    catalogueIn(dataFolder);
    // The stick's name holds a blank and a line break; it must survive being noted and read back
    // whole.
    const QString unplugged = tmp.path() + "/unplugged/", stick = tmp.path() + "/my stick\n2/";
    QDir().mkpath(unplugged);
    QDir().mkpath(stick);
    // begin notes a folder as having a copy under way; with no end to match, both folders stay
    // noted as after a killed copy.
    core::CopiesUnderWay::begin(unplugged);
    QDir(unplugged).removeRecursively();
    core::CopiesUnderWay::begin(stick); // both killed before their end
    // A hidden leftover named like the copy's temporary files is removed at start, while the
    // finished whole.mp3 stays.
    testenv::writeFile(stick + ".orvalis-copy-Ab12Cd", QByteArray(4096, 'x'));
    testenv::writeFile(stick + "whole.mp3", "x");
    ASSERT_EQ(core::CopiesUnderWay::noted(), (QStringList{unplugged, stick}));

    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.mp3"});
    // The stick is cleaned and dropped from the list; the unplugged folder, absent now, stays
    // noted for a later start.
    EXPECT_EQ(core::CopiesUnderWay::noted(), QStringList{unplugged});
}

// --- Start-up values and the search for the catalogue -----------------------------------------

TEST_F(MainTest, FirstStartSetsTheStartUpValuesAndOpensEverything) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = catalogueIn(dataFolder);
    // A plain first start: the catalogue is found in the saved data folder, the start-up values
    // get their defaults, and the main window is shown once.
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, path);
    EXPECT_EQ(g().DataFolder, dataFolder);
    EXPECT_EQ(g().RecordSourceName, QStringLiteral("tblContacts"));
    EXPECT_EQ(g().WinMajorVersion, 6);
    EXPECT_EQ(g().ScreenFontName, QStringLiteral("Arial"));
    EXPECT_EQ(g().ReportLinesPerPage, QStringLiteral("54"));
    EXPECT_EQ(g().ProductName, QStringLiteral("Orvalis"));
    EXPECT_FALSE(g().TabletModeOn); // offscreen: no touch screen
    ASSERT_TRUE(g().Db);
    ASSERT_TRUE(g().ContactsTable);
    EXPECT_EQ(g().ContactsTable->type(), platform::db::RecordsetType::Table);
    // The duplicate queries are created in the catalogue during start.
    EXPECT_TRUE(g().Db->hasQueryDef("qryDuplicateSongs"));
    EXPECT_TRUE(g().Db->hasQueryDef("qryShowDuplicatesToBeDeletedAlbum"));
    EXPECT_TRUE(endCodes.isEmpty());
}

// A data folder written into the settings file by hand, without its "/", had the catalogue's
// name glued to its own ("OrvalisOVdata.mdb"): not found, and the open dialog at every start.
TEST_F(MainTest, ADataFolderSetWithoutItsSlashIsStillTheFolderOfTheCatalogue) {
    // The folder is saved without its trailing slash; Main adds the slash back before appending
    // "OVdata.mdb", so the catalogue is found and DataFolder ends in "/".
    core::RegistryOptions::setDatabaseLocation(dataFolder.chopped(1));
    const QString path = catalogueIn(dataFolder);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, path);
    EXPECT_EQ(g().DataFolder, dataFolder);
}

// The saved font and report lines replace "Arial" and "54", even a lines value of "0", while the
// version stays 6.
TEST_F(MainTest, RegistryFontAndLinesOverrideTheDefaults) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    core::RegistryOptions::setFont("DejaVu Sans");
    core::RegistryOptions::setRptLinesPerPage("0");
    catalogueIn(dataFolder);
    g().ProgramFolderOverride = tmp.path() + "/My SOURCE tree";
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(g().ScreenFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(g().ReportLinesPerPage, QStringLiteral("0"));
    EXPECT_EQ(g().WinMajorVersion, 6);
}

// GetWindowsVersion writes its number in the default locale's notation (an Arabic decimal
// separator, a comma in German), yet Main must read major version 6 and keep the default font in
// every case.
TEST_F(MainTest, TheVersionIsReadFromASCIIDigitsWhateverTheUsersDigits) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    catalogueIn(dataFolder);
    const QLocale before;
    const std::pair<const char *, const char *> cases[] = {
        {"ar_EG", "6\u066B02"}, {"fa_IR", "6\u066B02"}, {"bn_BD", "6.02"}, {"de_DE", "6,02"}, {"en_US", "6.02"}};
    for (const auto &[locale, version] : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        newRun();
        EXPECT_EQ(mCommon::GetWindowsVersion(), QString::fromUtf8(version)) << locale;
        EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown) << locale;
        EXPECT_EQ(g().WinMajorVersion, 6) << locale;
        EXPECT_EQ(g().ScreenFontName, QStringLiteral("Arial")) << locale;
    }
    // The default locale is restored so later tests run under the same locale as before.
    QLocale::setDefault(before);
}

// The catalogue beside the program is found with no prompt, DataFolder gets a trailing slash, and
// nothing is saved, because the user chose nothing.
TEST_F(MainTest, CatalogueBesideTheProgramIsFoundWithoutADialog) {
    const QString path = catalogueIn(programFolder);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, path);
    EXPECT_EQ(g().DataFolder, programFolder + "/");
    EXPECT_TRUE(core::RegistryOptions::databaseLocation().isEmpty());
}

// The default data folder (~/Orvalis/) is searched before the program folder.
TEST_F(MainTest, DefaultDataFolderComesBeforeTheProgramFolder) {
    const QString home = core::RegistryOptions::defaultDataFolder();
    const QString path = catalogueIn(home);
    catalogueIn(programFolder);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(g().DatabasePath, path);
    EXPECT_EQ(g().DataFolder, QDir::homePath() + "/Orvalis/");
    // The default data folder lies in the real home folder, outside the temporary tree, so the
    // catalogue is removed here.
    QFile::remove(path);
}

// With no catalogue anywhere, Main shows a critical not-found message and then an open dialog; the
// chosen file's folder is saved as the database location.
TEST_F(MainTest, ChosenCatalogueIsRememberedForTheNextStart) {
    const QString chosen = catalogueIn(tmp.path() + "/picked");
    prompts.answerFile(chosen);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);

    ASSERT_EQ(prompts.asked().size(), 2);
    // The box and the dialog name the data folder, where the catalogue belongs, not the last
    // place searched.
    const QString home = core::RegistryOptions::defaultDataFolder();
    const auto &missing = prompts.asked()[0];
    EXPECT_EQ(missing.text, "Database file " + home + "OVdata.mdb not found.");
    EXPECT_EQ(missing.title, QStringLiteral("No database file found"));
    EXPECT_EQ(missing.icon, Icon::Critical);
    const auto &dialog = prompts.asked()[1];
    EXPECT_EQ(dialog.kind, Kind::OpenFile);
    EXPECT_EQ(dialog.file.title, QStringLiteral("Open database file"));
    EXPECT_EQ(dialog.file.initialDir, home);
    EXPECT_TRUE(dialog.file.fileMustExist);
    EXPECT_FALSE(dialog.file.multiSelect);
    EXPECT_TRUE(dialog.file.hideReadOnly);

    EXPECT_EQ(g().DatabasePath, chosen);
    EXPECT_EQ(g().DataFolder, tmp.path() + "/picked/");
    EXPECT_EQ(core::RegistryOptions::databaseLocation(), tmp.path() + "/picked/");

    // newRun keeps the settings, so the second start finds the chosen catalogue without asking.
    newRun();
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, chosen);
}

// A catalogue chosen under another name than OVdata.mdb was looked for under that name in its
// folder, so the box and the dialog came back at every start. It is opened while the data folder
// stays its folder; a data folder moved elsewhere opens its own OVdata.mdb.
TEST_F(MainTest, AChosenCatalogueOfAnyNameIsRememberedWhileTheDataFolderStaysItsFolder) {
    // Both "Jazz 1959.mdb" and an OVdata.mdb lie in picked; the next start must open the chosen
    // name, not OVdata.mdb.
    const QString chosen = catalogueIn(tmp.path() + "/picked", "Jazz 1959.mdb");
    catalogueIn(tmp.path() + "/picked");
    prompts.answerFile(chosen);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(g().DatabasePath, chosen);

    newRun();
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, chosen);
    EXPECT_EQ(g().DataFolder, tmp.path() + "/picked/");

    // Once the saved location points somewhere else, that folder's own OVdata.mdb is opened
    // instead of the remembered name.
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString own = catalogueIn(dataFolder);
    newRun();
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(g().DatabasePath, own);
}

// Cancelling the dialog gives three prompts, not-found, dialog and "No catalogue was opened.",
// then one exit code; no catalogue is made and nothing is saved.
TEST_F(MainTest, CancelledDialogSaysNoCatalogueWasOpenedAndCreatesNoFile) {
    prompts.answerFile(std::nullopt);
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 3);
    const auto &end = prompts.asked()[2];
    EXPECT_EQ(end.text, QStringLiteral("No catalogue was opened."));
    EXPECT_EQ(end.title, QStringLiteral("No database file found"));
    EXPECT_FALSE(QFileInfo::exists(programFolder + "/OVdata.mdb"));
    EXPECT_FALSE(QFileInfo::exists(core::RegistryOptions::defaultDataFolder() + "OVdata.mdb"));
    EXPECT_FALSE(g().Db);
    EXPECT_EQ(mainWindowShown, 0);
    EXPECT_EQ(endCodes.size(), 1);
    EXPECT_TRUE(core::RegistryOptions::databaseLocation().isEmpty());
}

// With the template beside the program and no catalogue anywhere, Main copies the template into
// the default data folder with no prompt, whether that folder was missing or empty.
TEST_F(MainTest, AFirstStartInTheDefaultDataFolderBeginsWithACopyOfTheShippedCatalogue) {
    const QString shipped = shipTemplate();
    const QByteArray template_ = bytesOf(shipped);
    const QString home = core::RegistryOptions::defaultDataFolder();
    // A fresh account has no data folder; another has made it but left it empty.
    for (const bool folderMade : {false, true}) {
        SCOPED_TRACE(folderMade ? "empty data folder" : "no data folder");
        newRun();
        QDir(home).removeRecursively();
        if (folderMade)
            QDir().mkpath(home);
        EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
        EXPECT_TRUE(prompts.asked().isEmpty());
        EXPECT_EQ(g().DatabasePath, home + "OVdata.mdb");
        EXPECT_EQ(g().DataFolder, home);
        ASSERT_TRUE(g().ContactsTable);
        // bof and eof together mean the new catalogue holds no songs.
        EXPECT_TRUE(g().ContactsTable->bof() && g().ContactsTable->eof());
        // The default folder is not saved as a location, since it is found without one.
        EXPECT_TRUE(core::RegistryOptions::databaseLocation().isEmpty());
        // Songs written later go to the copy; the template's bytes are the same as before the
        // start.
        EXPECT_EQ(bytesOf(shipped), template_);
        EXPECT_FALSE(QFileInfo::exists(programFolder + "/OVdata.mdb"));
    }
    QDir(home).removeRecursively();
}

// A first start that could not make its catalogue said only that none was found.
TEST_F(MainTest, AFirstStartThatCannotCopyTheShippedCatalogueSaysWhyAndWhereThenAsksForOne) {
    // Three ways the first copy can fail: the disk is full (a 1024-byte file size limit), the data
    // folder is read-only, or the home folder is read-only so the data folder cannot be made. Each
    // must name the target and the cause, then fall back to the open dialog and the end message.
    shipTemplate();
    const QString home = core::RegistryOptions::defaultDataFolder();
    const QString homeFolder = QDir::homePath() + "/";
    struct Case {
        const char *what;
        QString cause;
        QString readOnly; // the folder made read-only; none for the full disk
    };
    const Case cases[] = {
        {"the disk is full", "the disk is full", {}},
        {"the data folder cannot be written", "the folder " + home + " cannot be written (Permission denied)", home},
        {"the home folder cannot be written", "the folder " + homeFolder + " cannot be written (Permission denied)",
         homeFolder},
    };
    bool bitsIgnored = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        QDir(home).removeRecursively();
        // In the data-folder case the folder must exist before it can be made read-only; in the
        // home case it is left removed, so Main has to create it and fails.
        if (c.readOnly == home)
            QDir().mkpath(home);
        const auto writable = [&](bool on) {
            QFile::setPermissions(c.readOnly,
                                  QFile::ReadOwner | QFile::ExeOwner | (on ? QFile::WriteOwner : QFile::Permissions()));
        };
        if (!c.readOnly.isEmpty()) {
            writable(false);
            // If the folder is still writable, permission bits are ignored: the rights are
            // restored, the case is skipped, and the skip is reported after cleanup.
            if (::access(QFile::encodeName(c.readOnly).constData(), W_OK) == 0) {
                bitsIgnored = true;
                writable(true);
                continue;
            }
        }
        prompts.answerFile(std::nullopt);
        {
            // The limit is set only in the full-disk case; leaving the scope lifts it before the
            // checks.
            FileSizeLimit full(c.readOnly.isEmpty() ? 1024 : RLIM_INFINITY);
            EXPECT_EQ(modMain::Main(), StartResult::Ended);
        }
        if (!c.readOnly.isEmpty())
            writable(true);
        ASSERT_EQ(prompts.asked().size(), 3);
        EXPECT_EQ(
            prompts.asked()[0].text.toStdString(),
            ("The empty catalogue could not be copied to " + home + "OVdata.mdb: " + c.cause + ".").toStdString());
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("No database file found"));
        EXPECT_EQ(prompts.asked()[0].icon, Icon::Critical);
        EXPECT_EQ(prompts.asked()[1].kind, Kind::OpenFile);
        EXPECT_EQ(prompts.asked()[1].file.initialDir, home);
        EXPECT_EQ(prompts.asked()[2].text, QStringLiteral("No catalogue was opened."));
        // Hidden files are included, so a partial temporary copy left behind would be seen.
        EXPECT_EQ(QDir(home).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_FALSE(g().Db);
    }
    QDir(home).removeRecursively();
    if (bitsIgnored)
        GTEST_SKIP() << "root ignores the permission bits";
}

// In a data folder the user chose, the template is not copied: the plain not-found message and
// dialog follow, and the folder stays empty.
TEST_F(MainTest, NoCatalogueIsMadeInADataFolderTheUserChose) {
    shipTemplate();
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    prompts.answerFile(std::nullopt);
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[0].text, "Database file " + dataFolder + "OVdata.mdb not found.");
    EXPECT_EQ(prompts.asked()[1].file.initialDir, dataFolder);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList());
}

// Choosing the template in the dialog opens a fresh copy named OVdata.mdb in the data folder, and
// writes through Db leave the template's bytes alone.
TEST_F(MainTest, TheShippedCatalogueIsOpenedAsAFreshCopyInTheDataFolderAndNeverItself) {
    const QString shipped = shipTemplate();
    const QByteArray template_ = bytesOf(shipped);
    core::RegistryOptions::setDatabaseLocation(dataFolder);

    // Chosen in the dialog: a copy in the data folder, which stays the data folder.
    prompts.answerFile(shipped);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(g().DatabasePath, dataFolder + "OVdata.mdb");
    EXPECT_EQ(g().DataFolder, dataFolder);
    EXPECT_EQ(core::RegistryOptions::databaseLocation(), dataFolder);
    ASSERT_TRUE(g().Db);
    EXPECT_EQ(g().Db->path(), dataFolder + "OVdata.mdb");
    g().Db->execute("Insert Into tblContacts (SongName) Values ('Mine')");
    EXPECT_EQ(bytesOf(shipped), template_);
}

// Named on the command line while the data folder held its catalogue, the template was refused
// with a text that read as if the next update filled it with songs, and the program ended.
TEST_F(MainTest, TheShippedCatalogueOnTheCommandLineOpensTheDataFoldersCatalogueInsteadSayingWhy) {
    const QString shipped = shipTemplate();
    const QByteArray template_ = bytesOf(shipped);
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString own = dataFolder + "OVdata.mdb";
    // The common opening of both messages; each case appends its own ending.
    const QString why = "The file " + shipped +
                        " is the empty catalogue that comes with Orvalis, the template "
                        "every new catalogue is copied from. It is never opened as a catalogue itself: the next "
                        "update of Orvalis replaces it, and any songs stored in it would be lost. ";
    struct Case {
        const char *what;
        bool catalogueThere;
        QString text;
        Icon icon;
    };
    // With a catalogue in the data folder, Main opens it after an information box; otherwise the
    // copy fails under the 1024-byte limit, a critical box follows, and Main ends with code 1,
    // leaving no file behind.
    const Case cases[] = {
        {"the data folder holds its catalogue", true,
         why + "Orvalis opens the catalogue of the data folder instead: " + own + ".", Icon::Information},
        {"no copy can be made there", false, why + "No copy of it could be made as " + own + ".", Icon::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        endCodes.clear();
        // Removed first, so the second case starts with no catalogue in the data folder.
        QFile::remove(own);
        if (c.catalogueThere)
            platform::db::Database::open(catalogueIn(dataFolder))
                ->execute("Insert Into tblContacts (SongName) Values ('Mine')");
        StartResult result;
        {
            FileSizeLimit full(c.catalogueThere ? RLIM_INFINITY : 1024);
            result = modMain::Main(shipped);
        }
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(prompts.asked()[0].text.toStdString(), c.text.toStdString());
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Template not opened"));
        EXPECT_EQ(prompts.asked()[0].icon, c.icon);
        EXPECT_EQ(bytesOf(shipped), template_);
        if (c.catalogueThere) {
            EXPECT_EQ(result, StartResult::MainWindowShown);
            EXPECT_TRUE(endCodes.isEmpty());
            EXPECT_EQ(g().DatabasePath, own);
            EXPECT_EQ(g().DataFolder, dataFolder);
            ASSERT_TRUE(g().Db);
            EXPECT_EQ(g().Db->path(), own);
            EXPECT_EQ(g().Db->openRecordset("Select SongName from tblContacts")->value(0).toString(),
                      QStringLiteral("Mine"));
        } else {
            EXPECT_EQ(result, StartResult::Ended);
            EXPECT_EQ(endCodes, QList<int>{1});
            EXPECT_FALSE(g().Db);
            EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
}

// --- A catalogue another program is changing --------------------------------------------------

TEST_F(MainTest, ACatalogueAnotherProgramIsChangingOpensWithoutWaitingForItsLockAndSaysSoOnce) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = catalogueIn(dataFolder); // never opened: its duplicate queries are still to make
    platform::db::Database::open(path)->execute("Insert Into tblContacts (SongName) Values ('Readable')");
    // OtherWriter holds the catalogue's lock until release is called from the thread below.
    OtherWriter other(path);
    // The other program is done after three seconds, well inside one plain wait for its lock (five
    // seconds): a start that waited for the lock would then write its saved queries.
    std::thread done([&other] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        other.release();
    });

    // Main must return without waiting for the lock, so the saved queries it would write are still
    // missing afterwards.
    const StartResult started = modMain::Main();
    done.join();
    EXPECT_EQ(started, StartResult::MainWindowShown);
    ASSERT_TRUE(g().ContactsTable);
    EXPECT_EQ(g().ContactsTable->recordCount(), 1);
    // The songs are readable, but the duplicate queries were not made while the other program held
    // the catalogue.
    EXPECT_FALSE(g().Db->hasQueryDef("qryDuplicateSongs"));
    // Told once, when the first view is shown.
    EXPECT_TRUE(prompts.asked().isEmpty());
    // endOfStart is called twice, yet the warning is shown once.
    core::CatalogueInUse::endOfStart();
    core::CatalogueInUse::endOfStart();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text, "Another program is changing the catalogue " + path +
                                           ". Its songs are shown, but changes to them fail until that program is "
                                           "done.");
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Catalogue in use"));
    EXPECT_EQ(prompts.asked()[0].icon, Icon::Exclamation);

    // Now that the other program is done, the next start makes what this one did without, and
    // says nothing.
    newRun();
    // With the lock gone, a new start makes the missing queries and shows no warning.
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(g().Db->hasQueryDef("qryDuplicateSongs"));
    core::CatalogueInUse::endOfStart();
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// --- Single running copy ----------------------------------------------------------------------

TEST_F(MainTest, SecondCopyIsRefusedAfterItsSearchAndRaisesTheFirst) {
    // This object holds the lock the way an earlier running copy would.
    core::SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    QSignalSpy raised(&first, &core::SingleInstance::activationRequested);

    // No catalogue anywhere: the dialog comes first, the refusal after it.
    prompts.answerFile(std::nullopt);
    // The search and the open dialog come before the lock check, so the refusal is the third
    // prompt.
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[1].kind, Kind::OpenFile);
    EXPECT_EQ(prompts.asked()[2].text, kAlreadyRunning);
    EXPECT_EQ(prompts.asked()[2].title, QStringLiteral("Orvalis"));
    EXPECT_EQ(prompts.asked()[2].icon, Icon::Exclamation);
    EXPECT_FALSE(g().Db);
    // The activation request may arrive only after Main returns, so the spy waits up to five
    // seconds if none has come yet.
    EXPECT_TRUE(raised.count() > 0 || raised.wait(5000));
}

// A second copy started for a music file is refused too, and the player never opens.
TEST_F(MainTest, SecondCopyOfThePlayerIsRefusedToo) {
    core::SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    bool played = false;
    core::hooks().showPlayerOnly = [&](const QString &) { played = true; };
    EXPECT_EQ(modMain::Main("/m/a.mp3"), StartResult::Ended);
    EXPECT_FALSE(played);
    EXPECT_EQ(prompts.lastMessage(), kAlreadyRunning);
}

// --- Password ----------------------------------------------------------------------------------

class PasswordTest : public MainTest {
protected:
    // Sets a password on the catalogue in the data folder through an exclusive open, then keeps
    // its bytes so each test can show that a failed start left the file unchanged.
    void SetUp() override {
        MainTest::SetUp();
        core::RegistryOptions::setDatabaseLocation(dataFolder);
        path = catalogueIn(dataFolder);
        auto db = platform::db::Database::open(path, platform::db::OpenMode::Exclusive);
        db->newPassword({}, "secret");
        db->close();
        original = bytesOf(path);
    }
    QString path;
    QByteArray original;
};

// Each try is a masked prompt with an empty default; a wrong first answer is followed by one more
// chance.
TEST_F(PasswordTest, RightAnswerAfterOneWrongOpens) {
    prompts.answerInput("wrong");
    prompts.answerInput("secret");
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    ASSERT_EQ(prompts.asked().size(), 2);
    for (const auto &a : prompts.asked()) {
        EXPECT_EQ(a.kind, Kind::Input);
        EXPECT_EQ(a.text, QStringLiteral("Type your password.  You have two chances to get it right."));
        EXPECT_EQ(a.title, QStringLiteral("Password?"));
        EXPECT_TRUE(a.inputRequest.masked);
        EXPECT_TRUE(a.inputRequest.defaultText.isEmpty());
    }
    EXPECT_TRUE(g().Db);
    EXPECT_TRUE(g().ContactsTable);
}

TEST_F(PasswordTest, EmptyAnswerOrCancelEndsSilently) {
    // An empty answer and a Cancel both end after one prompt and show no message; each runs as its
    // own start.
    for (const std::optional<QString> &answer : {std::optional<QString>(QString()), std::optional<QString>()}) {
        newRun();
        prompts.answerInput(answer);
        EXPECT_EQ(modMain::Main(), StartResult::Ended);
        EXPECT_EQ(prompts.asked().size(), 1);
        EXPECT_TRUE(prompts.messageTexts().isEmpty());
        EXPECT_FALSE(g().Db);
    }
    EXPECT_EQ(bytesOf(path), original);
}

// The third answer is queued but never asked for: the third record is the error box, ending with
// number 3031.
TEST_F(PasswordTest, SecondWrongAnswerEndsWithTheGeneralErrorAndNoThirdPrompt) {
    prompts.answerInput("one");
    prompts.answerInput("two");
    prompts.answerInput("secret");
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[2].title, QStringLiteral("Error"));
    EXPECT_TRUE(prompts.asked()[2].text.endsWith("    Error number: 3031"));
    EXPECT_FALSE(g().Db);
    EXPECT_EQ(bytesOf(path), original);
}

// --- Repair ------------------------------------------------------------------------------------

TEST_F(MainTest, CancelOnTheRepairQuestionEndsSilentlyAndLeavesTheFile) {
    // A damaged catalogue with Cancel on the repair question: one prompt, and the file is left as
    // it was, with no .damaged copy.
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = dataFolder + "OVdata.mdb";
    testenv::writeDamagedCatalogue(path);
    const QByteArray damaged = bytesOf(path);
    prompts.answer(Answer::Cancel);
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text, kRepairQuestion);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Corrupt Database"));
    EXPECT_EQ(prompts.asked()[0].icon, Icon::Exclamation);
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
}

// Two OKs are queued, one for the repair question and one for the error box that follows a failed
// repair; the file is left byte for byte as before.
TEST_F(MainTest, UnrepairableFileIsOfferedOneRepairThenTheGeneralMessage) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = dataFolder + "OVdata.mdb";
    testenv::writeDamagedCatalogue(path);
    const QByteArray damaged = bytesOf(path);
    prompts.answer(Answer::OK);
    prompts.answer(Answer::OK);
    EXPECT_EQ(modMain::Main(), StartResult::Ended);
    const QStringList texts = prompts.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], kRepairQuestion);
    EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("Error"));
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_FALSE(g().Db);
}

// Plain text, an empty file and an SQLite file without catalogue tables are each refused as not a
// catalogue with one critical box and exit code 1, with no repair offered and the file unchanged.
TEST_F(MainTest, FileWithNoCatalogueTablesIsSaidToBeNoneAndNoRepairIsOffered) {
    const QString text = dataFolder + "notes.mdb", empty = dataFolder + "empty.mdb",
                  foreign = dataFolder + "places.sqlite";
    testenv::writeFile(text, "this is not a catalogue\n");
    testenv::writeFile(empty, QByteArray());
    testenv::writeForeignDatabase(foreign);
    for (const QString &path : {text, empty, foreign}) {
        SCOPED_TRACE(path.toStdString());
        prompts.clear();
        endCodes.clear();
        g().DatabasePath.clear(); // a new run of the program
        const QByteArray before = bytesOf(path);
        EXPECT_EQ(modMain::Main(path), StartResult::Ended);
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(prompts.asked()[0].text.toStdString(),
                  ("The file " + path + " is not an Orvalis catalogue.").toStdString());
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Not a catalogue"));
        EXPECT_EQ(prompts.asked()[0].icon, Icon::Critical);
        EXPECT_EQ(endCodes, QList<int>{1});
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
        EXPECT_FALSE(g().Db);
    }
}

TEST_F(MainTest, DamagedCatalogueIsRepairedAndTheOriginalKept) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = catalogueIn(dataFolder);
    // Damage the file past its header, where the tables lie.
    QByteArray bytes = bytesOf(path);
    // More than 8192 bytes means the 512 bytes overwritten from offset 4096 lie inside the file,
    // with more of it after them.
    ASSERT_GT(bytes.size(), 8192);
    for (int i = 4096; i < 4096 + 512; ++i)
        bytes[i] = char(0xA5);
    testenv::writeFile(path, bytes);

    prompts.answer(Answer::OK);
    const StartResult result = modMain::Main();
    // OK on the repair question keeps the damaged original as path + ".damaged", byte for byte,
    // and opens the repaired catalogue.
    EXPECT_EQ(prompts.messageTexts(), QStringList{kRepairQuestion});
    EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
    EXPECT_EQ(bytesOf(path + ".damaged"), bytes);
    EXPECT_EQ(result, StartResult::MainWindowShown);
    EXPECT_TRUE(g().ContactsTable);
}

// A second repair must not overwrite the first backup: the new original goes to ".damaged-2".
TEST_F(MainTest, RepeatedRepairsKeepEveryDamagedOriginal) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString path = catalogueIn(dataFolder);
    QByteArray firstDamage = bytesOf(path);
    for (int i = 4096; i < 4096 + 512; ++i)
        firstDamage[i] = char(0xA5);
    testenv::writeFile(path, firstDamage);
    prompts.answer(Answer::OK);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);

    // Damaged again in another place, and repaired again.
    newRun();
    QByteArray secondDamage = bytesOf(path);
    for (int i = 4096; i < 4096 + 512; ++i)
        secondDamage[i] = char(0x5A);
    testenv::writeFile(path, secondDamage);
    prompts.answer(Answer::OK);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(prompts.messageTexts(), QStringList{kRepairQuestion});

    EXPECT_EQ(bytesOf(path + ".damaged"), firstDamage);
    EXPECT_EQ(bytesOf(path + ".damaged-2"), secondDamage);
}

// A catalogue reached through a symbolic link is repaired at the real file: the link stays a link
// to it, and the backup lies beside the real file, not beside the link.
TEST_F(MainTest, ACatalogueReachedThroughALinkIsRepairedWhereItLies) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    const QString real = catalogueIn(tmp.path() + "/disk");
    const QString link = dataFolder + "OVdata.mdb";
    ASSERT_TRUE(QFile::link(real, link));
    QByteArray bytes = bytesOf(real);
    for (int i = 4096; i < 4096 + 512; ++i)
        bytes[i] = char(0xA5);
    testenv::writeFile(real, bytes);

    prompts.answer(Answer::OK);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(bytesOf(real + ".damaged"), bytes);
    EXPECT_FALSE(QFileInfo::exists(link + ".damaged"));
    EXPECT_NE(bytesOf(real), bytes);
    ASSERT_TRUE(g().ContactsTable);
}

namespace {
// A main window whose load reads the catalogue, as the real one does, and can find the damage.
class LoadingWindow : public platform::ui::Form<QWidget> {
public:
    // made counts the windows built; with failFirstLoad set, only the first window's load throws
    // DatabaseDamaged.
    static inline int made = 0;
    static inline bool failFirstLoad = false;
    LoadingWindow() { ++made; }
    // loaded_ makes a second call do nothing, and the throw comes after settingsRows is opened, so
    // the first window holds a recordset on the damaged catalogue.
    void load() {
        if (loaded_)
            return;
        loaded_ = true;
        settingsRows = g().Db->openRecordset("Select * from tblSettings");
        if (failFirstLoad && made == 1)
            throw platform::db::DbError(platform::db::err::DatabaseDamaged, "Unrecognized database format.");
    }
    std::unique_ptr<platform::db::Recordset> settingsRows;
    bool unloaded = false;

protected:
    void formUnload() override {
        unloaded = true;
        // As the main window's unload: it ends the program unless a catalogue is being re-opened.
        if (!g().ReopeningDatabase && core::hooks().endProgram)
            core::hooks().endProgram(0);
    }

private:
    bool loaded_ = false;
};
} // namespace

// The hook reuses the registered NameList window or builds and registers a new one, then loads it.
// Damage found during the first load must lead to the repair question, the unload of the first
// window while a re-open is under way, so the program does not end, and a second window loaded on
// the repaired catalogue.
TEST_F(MainTest, DamageFoundWhileTheMainWindowLoadsIsRepairedAndTheWindowLoadsAfresh) {
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    catalogueIn(dataFolder);
    LoadingWindow::made = 0;
    LoadingWindow::failFirstLoad = true;
    QPointer<LoadingWindow> first;
    core::hooks().showMainWindow = [&] {
        auto *w = static_cast<LoadingWindow *>(platform::ui::loadedForm("NameList"));
        if (!w) {
            w = new LoadingWindow;
            w->setObjectName("NameList");
            platform::ui::registerForm(w);
            if (!first)
                first = w;
        }
        w->load();
        ++mainWindowShown;
    };
    prompts.answer(Answer::OK);
    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_EQ(prompts.messageTexts(), QStringList{kRepairQuestion});
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_FALSE(g().ReopeningDatabase);

    // Exactly two windows were built, the failed one and its replacement.
    EXPECT_EQ(LoadingWindow::made, 2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->unloaded);
    EXPECT_FALSE(platform::ui::isLoaded(first.data()));
    auto *w = static_cast<LoadingWindow *>(platform::ui::loadedForm("NameList"));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w, first.data());
    ASSERT_TRUE(w->settingsRows);
    // The new window's recordset belongs to the catalogue now open, so reading it does not throw.
    EXPECT_NO_THROW(w->settingsRows->recordCount()); // on the catalogue now open
    // The forms are unloaded and flushed here so no window is carried into later tests.
    platform::ui::unloadAllForms();
    platform::ui::flushUnloadedForms();
}

// --- A catalogue or data folder that cannot be written -----------------------------------------

class ReadOnlyCatalogueTest : public MainTest {
protected:
    // A catalogue in the saved data folder, with its bytes kept for the unchanged-file checks.
    void SetUp() override {
        MainTest::SetUp();
        core::RegistryOptions::setDatabaseLocation(dataFolder);
        path = catalogueIn(dataFolder);
        original = bytesOf(path);
    }
    void TearDown() override {
        // Rights are restored so the temporary tree can be removed after each test.
        QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        MainTest::TearDown();
    }
    // Root writes whatever the permission bits say.
    static bool bitsRespected(const QString &p) { return ::access(QFile::encodeName(p).constData(), W_OK) != 0; }

    // The common outcome of a refused start: one error box whose text ends with number 3027,
    // nothing opened, exit code 1, the catalogue unchanged, and no other file in the data folder.
    void expectRefusedWith(const QString &text) {
        EXPECT_EQ(modMain::Main(), StartResult::Ended);
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(prompts.asked()[0].text, text + "    Error number: 3027");
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Error"));
        EXPECT_EQ(prompts.asked()[0].icon, Icon::Critical);
        EXPECT_EQ(mainWindowShown, 0);
        EXPECT_FALSE(g().Db);
        EXPECT_EQ(endCodes, QList<int>{1});
        EXPECT_EQ(bytesOf(path), original);
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{"OVdata.mdb"});
    }
    QString path;
    QByteArray original;
};

TEST_F(ReadOnlyCatalogueTest, AReadOnlyCatalogueIsNamedOnceAndNothingIsOpened) {
    QFile::setPermissions(path, QFile::ReadOwner);
    if (!bitsRespected(path))
        GTEST_SKIP() << "root ignores the permission bits";
    expectRefusedWith("The catalogue " + path + " cannot be written: Permission denied.");
}

TEST_F(ReadOnlyCatalogueTest, AReadOnlyDataFolderIsNamedOnceAndNothingIsOpened) {
    QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner);
    if (!bitsRespected(dataFolder))
        GTEST_SKIP() << "root ignores the permission bits";
    expectRefusedWith("The data folder " + dataFolder + " cannot be written: Permission denied.");
}

TEST_F(ReadOnlyCatalogueTest, AFullDataDiskIsNamedAsTheCauseAndTheCatalogueKept) {
    {
        FileSizeLimit full(1024); // no room for the files the database keeps beside the catalogue
        EXPECT_EQ(modMain::Main(), StartResult::Ended);
    }
    ASSERT_EQ(prompts.asked().size(), 1);
    // The message names the folder of the catalogue's real file, resolved through
    // canonicalFilePath, with a trailing slash, and ends with number 3026.
    EXPECT_EQ(prompts.asked()[0].text, "The catalogue " + path + " cannot be opened: the disk holding " +
                                           QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath() +
                                           "/ is full.    Error number: 3026");
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(mainWindowShown, 0);
    EXPECT_FALSE(g().Db);
    EXPECT_EQ(bytesOf(path), original);
}

// --- Re-entry ----------------------------------------------------------------------------------

TEST_F(MainTest, ReEntryOnlyReopensTheDatabaseNamedByDatabasePath) {
    // With ReopeningDatabase set, Main reopens only DatabasePath: no search, no lock check and no
    // settings read. Every value set beforehand is kept, and the flag is cleared afterwards.
    const QString path = catalogueIn(tmp.path() + "/other");
    // Another copy holds the lock: re-entry must not look at it.
    core::SingleInstance first;
    ASSERT_TRUE(first.tryLock());
    core::RegistryOptions::setFont("Registry Font");
    core::RegistryOptions::setDatabaseLocation(dataFolder);
    g().DatabasePath = path;
    g().DataFolder = tmp.path() + "/other/";
    g().ScreenFontName = "Kept Font";
    g().RecordSourceName = "qryContacts";
    g().TabletModeOn = true;
    g().WinMajorVersion = 5;
    g().ReopeningDatabase = true;

    EXPECT_EQ(modMain::Main(), StartResult::MainWindowShown);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_FALSE(g().ReopeningDatabase);
    EXPECT_EQ(g().DatabasePath, path);
    EXPECT_EQ(g().DataFolder, tmp.path() + "/other/");
    EXPECT_EQ(g().ScreenFontName, QStringLiteral("Kept Font"));
    EXPECT_EQ(g().RecordSourceName, QStringLiteral("qryContacts"));
    EXPECT_TRUE(g().TabletModeOn);
    EXPECT_EQ(g().WinMajorVersion, 5);
    EXPECT_TRUE(g().ProductName.isEmpty()); // untouched: set only at the first start
    ASSERT_TRUE(g().ContactsTable);
}

} // namespace
