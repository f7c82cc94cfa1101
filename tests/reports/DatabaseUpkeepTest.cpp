// The catalogue-wide commands: compacting, emptying, deleting the displayed or duplicate songs
// and opening another catalogue, with the restart through the start-up that three of them make.
#include "ReportsFixture.h"

#include "common/OtherWriter.h"

#include "core/DuplicateQueries.h"
#include "core/ShippedCatalogue.h"
#include "core/StartupHooks.h"
#include "reports/DatabaseUpkeep.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ui::Answer;
using platform::ui::DefaultButton;
using platform::ui::Icon;
using reports::DatabaseUpkeep;
namespace ui = platform::ui;

namespace {

// The whole text the first box of the compact command must show, compared character for character,
// so every "\r\n" pair and double space counts.
const QString kCompactQuestion = QStringLiteral(
    "This will reclaim ununsed space from deleted records in your database, and often reduces the size of your "
    "database file.  This should be done periodically.  Make sure no one else is using the database before "
    "proceeding, and that the Player is closed and not playing any songs.\r\n\r\nProceed?");
// The warning the compact and delete-all commands give instead of running while a window that
// blocks them is loaded; the test at the window checks expect it as the second box asked.
const QString kPlayerOpen = QStringLiteral("Make sure the Music Player is closed before running the Compact process.");

// Nine songs with categories, a play list and missing-file rows. The start-up's hooks record a
// restart instead of ending the test, so the tests can check how the program comes back.
class UpkeepTest : public ReportsTest {
public:
    // The base SetUp comes first because it provides the open catalogue that every later insert
    // writes to. The hooks are installed before open(). open() loads the window itself, so shown
    // stays 0 until a command goes through the start-up again.
    void SetUp() override {
        ReportsTest::SetUp();
        auto &db = *core::g().Db;
        // Creates the duplicate queries that the duplicate-delete tests and the "duplicatePreview"
        // view use as a record source.
        core::createDuplicateQueries(db);
        struct S {
            // A null artist is stored as Null rather than as empty text. The artist-sort check
            // relies on that: the song without an artist comes first.
            const char *song, *artist, *album, *genre, *size, *selected;
        };
        // Laid out by hand: the songs' table, two songs to a line.
        // clang-format off
        const S songs[] = {
            {"Apple Pie", "ABBA", "Arrival", "Rock", "3 MB", "x"},   {"Banana", "Beatles", "Help", "Pop", "2 MB", " "},
            {"Cherry", "ABBA", "Arrival", "Rock", "4 MB", "x"},      {"Dup", "Dupes", "One", "Pop", "5 MB", " "},
            {"Dup", "Dupes", "One", "Pop", "5 MB", " "},             {"Dup", "Dupes", "Two", "Pop", "5 MB", " "},
            {"Elder", nullptr, "Tree", "Pop", "1 MB", " "},          {"Fig", "Simon", "Fruit", "Jazz", "1 MB", "x"},
            {"Zebra", "Zed", "Zoo", "Pop", "6 MB", " "},
        };
        // clang-format on
        for (const S &s : songs) {
            // The song IDs follow the order of the table, 1 to 9: Apple Pie is 1 and Zebra is 9.
            // The three "Dup" rows (4, 5 and 6) share song, artist and "5 MB". Only 4 and 5 also
            // share an album, which the two duplicate commands tell apart.
            QVariantMap f{{"AlbumName", s.album},  {"Genre", s.genre},
                          {"FileSize", s.size},    {"Selected", s.selected},
                          {"PathName", "/music/"}, {"FileName", QString::fromLatin1(s.song) + ".mp3"}};
            song(QString::fromLatin1(s.song), s.artist ? QVariant(QString::fromLatin1(s.artist)) : QVariant(), f);
        }
        // These get category numbers 1 and 2. The links then put songs 2 and 7 in category 1 and
        // song 2 in category 2, so the category view with number 1 shows {2, 7}. The table keeps 3
        // rows through every delete.
        db.execute("Insert Into tblCategoryDesc (CategoryDesc) Values ('Loved')");
        db.execute("Insert Into tblCategoryDesc (CategoryDesc) Values ('Other')");
        db.execute("Insert Into tblCategoryID (ID, CategoryNumber) Values (2, 1)");
        db.execute("Insert Into tblCategoryID (ID, CategoryNumber) Values (7, 1)");
        db.execute("Insert Into tblCategoryID (ID, CategoryNumber) Values (2, 2)");
        // The play list is list 1, which the "playList" view selects.
        db.execute("Insert Into tblPlayListHeader (ListName) Values ('Road')");
        // Song 3 is listed twice and 0 matches no song. The play-list view with DISTINCTROW
        // therefore shows {3, 9}, and the detail table keeps its 4 rows through every delete.
        for (int id : {3, 9, 3, 0})
            db.execute(
                QStringLiteral("Insert Into tblPlayListDetail (ListID, FileName, ContactRecordID) Values (1, 'f', %1)")
                    .arg(id));
        // Songs 7 and 8 count as missing files. They are what the "missingFiles" view joins to,
        // and the table keeps 2 rows after a delete of displayed songs.
        db.execute("Insert Into tblOrphanFileNames (RecordIdOrphan) Values (7)");
        db.execute("Insert Into tblOrphanFileNames (RecordIdOrphan) Values (8)");

        // The hooks are cleared first so nothing set by another test can run. showMainWindow then
        // rebuilds the main window the way the start-up shows it, points w at the new window and
        // counts the restart.
        core::hooks() = {};
        core::hooks().showMainWindow = [this] {
            w = ui::form<songlist::NameList>();
            w->Form_Load();
            w->Form_Activate();
            ++shown;
        };
        // Records the exit codes instead of ending the test run; expectBackOn requires that none
        // were recorded.
        core::hooks().endProgram = [this](int code) { endCodes << code; };
        // The catalogue the program must come back on after each command.
        path = core::g().DatabasePath;
        open();
    }
    // The replace hook and the start-up hooks are cleared before the base TearDown. Their lambdas
    // capture this fixture and must not run once it is gone.
    void TearDown() override {
        DatabaseUpkeep::beforeReplaceHook() = {};
        core::hooks() = {};
        ReportsTest::TearDown();
    }

    // RecordIDs read straight from tblContacts rather than from the grid, so songs the current
    // view hides still count.
    std::set<int> ids() {
        std::set<int> out;
        auto rs = core::g().Db->openRecordset("Select RecordID from tblContacts");
        for (long i = 0; i < rs->recordCount(); ++i)
            out.insert(rs->valueAt(i, 0).toInt());
        return out;
    }
    // The IDs 1 to 9 minus the deleted ones; it relies on SetUp's nine songs having received those
    // IDs in order.
    static std::set<int> allBut(const std::set<int> &gone) {
        std::set<int> out;
        for (int i = 1; i <= 9; ++i)
            if (!gone.count(i))
                out.insert(i);
        return out;
    }
    // count() gives the rows the grid shows; count(table) gives every row of a table.
    long count() const { return w->recordCount(); }
    int count(const QString &table) {
        auto rs = core::g().Db->openRecordset("Select Count(*) from " + table);
        return rs->value(0).toInt();
    }
    // A window of another subsystem, loaded under its name.
    QWidget *standIn(const char *name) {
        // Registered under the given name, so that a lookup of loaded forms by name finds it and
        // the upkeep commands treat it as open.
        auto *f = new ui::Form<QWidget>();
        f->setObjectName(QString::fromLatin1(name));
        ui::registerForm(f);
        return f;
    }
    // The first box asked with this title, or null. The pointer points into prompts.asked() and is
    // not valid after prompts.clear().
    const ui::ScriptedPrompts::Asked *box(const QString &title) const {
        for (const auto &a : prompts.asked())
            if (a.title == title)
                return &a;
        return nullptr;
    }
    // The titles of all boxes asked so far, in order, used where the whole sequence of boxes
    // matters.
    QStringList titles() const {
        QStringList out;
        for (const auto &a : prompts.asked())
            out << a.title;
        return out;
    }
    // The program came back through the start-up with a fresh main window on `file`.
    void expectBackOn(const QString &file, QPointer<songlist::NameList> old) {
        // Exactly one pass through the start-up, and no call to end the program.
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(endCodes.isEmpty());
        EXPECT_EQ(programEnded, 0);
        // The reopen flag must be cleared once the start-up has finished.
        EXPECT_FALSE(core::g().ReopeningDatabase);
        ASSERT_TRUE(core::g().Db && core::g().Db->isOpen());
        EXPECT_EQ(core::g().Db->path(), file);
        EXPECT_EQ(songlist::NameList::instance(), w);
        // old is a QPointer, so it may already be null here; either way it must differ from the
        // window now shown.
        EXPECT_NE(w, old.data());
        EXPECT_FALSE(w->CompactInProgress);
        // The progress window must be gone after the command.
        EXPECT_FALSE(ui::isLoaded(QStringLiteral("MsgForm")));
    }

    QString path;
    int shown = 0;
    QList<int> endCodes;
};

// --- Compact -------------------------------------------------------------------------------------

TEST_F(UpkeepTest, CompactReplacesTheFileReportsBothSizesAndComesBackOnTheSameCatalogue) {
    // Filling each song's Notes with 3000 characters and then clearing them leaves free pages, so
    // compacting has space to reclaim and the new size comes out below the old one.
    core::g().Db->execute("Update tblContacts Set Notes = '" + QString(3000, 'n') + "'");
    core::g().Db->execute("Update tblContacts Set Notes = Null");
    // The recent writes wait in the write-ahead log: the old size counts them too.
    const qint64 fileBefore = QFileInfo(path).size(), logBefore = QFileInfo(path + "-wal").size();
    // Guards the case that the recent writes are still in the write-ahead log, which the old size
    // in the message must include.
    ASSERT_GT(logBefore, 0);
    // A QPointer becomes null when the old window is destroyed, where a plain pointer would
    // dangle.
    QPointer<songlist::NameList> old = w;
    prompts.answer(Answer::Yes);
    w->mnuCompactDatabase_Click();

    ASSERT_GE(prompts.asked().size(), 2);
    const auto &q = prompts.asked()[0];
    EXPECT_EQ(q.text, kCompactQuestion);
    EXPECT_EQ(q.title, QStringLiteral("Compact Database Confirmation"));
    EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(q.icon, Icon::Information);
    // The second button, No, is the default, so pressing Enter declines.
    EXPECT_EQ(q.defaultButton, DefaultButton::Second);
    const auto *done = box("Compact Database");
    ASSERT_TRUE(done);
    // The sizes are grouped as the user's locale writes them.
    const QRegularExpression sizes(
        "^Database compacted\\.\r\n\r\nOld file size: (.+) bytes\r\nNew file size: (.+) bytes$");
    const auto m = sizes.match(done->text);
    ASSERT_TRUE(m.hasMatch()) << done->text.toStdString();
    bool readNew = false, readOld = false;
    // The sizes are read back with the same locale that wrote them; in en_US "1,234,567" reads as
    // 1234567, and the new size must equal the file on disk.
    const qint64 newSize = QLocale().toLongLong(m.captured(2), &readNew);
    EXPECT_TRUE(readNew && newSize == QFileInfo(path).size()) << done->text.toStdString();
    const qint64 oldSize = QLocale().toLongLong(m.captured(1), &readOld);
    EXPECT_TRUE(readOld) << done->text.toStdString();
    EXPECT_LT(newSize, oldSize);
    // The reported old size counts the log as well as the main file.
    EXPECT_GE(oldSize, fileBefore + logBefore);
    // A successful replace leaves no ".temp" copy beside the catalogue.
    EXPECT_FALSE(QFileInfo::exists(path + ".temp"));
    expectBackOn(path, old);
    EXPECT_EQ(w->recordCount(), 9);
    // Compacting keeps every RecordID, so all of 1 to 9 are still present.
    EXPECT_EQ(ids(), allBut({}));
}

TEST_F(UpkeepTest, ACatalogueMadeBeforeTheSortIndexesGetsThemWhenCompacted) {
    // The ESCAPE clause makes the underscore after "tblContacts" literal rather than a
    // one-character wildcard.
    const char *const sortIndexCount =
        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'tblContacts\\_Sort%' ESCAPE '\\'";
    const auto count = [&] {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(core::g().Db->handle(), sortIndexCount, -1, &s, nullptr);
        // -1 stands for a failed query, so it can never be mistaken for an index count.
        const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    // A catalogue made now has all seven sort indexes; dropping them imitates an older catalogue.
    ASSERT_EQ(count(), 7);
    for (const char *name :
         {"SortAlbum", "SortArtist", "SortComposer", "SortGenre", "SortRating", "SortSong", "SortYear"})
        sqlite3_exec(core::g().Db->handle(), (std::string("DROP INDEX tblContacts_") + name).c_str(), nullptr, nullptr,
                     nullptr);
    ASSERT_EQ(count(), 0);
    prompts.answer(Answer::Yes);
    w->mnuCompactDatabase_Click();
    ASSERT_TRUE(box("Compact Database"));
    // The compacted copy is rebuilt with every sort index, so all seven are back.
    EXPECT_EQ(count(), 7);
    EXPECT_EQ(w->recordCount(), 9);
}

// A catalogue from elsewhere without the songs' indexes opened to an empty grid and "'SongName'
// is not an index in this table.", and a sort's missing index stopped every later sort too.
TEST_F(UpkeepTest, ACatalogueWithoutTheSongsIndexesShowsItsSongsSaysSoOnceAndGetsThemWhenCompacted) {
    // Named indexes on the songs' table. Rows with a Null sql are the indexes SQLite makes itself
    // for constraints, and they cannot be dropped.
    const auto indexes = [] {
        QStringList out;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(core::g().Db->handle(),
                           "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tblContacts' "
                           "AND sql IS NOT NULL ORDER BY name",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    const QStringList made = indexes();
    ASSERT_TRUE(made.contains("tblContacts__SongName"));
    // Every named index is dropped, the SongName index among them.
    for (const QString &name : made)
        ASSERT_EQ(sqlite3_exec(core::g().Db->handle(), ("DROP INDEX " + name).toUtf8().constData(), nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    QPointer<songlist::NameList> old = w;
    // Reopening the same file runs the start-up, which finds the missing index and reports it.
    prompts.answerFile(path);
    w->OpenDatabase_Click();
    expectBackOn(path, old);
    EXPECT_EQ(w->recordCount(), 9);
    EXPECT_EQ(w->currentText("SongName"), QStringLiteral("Apple Pie"));
    const QStringList told{QStringLiteral(
        "The catalogue has no index SongName on its songs; they are sorted without it, which is slower in a large "
        "catalogue. \"Compact Database ...\" on the File menu adds it.")};
    // Exactly one message in the list: the missing index is reported once.
    EXPECT_EQ(prompts.messageTexts(), told);
    EXPECT_EQ(box("Index missing")->icon, Icon::Information);

    // Another sort whose index is missing too: the songs in its order, its field searched, and
    // nothing more said.
    w->setSortText(QStringLiteral("Artist"));
    // Sorting by Artist has no index either, but the grid still holds all nine songs in artist
    // order.
    EXPECT_EQ(w->recordCount(), 9);
    EXPECT_EQ(w->currentText("SongName"), QStringLiteral("Elder")) << "no artist comes first";
    // Locate searches the sort field: "si" lands on Simon's song.
    w->txtLocate->setText(QStringLiteral("si"));
    w->txtLocate_Change();
    EXPECT_EQ(w->currentText("Artist"), QStringLiteral("Simon"));
    // Still the single earlier message, so the second missing index added nothing.
    EXPECT_EQ(prompts.messageTexts(), told);

    prompts.clear();
    prompts.answer(Answer::Yes);
    w->mnuCompactDatabase_Click();
    ASSERT_TRUE(box("Compact Database"));
    // Compacting recreates the same named indexes as before the drop.
    EXPECT_EQ(indexes(), made);
    // Null, because the prompts were cleared and the start-up after compacting no longer finds
    // anything missing.
    EXPECT_FALSE(box("Index missing"));
    EXPECT_EQ(w->recordCount(), 9);
}

TEST_F(UpkeepTest, SizesAreGroupedAsTheUsersLocaleWritesThem) {
    setLocale(QLocale::German, QLocale::Germany);
    // German groups with "."; 987 is below a thousand, so it gets no separator.
    EXPECT_EQ(DatabaseUpkeep::sizesMessage("X", 1234567, 987),
              QStringLiteral("X\r\n\r\nOld file size: 1.234.567 bytes\r\nNew file size: 987 bytes"));
    setLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DatabaseUpkeep::sizesMessage("X", 1234567, 4096),
              QStringLiteral("X\r\n\r\nOld file size: 1,234,567 bytes\r\nNew file size: 4,096 bytes"));
}

// First, windows that are loaded but hidden do not stop compacting. Then each window in the list
// blocks both compact and delete all in turn.
TEST_F(UpkeepTest, TheOpenPlayerOrAWindowShownBesideKeepsCompactAndDeleteAllFromRunning) {
    // Hidden, the picture viewer (which every move through the grid loads) and the report window
    // close with the main window.
    standIn("Pics3");
    ui::form<reports::RichTextForm>();
    prompts.answer(Answer::Yes);
    w->mnuCompactDatabase_Click();
    EXPECT_TRUE(box("Compact Database"));
    // The hidden windows did not stop it: the program restarted once.
    EXPECT_EQ(shown, 1);

    // The report window shown with the user's text, and the player loaded even while hidden.
    const std::function<QWidget *()> beside[] = {
        [] {
            auto *report = ui::form<reports::RichTextForm>();
            ui::showModeless(report);
            report->RichTextBox->setText(QStringLiteral("My own notes"));
            return report;
        },
        [this] { return standIn("PlayForm"); },
    };
    // Compact gets Yes and delete all gets Yes twice. Both are stopped by the warning, which gives
    // five titles. The main window, the other window and every song stay.
    for (const auto &open : beside) {
        prompts.clear();
        QPointer<QWidget> other = open();
        const std::string name = other->objectName().toStdString();
        QPointer<songlist::NameList> current = w;
        prompts.answer(Answer::Yes);
        w->mnuCompactDatabase_Click();
        prompts.answer(Answer::Yes);
        prompts.answer(Answer::Yes);
        w->mnuDeleteAll_Click();
        ASSERT_EQ(titles(), (QStringList{"Compact Database Confirmation", "Player is open", "Delete ALL Confirmation",
                                         "Are you REALLY sure?", "Player is open"}))
            << name;
        EXPECT_EQ(prompts.asked()[1].text, kPlayerOpen);
        EXPECT_EQ(prompts.asked()[1].icon, Icon::Exclamation);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(w, current.data());
        EXPECT_TRUE(other && ui::isLoaded(other)) << name;
        EXPECT_EQ(ids(), allBut({}));
        // Unloaded so the next case starts with only its own window beside the main one.
        ui::unloadForm(other);
    }
}

TEST_F(UpkeepTest, NoToTheQuestionChangesNothing) {
    const qint64 before = QFileInfo(path).size();
    // Nothing is queued, so the confirmation is declined and it is the only box.
    w->mnuCompactDatabase_Click();
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ui::isLoaded(w));
    EXPECT_EQ(QFileInfo(path).size(), before);
}

// A failure after the main window closed: the message, the catalogue intact, no copy of this run
// left, and the program back on the catalogue.
TEST_F(UpkeepTest, AFailedCompactionOrRenameLeavesTheCatalogueAndBringsTheProgramBack) {
    // arrange prepares the failure before the click; leftoverStays says whether a ".temp" file is
    // still there afterwards.
    struct Case {
        const char *name;
        std::function<void(UpkeepTest &)> arrange;
        QString message;
        bool leftoverStays;
    };
    const Case cases[] = {
        {"a copy left from a crash", [](UpkeepTest &t) { testenv::writeFile(t.path + ".temp", "old copy"); },
         "Database '" + path +
             ".temp' already exists.  It was left by a compaction that did not finish; your catalogue itself is "
             "whole.  Move or delete that file, then compact again.",
         true},
        {"the rename fails",
         [](UpkeepTest &) {
             // Called with the compacted copy's path just before it would replace the catalogue.
             // Throwing there fails the replace after the copy exists; the copy must then be
             // removed.
             DatabaseUpkeep::beforeReplaceHook() = [](const QString &copy) {
                 ASSERT_TRUE(QFileInfo::exists(copy));
                 throw platform::db::DbError(3043, "Disk or network error.");
             };
         },
         "Disk or network error.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        shown = 0;
        QPointer<songlist::NameList> old = w;
        c.arrange(*this);
        prompts.answer(Answer::Yes);
        w->mnuCompactDatabase_Click();
        // Cleared straight after the command, so the restart and the following case run without
        // the throwing hook.
        DatabaseUpkeep::beforeReplaceHook() = {};
        const auto *error = box("Database Compact Error");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, c.message);
        EXPECT_EQ(error->icon, Icon::Critical);
        EXPECT_FALSE(box("Compact Database"));
        EXPECT_EQ(QFileInfo::exists(path + ".temp"), c.leftoverStays);
        // Removes the leftover so the next case does not meet a ".temp" from this one.
        QFile::remove(path + ".temp");
        expectBackOn(path, old);
        EXPECT_EQ(w->recordCount(), 9);
        EXPECT_EQ(ids(), allBut({}));
    }
}

// Another program with the catalogue open goes on with the file it opened: replacing that file
// would lose every change it saves afterwards. Compact and Delete all then replace nothing, say
// why, and leave the program on the catalogue, where the other program's later change arrives.
enum class Other { WroteAndIdle, ReadOnceAndIdle, InsideBeginImmediate };
// One parameter row: the kind of other connection, which command runs, the rest of the message,
// whether the program restarted, and the song count before the other program writes.
struct OpenElsewhere {
    const char *name;
    Other other;
    bool deleteAll;
    QString outcome; // the message after "Another program has the catalogue open: <path>.  "
    bool restarted;  // the main window closed and came back
    int songsAfter;  // before the other program's change
};

// Parameterised over every other-connection kind, each with compact and with delete all.
class OpenElsewhereTest : public UpkeepTest, public ::testing::WithParamInterface<OpenElsewhere> {};

TEST_P(OpenElsewhereTest, NothingIsReplacedAndTheOtherProgramsLaterChangeStays) {
    const OpenElsewhere &c = GetParam();
    std::unique_ptr<platform::db::Database> wrote;
    std::unique_ptr<OtherConnection> other;
    // WroteAndIdle uses a second Database connection that wrote and then idles. The other two
    // kinds use the reader and the writer connections from the test helpers.
    switch (c.other) {
    case Other::WroteAndIdle:
        wrote = platform::db::Database::open(path);
        wrote->execute("Update tblContacts Set Genre = 'Held' Where RecordID = 9");
        break;
    case Other::ReadOnceAndIdle: other = std::make_unique<OtherReader>(path); break;
    case Other::InsideBeginImmediate: other = std::make_unique<OtherWriter>(path); break;
    }
    // The file's inode. Replacing the catalogue with a renamed copy would change it, so an
    // unchanged inode shows the file was never replaced.
    const auto inode = [this] {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    QPointer<songlist::NameList> old = w;
    prompts.answer(Answer::Yes);
    if (c.deleteAll) {
        prompts.answer(Answer::Yes);
        w->mnuDeleteAll_Click();
    } else {
        w->mnuCompactDatabase_Click();
    }

    const auto *error = box("Database Compact Error");
    ASSERT_TRUE(error) << titles().join(", ").toStdString();
    EXPECT_EQ(error->text, "Another program has the catalogue open: " + path + ".  " + c.outcome);
    EXPECT_EQ(error->icon, Icon::Critical);
    // The open-elsewhere error is the only error box; no other failure was reported ahead of it.
    EXPECT_EQ(titles().count("Database Compact Error"), 1) << "no other error box first";
    EXPECT_EQ(inode(), before);
    EXPECT_FALSE(QFileInfo::exists(path + ".temp"));
    // When the other connection is only idle, the window closes and comes back. When it is
    // mid-transaction, it is seen first and the window stays.
    if (c.restarted) {
        expectBackOn(path, old);
    } else {
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(w, old.data());
        EXPECT_TRUE(ui::isLoaded(w));
        EXPECT_FALSE(ui::isLoaded(QStringLiteral("MsgForm")));
    }
    // 0 when delete all removed the songs without compacting, 9 when nothing was deleted.
    EXPECT_EQ(count("tblContacts"), c.songsAfter);

    // The other program's later write must land in the very file the program has open, which
    // proves the file was not swapped.
    if (wrote)
        wrote->execute("Insert Into tblContacts (SongName) Values ('Later')");
    else
        EXPECT_TRUE(other->run(c.other == Other::InsideBeginImmediate
                                   ? "INSERT INTO tblContacts (SongName) VALUES ('Later'); COMMIT"
                                   : "INSERT INTO tblContacts (SongName) VALUES ('Later')"));
    // Both connections are closed before counting, so their writes are finished and visible.
    wrote.reset();
    other.reset();
    EXPECT_EQ(count("tblContacts"), c.songsAfter + 1);
    auto later = core::g().Db->openRecordset("Select RecordID from tblContacts Where SongName = 'Later'");
    EXPECT_EQ(later->recordCount(), 1);
}

const QString kNothingCompacted = "Nothing was compacted; close the other program, then compact again.";
const QString kNothingDeleted = "Nothing was deleted or compacted; close the other program, then try again.";
const QString kDeletedNotCompacted = "The songs were deleted, but nothing was compacted; close the other program, "
                                     "then use Compact Database in the File menu.";

// Each row's name becomes the test's parameter name.
INSTANTIATE_TEST_SUITE_P(
    EveryOtherProgram, OpenElsewhereTest,
    ::testing::Values(
        OpenElsewhere{"compactWhileAnotherHasWritten", Other::WroteAndIdle, false, kNothingCompacted, true, 9},
        OpenElsewhere{"compactWhileAnotherHasRead", Other::ReadOnceAndIdle, false, kNothingCompacted, true, 9},
        // A program in the middle of a change is seen before the window closes.
        OpenElsewhere{"compactWhileAnotherChanges", Other::InsideBeginImmediate, false, kNothingCompacted, false, 9},
        OpenElsewhere{"deleteAllWhileAnotherHasWritten", Other::WroteAndIdle, true, kDeletedNotCompacted, true, 0},
        OpenElsewhere{"deleteAllWhileAnotherHasRead", Other::ReadOnceAndIdle, true, kDeletedNotCompacted, true, 0},
        OpenElsewhere{"deleteAllWhileAnotherChanges", Other::InsideBeginImmediate, true, kNothingDeleted, false, 9}),
    [](const ::testing::TestParamInfo<OpenElsewhere> &p) { return std::string(p.param.name); });

// Compacting writes its copy beside the catalogue, so a folder that cannot be written stops it
// before the main window closes.
TEST_F(UpkeepTest, ACatalogueInAReadOnlyFolderIsNotClosed) {
    const QString folder = QFileInfo(path).absolutePath();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Checks whether the permission bits are enforced at all, since root can write regardless.
    const bool respected = ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
    if (respected) {
        prompts.answer(Answer::Yes);
        w->mnuCompactDatabase_Click();
    }
    // Write access is restored before any assertion can end the test, so the temporary folder can
    // still be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!respected)
        GTEST_SKIP() << "root ignores the permission bits";
    ASSERT_TRUE(box("Database Compact Error"));
    EXPECT_EQ(box("Database Compact Error")->text,
              "The data folder " + folder + "/ cannot be written: Permission denied.");
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ui::isLoaded(w));
    EXPECT_EQ(w->recordCount(), 9);
}

TEST_F(UpkeepTest, APasswordProtectedCatalogueCompactsAndKeepsItsPassword) {
    // Gives the catalogue the password "pw"; the compacted copy must keep it.
    core::g().Db->newPassword(QString(), "pw");
    prompts.answer(Answer::Yes);
    // Queued for the password box that the start-up shows after the restart.
    prompts.answerInput(QStringLiteral("pw")); // the start-up asks again
    w->mnuCompactDatabase_Click();
    EXPECT_TRUE(box("Compact Database"));
    EXPECT_TRUE(box("Password?"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->recordCount(), 9);
    // Only the stored password lets it be changed.
    EXPECT_NO_THROW(core::g().Db->newPassword("pw", "pw2"));
}

// --- The window that runs the command -----------------------------------------------------------

// Compact, Delete all and Open Database replace the main window from one of its own menu entries.
// Run from the menu inside an event loop, as the user runs them, the old window (its menu bar,
// the menu, the action still emitting) lives until the command has returned; the progress window
// letting the event loop run once must not destroy it under the command.
TEST_F(UpkeepTest, AMenuCommandThatReplacesTheMainWindowReturnsBeforeTheOldWindowIsDestroyed) {
    // entry is a pointer to a member QAction, read from the current w each time because every case
    // replaces the window.
    struct Case {
        const char *name;
        QAction *songlist::NameList::*entry;
        std::function<void()> answers;
        long songsAfter;
    };
    // An empty file: opening it offers a repair, and after the repair the program comes back on
    // the catalogue that was open.
    const QString damaged = tmp.path() + "/bad/empty.mdb";
    testenv::writeFile(damaged, QByteArray());
    const Case cases[] = {
        {"compact", &songlist::NameList::mnuCompactDatabase, [this] { prompts.answer(Answer::Yes); }, 9},
        {"open database", &songlist::NameList::OpenDatabase, [this] { prompts.answerFile(path); }, 9},
        {"repair retry, then back on the open catalogue", &songlist::NameList::OpenDatabase,
         [&] {
             prompts.answerFile(damaged);
             prompts.answer(Answer::OK); // repair it
         },
         9},
        {"delete all", &songlist::NameList::mnuDeleteAll,
         [this] {
             prompts.answer(Answer::Yes);
             prompts.answer(Answer::Yes);
         },
         0},
    };
    // The fixture's hook is saved; each case wraps it to record whether the old window still
    // existed when the start-up showed the new one.
    const auto showNew = core::hooks().showMainWindow;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        shown = 0;
        QPointer<songlist::NameList> old = w;
        QPointer<QAction> entry = w->*c.entry;
        bool aliveAtRestart = false;
        bool aliveWhenCommandReturned = false;
        // Captures this iteration's locals by reference and calls the saved hook, so shown and w
        // still update.
        core::hooks().showMainWindow = [&] {
            aliveAtRestart = !old.isNull();
            showNew();
        };
        c.answers();
        QEventLoop loop;
        // Triggering from a zero-delay timer runs the command inside a running event loop, as a
        // menu click does. The flag is read the moment trigger() returns.
        QTimer::singleShot(0, &loop, [&] {
            entry->trigger();
            aliveWhenCommandReturned = !old.isNull();
            loop.quit();
        });
        loop.exec();
        // Restored before the checks so a failed case cannot leave the wrapper in place.
        core::hooks().showMainWindow = showNew;
        EXPECT_TRUE(aliveAtRestart) << "destroyed while the command was running";
        EXPECT_TRUE(aliveWhenCommandReturned);
        // After the unloaded forms are flushed, the old window must be destroyed.
        ui::flushUnloadedForms();
        EXPECT_FALSE(old) << "the old window is destroyed once the event loop has it back";
        expectBackOn(path, old);
        EXPECT_EQ(w->recordCount(), c.songsAfter);
    }
}

// --- Delete all ----------------------------------------------------------------------------------

TEST_F(UpkeepTest, DeleteAllAsksTwiceThenEmptiesTheSongsKeepsTheRestAndComesBack) {
    // With yes = 0 the first question is declined; with yes = 1 the second is. Either way the box
    // count is yes + 1 and no song is deleted.
    for (int yes = 0; yes < 2; ++yes) {
        prompts.clear();
        for (int i = 0; i < yes; ++i)
            prompts.answer(Answer::Yes);
        w->mnuDeleteAll_Click();
        EXPECT_EQ(prompts.asked().size(), yes + 1);
        EXPECT_EQ(ids(), allBut({}));
    }
    const auto &asked = prompts.asked();
    EXPECT_EQ(asked[0].title, QStringLiteral("Delete ALL Confirmation"));
    EXPECT_EQ(asked[0].text, QStringLiteral("This will DELETE ALL the records in your database.  This will not delete "
                                            "the actual music and will not delete your playlists.\r\n\r\nAre you SURE "
                                            "you want to delete all your song data from this database?"));
    EXPECT_EQ(asked[1].title, QStringLiteral("Are you REALLY sure?"));
    EXPECT_EQ(asked[1].text, QStringLiteral("Have to ask one more time:\r\n\r\nAre you SURE you want to WIPE OUT ALL "
                                            "YOUR DATA so you can start fresh with an empty database?"));
    // Both questions use the Information icon and make No the default.
    for (const auto &a : asked) {
        EXPECT_EQ(a.icon, Icon::Information);
        EXPECT_EQ(a.defaultButton, DefaultButton::Second);
    }

    prompts.clear();
    QPointer<songlist::NameList> old = w;
    prompts.answer(Answer::Yes);
    prompts.answer(Answer::Yes);
    w->mnuDeleteAll_Click();
    const auto *done = box("Empty and Compact Database");
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->text.startsWith("Database emptied and compacted.\r\n\r\nOld file size: "));
    expectBackOn(path, old);
    EXPECT_TRUE(ids().empty());
    // Delete all removes only songs: the 3 category links, 2 category names, 4 tracks and 1 play
    // list stay.
    EXPECT_EQ(count("tblCategoryID"), 3);
    EXPECT_EQ(count("tblCategoryDesc"), 2);
    EXPECT_EQ(count("tblPlayListDetail"), 4);
    EXPECT_EQ(count("tblPlayListHeader"), 1);

    // A new song must not inherit the category links and tracks of a deleted one.
    addSong({{"SongName", "New"}});
    auto rs = core::g().Db->openRecordset("Select RecordID from tblContacts");
    // New RecordIDs continue above 9. A new song therefore cannot take an ID that the kept links
    // and tracks still point to.
    EXPECT_GT(rs->value(0).toInt(), 9);
}

// --- Delete displayed ----------------------------------------------------------------------------

struct View {
    // source is the grid's record source; shown holds the IDs that view displays and that must be
    // deleted.
    const char *name;
    QString source;
    std::set<int> shown;
};

class DeleteDisplayedTest : public UpkeepTest, public ::testing::WithParamInterface<View> {};

// After deleting, the grid keeps its record source but shows nothing, and the link, track and
// missing-file tables keep their rows.
TEST_P(DeleteDisplayedTest, DeletesExactlyTheSongsTheGridShows) {
    const View &v = GetParam();
    view(v.source);
    ASSERT_EQ(count(), long(v.shown.size()));
    prompts.answer(Answer::Yes);
    prompts.answer(Answer::Yes);
    w->mnuDeleteDisplayed_Click();
    EXPECT_EQ(titles(), (QStringList{"Delete Confirmation", "Are you REALLY sure?", "Delete Records"}));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Records Deleted."));
    EXPECT_EQ(ids(), allBut(v.shown));
    EXPECT_EQ(w->Data1->recordSource(), v.source);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(count("tblCategoryID"), 3);
    EXPECT_EQ(count("tblPlayListDetail"), 4);
    EXPECT_EQ(count("tblOrphanFileNames"), 2);
}

// hiddenSelected shows the songs whose Selected is " " (2, 4, 5, 6, 7 and 9). The play-list view
// shows song 3 once. duplicatePreview uses a query name as the source and shows 5 and 6, keeping
// 4.
INSTANTIATE_TEST_SUITE_P(
    EveryView, DeleteDisplayedTest,
    ::testing::Values(
        View{"all", "Select * from  tblContacts Order By SongName", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        View{"find", "Select DISTINCTROW * from  tblContacts Where SongName Like \"*pie*\" Order By SongName", {1}},
        View{"filter", "Select distinctrow * from  tblContacts Where  (Genre = \"Rock\")  Order By SongName", {1, 3}},
        View{"category", "Select * from  qryContacts Where CategoryNumber = 1  Order By SongName", {2, 7}},
        View{"artist", "Select * from  tblContacts Where Artist = \"ABBA\" Order By SongName", {1, 3}},
        View{
            "hiddenSelected", "Select * from  tblContacts Where Selected < 'x'  Order By SongName", {2, 4, 5, 6, 7, 9}},
        View{"playList",
             "SELECT DISTINCTROW tblContacts.* FROM tblContacts INNER JOIN tblPlayListDetail ON tblContacts.RecordID = "
             "tblPlayListDetail.ContactRecordID  WHERE tblPlayListDetail.ListID=1  order by tblContacts!SongName",
             {3, 9}},
        View{"missingFiles",
             "Select * from tblContacts  INNER JOIN tblOrphanFileNames ON tblContacts.RecordID = "
             "tblOrphanFileNames.RecordIdOrphan  Order By SongName",
             {7, 8}},
        View{"duplicatePreview", "qryShowDuplicatesToBeDeleted", {5, 6}}),
    [](const ::testing::TestParamInfo<View> &p) { return std::string(p.param.name); });

// Sets the selection by hand as if three songs were selected. Deleting the selected view must then
// reset the count, the clause, the label, both buttons and the name box.
TEST_F(UpkeepTest, DeletingTheSelectedViewResetsTheSelection) {
    core::g().SelectedCount = 3;
    core::g().SelectedClause = " Where Selected = 'x' ";
    w->lblSelectedCount->setText("3");
    w->cmdShowSelected->show();
    w->cmdAdd->setEnabled(false);
    w->txtName->setPlainText("Apple Pie");
    view("Select * from  tblContacts Where Selected = 'x' Order By SongName");
    prompts.answer(Answer::Yes);
    prompts.answer(Answer::Yes);
    w->mnuDeleteDisplayed_Click();
    // Songs 1, 3 and 8 were the ones marked "x".
    EXPECT_EQ(ids(), allBut({1, 3, 8}));
    EXPECT_EQ(core::g().SelectedCount, 0);
    EXPECT_TRUE(core::g().SelectedClause.isEmpty());
    EXPECT_TRUE(w->lblSelectedCount->text().isEmpty());
    EXPECT_TRUE(w->cmdShowSelected->isHidden());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->txtName->toPlainText().isEmpty());
    EXPECT_TRUE(w->cmdShowArtistSongs->isHidden());
}

// One song gives "1 record", two give "2 records". Each is declined at the first and then at the
// second question, and an empty view asks nothing.
TEST_F(UpkeepTest, DeleteDisplayedNamesOneOrManyRecordsAndNoAtEitherQuestionKeepsThem) {
    struct Case {
        QString source;
        QString n, word;
    };
    for (const Case &c : {Case{"Select * from  tblContacts Where Artist = \"Zed\"", "1", "record"},
                          Case{"Select * from  tblContacts Where Artist = \"ABBA\"", "2", "records"}}) {
        view(c.source);
        for (int yes = 0; yes < 2; ++yes) {
            prompts.clear();
            for (int i = 0; i < yes; ++i)
                prompts.answer(Answer::Yes);
            w->mnuDeleteDisplayed_Click();
            ASSERT_EQ(prompts.asked().size(), yes + 1);
        }
        EXPECT_EQ(prompts.asked()[0].text,
                  "This will DELETE the " + c.n + " " + c.word +
                      " currently displayed on the Grid.  This will not delete any of the actual music files, just "
                      "their entry in this database.\r\n\r\nAre you SURE you want to delete the " +
                      c.n + " song " + c.word + " currently displayed on the Grid?");
        EXPECT_EQ(prompts.asked()[1].text, "About to DELETE " + c.n + " " + c.word +
                                               ".  Please confirm one more time:\r\n\r\nAre you SURE you want to "
                                               "DELETE every record that is currently displayed?");
        EXPECT_EQ(prompts.asked()[1].defaultButton, DefaultButton::Second);
        EXPECT_EQ(ids(), allBut({}));
    }
    prompts.clear();
    view("Select * from  tblContacts Where Artist = \"Nobody\"");
    w->mnuDeleteDisplayed_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(UpkeepTest, AFailedDeleteRollsBackEveryRowAndSaysSo) {
    // Refuses the delete of song 3 only. The view deletes 1 first, so the test proves that 1 comes
    // back when 3 fails.
    ASSERT_EQ(sqlite3_exec(core::g().Db->handle(),
                           "CREATE TRIGGER refuse BEFORE DELETE ON tblContacts WHEN old.RecordID = 3 "
                           "BEGIN SELECT RAISE(ABORT, 'kept by a rule'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    view("Select * from  tblContacts Where Artist = \"ABBA\" Order By SongName"); // 1, then 3
    prompts.answer(Answer::Yes);
    prompts.answer(Answer::Yes);
    w->mnuDeleteDisplayed_Click();
    ASSERT_TRUE(box("Record Delete Error"));
    EXPECT_EQ(box("Record Delete Error")->icon, Icon::Critical);
    EXPECT_FALSE(box("Delete Records"));
    // All nine songs stay, so the delete of 1 was undone with the failure.
    EXPECT_EQ(ids(), allBut({}));
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("MsgForm")));
}

// --- Delete duplicates ---------------------------------------------------------------------------

TEST_F(UpkeepTest, DeleteDuplicatesDeletesThePreviewsRowsKeepingOneSongOfEachGroup) {
    struct Case {
        std::function<void(songlist::NameList &)> command; // a lambda: gcc's vptr check misreads a member pointer here
        QString preview;
        std::set<int> gone; // in all, after this case
        QString question;
    };
    // Songs 4, 5 and 6 share artist, name and size; 4 and 5 also their album.
    const Case cases[] = {
        {[](songlist::NameList &n) { n.mnuDeleteDuplicatesAlbum_Click(); },
         "qryShowDuplicatesToBeDeletedAlbum",
         {5},
         "This will DELETE all 1 duplicate songs within the same album from Orvalis.  Duplicates are defined as two or "
         "more songs with the same Song Name, Artist, and Album Name.  All except one will be deleted.  This will not "
         "delete the actual music files from your computer.\r\n\r\nAre you SURE you want to delete duplicates?"},
        {[](songlist::NameList &n) { n.mnuDeleteDuplicates_Click(); },
         "qryShowDuplicatesToBeDeleted",
         {5, 6},
         "This will DELETE all 1 duplicate songs from Orvalis.  Duplicates are defined as two or more songs with the "
         "same Song Name, Artist, and File Size.  All except one will be deleted.  This will not delete the actual "
         "music files from your computer.  To see which records will be deleted, respond NO, then choose \r\n\"Show "
         "Duplicate Songs to Delete\" from the Edit menu.\r\n\r\nAre you SURE you want to delete these duplicates?"},
    };
    // The show-all source is what the grid returns to after the duplicates are deleted or when
    // none are left.
    w->ShowAllMenu_Click();
    const QString all = w->Data1->recordSource();
    std::set<int> before = allBut({});
    // The cases run in order on the same data. The album case deletes 5; the size case then
    // deletes only 6, so each message counts 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preview.toStdString());
        prompts.clear();
        c.command(*w); // No: the preview stays in the grid
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(prompts.asked()[0].text, c.question);
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Delete Confirmation"));
        EXPECT_EQ(prompts.asked()[0].defaultButton, DefaultButton::Second);
        EXPECT_EQ(w->Data1->recordSource(), c.preview);
        // The preview shows just the one row that would be deleted.
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(ids(), before);

        prompts.answer(Answer::Yes);
        c.command(*w);
        EXPECT_EQ(ids(), allBut(c.gone));
        EXPECT_EQ(prompts.lastMessage(),
                  "1 Duplicates Deleted from the Orvalis database.  This does not delete the actual music file from "
                  "your computer.  You can re-scan to put these duplicate songs back into Orvalis.");
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Duplicates Deleted"));
        EXPECT_EQ(w->Data1->recordSource(), all);
        // Carried into the next case so its declined question is checked against what this one
        // left.
        before = ids();

        prompts.clear();
        c.command(*w); // none left
        EXPECT_EQ(prompts.messageTexts(), QStringList{"No duplicate songs to delete."});
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("No duplicates"));
        EXPECT_EQ(w->Data1->recordSource(), all);
        EXPECT_EQ(ids(), before);
    }
}

// --- Open Database -------------------------------------------------------------------------------

TEST_F(UpkeepTest, OpenDatabaseCancelledChangesNothing) {
    // Cancels the file dialog.
    prompts.answerFile(std::nullopt);
    w->OpenDatabase_Click();
    ASSERT_EQ(prompts.asked().size(), 1);
    const auto &a = prompts.asked()[0];
    EXPECT_EQ(a.text, QStringLiteral("Open database file"));
    EXPECT_EQ(a.file.filter, QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"));
    EXPECT_EQ(a.file.filterIndex, 1);
    // The dialog starts in the data folder and accepts only an existing file.
    EXPECT_EQ(a.file.initialDir, core::g().DataFolder);
    EXPECT_TRUE(a.file.fileMustExist);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ui::isLoaded(w));
    EXPECT_EQ(core::g().DatabasePath, path);
}

// Even the catalogue already open is reopened through the start-up.
TEST_F(UpkeepTest, OpeningTheOpenCatalogueAgainComesBackOnIt) {
    QPointer<songlist::NameList> old = w;
    prompts.answerFile(path);
    w->OpenDatabase_Click();
    expectBackOn(path, old);
    EXPECT_EQ(w->recordCount(), 9);
}

TEST_F(UpkeepTest, OpenDatabaseInAnotherFolderMovesTheDataFolderAndWritesNoOption) {
    const QString folder = tmp.path() + "/other/";
    QDir().mkpath(folder);
    const QString other = folder + "Mine.mdb";
    // A separate catalogue holding only "Elsewhere", in another folder.
    testenv::copyEmptyCatalogue(other);
    {
        // Scoped so this connection is closed before the program opens the file.
        auto db = platform::db::Database::open(other);
        db->execute("Insert Into tblContacts (SongName) Values ('Elsewhere')");
    }
    const QStringList optionsBefore = QSettings("Orvalis", "Orvalis").allKeys();
    standIn("PlayForm");
    // These name a play list of the old catalogue; after the switch both must be empty and the
    // player unloaded.
    core::g().PlayerSelectedList = "Road";
    core::g().CurrentPlayList = "Road";
    // The view is not carried over: the new grid shows the other catalogue's single song.
    view("Select * from  tblContacts Where Artist = \"ABBA\"");
    QPointer<songlist::NameList> old = w;
    prompts.answerFile(other);
    w->OpenDatabase_Click();
    expectBackOn(other, old);
    EXPECT_EQ(core::g().DatabasePath, other);
    EXPECT_EQ(core::g().DataFolder, folder);
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("PlayForm")));
    EXPECT_TRUE(core::g().PlayerSelectedList.isEmpty());
    EXPECT_TRUE(core::g().CurrentPlayList.isEmpty());
    EXPECT_EQ(w->recordCount(), 1);
    EXPECT_EQ(w->currentText("SongName"), QStringLiteral("Elsewhere"));
    // No option key was added or removed by the switch.
    EXPECT_EQ(QSettings("Orvalis", "Orvalis").allKeys(), optionsBefore);
}

// Each file the start-up refuses shows its box, and the program comes back on the previous
// catalogue in the previous data folder.
TEST_F(UpkeepTest, AFileTheStartUpCannotOpenBringsThePreviousCatalogueBack) {
    const QString text = tmp.path() + "/bad/notes.mdb";
    testenv::writeFile(text, "These are notes.");
    const QString empty = tmp.path() + "/bad/empty.mdb";
    testenv::writeFile(empty, QByteArray());
    const QString foreign = tmp.path() + "/bad/places.sqlite";
    testenv::writeForeignDatabase(foreign);
    const QString damaged = tmp.path() + "/bad/damaged.mdb";
    testenv::writeDamagedCatalogue(damaged);
    const QString locked = tmp.path() + "/bad/locked.mdb";
    testenv::copyEmptyCatalogue(locked);
    // Gives the copy the password "pw"; the cases then cancel the box or give two wrong answers.
    platform::db::Database::open(locked)->newPassword(QString(), "pw");

    struct Case {
        QString file;
        std::function<void()> answers;
        QString title; // a box the start-up showed
    };
    const Case cases[] = {
        // None of the catalogue's tables: said so, with no repair offered.
        {text, [] {}, "Not a catalogue"},
        {empty, [] {}, "Not a catalogue"},
        {foreign, [] {}, "Not a catalogue"},
        {damaged, [this] { prompts.answer(Answer::Cancel); }, "Corrupt Database"},
        {damaged, [this] { prompts.answer(Answer::OK); }, "Error"}, // the repair finds nothing
        {locked, [this] { prompts.answerInput(std::nullopt); }, "Password?"},
        {locked,
         [this] {
             prompts.answerInput(QStringLiteral("no"));
             prompts.answerInput(QStringLiteral("nope"));
         },
         "Error"},
        // The empty catalogue that comes with the program is never opened itself: the data
        // folder's catalogue, the one a copy of it would become, is opened instead.
        {core::ShippedCatalogue::path(), [] {}, "Template not opened"},
    };
    // The empty catalogue installed beside the program.
    QDir().mkpath(QFileInfo(core::ShippedCatalogue::path()).absolutePath());
    // Installs the empty catalogue the program ships with, so the last case can choose it; its
    // bytes are compared after every case.
    testenv::copyEmptyCatalogue(core::ShippedCatalogue::path());
    const auto shippedBytes = [] {
        QFile f(core::ShippedCatalogue::path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray shipped = shippedBytes();
    ASSERT_FALSE(shipped.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE((c.file + " " + c.title).toStdString());
        prompts.clear();
        shown = 0;
        QPointer<songlist::NameList> old = w;
        prompts.answerFile(c.file);
        c.answers();
        w->OpenDatabase_Click();
        EXPECT_TRUE(box(c.title));
        expectBackOn(path, old);
        // The data folder is back where it was, with its trailing slash.
        EXPECT_EQ(core::g().DataFolder, tmp.path() + "/");
        EXPECT_EQ(w->recordCount(), 9);
    }
    // No case wrote to the shipped empty catalogue.
    EXPECT_EQ(shippedBytes(), shipped);
}

} // namespace
