// The music import over 10,000 files in 500 folders (copies of the test fixtures, warm cache):
// the first import into an empty catalogue against the bare shell-layer read of the same files
// (goal: within 1.5 times), and a second import of the same tree, where every file is already
// catalogued (goal: at least 20,000 files per second). BM_PlainSqliteStore stores the rows of a
// first import through plain SQLite, one transaction per folder (0) or, as the import commits, the
// folders of half a second in one (1): the floor of the storing part.
#include "core/AppState.h"
#include "core/ProcessMemory.h"
#include "import/ImportHost.h"
#include "import/MusicImport.h"
#include "import/SongFields.h"
#include "platform/db/Database.h"
#include "platform/shell/ShellFolder.h"
#include "platform/ui/ScriptedPrompts.h"

#include "BenchCatalogue.h"
#include "BenchDisk.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <vector>

namespace {

// The tree has 20 top folders with 24 album folders each, so it holds (20 + 20 × 24) × 20 = 10,000
// files. Every timed loop reports this count as items, and the first import must add exactly this
// many.
constexpr int kTopFolders = 20;
constexpr int kSubFolders = 24; // 20 + 20 x 24 = 500 folders
constexpr int kFilesPerFolder = 20;
constexpr int kFiles = (kTopFolders + kTopFolders * kSubFolders) * kFilesPerFolder;

// The scratch directory is a function-level static, made on first use and removed at program exit.
// The music tree and every catalogue file live under it.
QTemporaryDir &work() {
    static QTemporaryDir dir;
    return dir;
}

// The music tree, made once.
const QString &tree() {
    // The tree is copied from the fixtures on the first call only. Later calls return the same
    // root, which ends in '/'.
    static const QString root = work().path() + QStringLiteral("/music/");
    static bool made = false;
    if (!made) {
        const QStringList fixtures = {"id3v23-utf16.mp3",  "id3v24-utf8.mp3", "flac-utf8.flac", "vorbis-utf8.ogg",
                                      "m4a-faststart.m4a", "mp4-audio.mp4",   "wma-utf16.wma",  "wav-id3-info.wav"};
        int n = 0;
        const auto fill = [&](const QString &folder) {
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
                // n runs on across folders, so the fixture cycle carries over from one folder to
                // the next. The first folder starts on fixture 0 and the second on fixture 4,
                // since 20 mod 8 is 4. Files are named by position and fixture, for example
                // "02-flac-utf8.flac".
                const QString &f = fixtures[n % fixtures.size()];
                QFile::copy(QStringLiteral(ORVALIS_TEST_DATA_DIR "/") + f,
                            folder + QStringLiteral("%1-%2").arg(i, 2, 10, QLatin1Char('0')).arg(f));
            }
        };
        // Each artist folder is filled before its album folders. Every path ends in '/'.
        for (int t = 0; t < kTopFolders; ++t) {
            const QString top = root + QStringLiteral("artist%1/").arg(t, 2, 10, QLatin1Char('0'));
            fill(top);
            for (int s = 0; s < kSubFolders; ++s)
                fill(top + QStringLiteral("album%1/").arg(s, 2, 10, QLatin1Char('0')));
        }
        made = true;
    }
    return root;
}

QStringList folders() {
    // The root comes first, then every subfolder at any depth. Each gets a trailing slash,
    // matching the form tree() returns.
    QStringList out{tree()};
    QDirIterator it(tree(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next() + QLatin1Char('/'));
    return out;
}

// A host for the import with no window. window() returns null and every other callback does
// nothing, so the import runs with no UI.
class NoWindow : public import::ImportHost {
public:
    QWidget *window() const override { return nullptr; }
    void setWindowVisible(bool) override {}
    void showAllSongs() override {}
    void showCurrentArtistButton() override {}
    void focusGrid() override {}
    void loadMusicFiles(const QString &, const QString &, bool) override {}
};

void openEmptyCatalogue(const QString &name) {
    auto &s = core::g();
    // The open Database is released before its file is removed. A fresh copy of the empty
    // catalogue is then opened at the same path.
    s.Db.reset();
    const QString path = work().path() + QLatin1Char('/') + name;
    QFile::remove(path);
    bench::copyEmptyCatalogue(path);
    s.Db = platform::db::Database::open(path);
    // This is the same value 6 that the bare read passes to nameSpace and shellColumnFields.
    s.WinMajorVersion = 6;
}

long runImport() {
    // The scripted prompts live only for this run and answer the closing message box without a
    // user. CancelScan is cleared so an earlier cancel cannot stop this import.
    platform::ui::ScriptedPrompts prompts; // answers the "Done" box
    NoWindow host;
    core::g().CancelScan = false;
    return import::LoadMusicFiles(host, tree(), QString()).added;
}

// What the shell layer delivers for every file of the tree, with nothing stored.
void BM_BareShellRead(benchmark::State &state) {
    const QStringList list = folders();
    for (auto _ : state) {
        for (const QString &folder : list) {
            auto shell = platform::shell::ShellFolder::nameSpace(folder, 6);
            for (const auto &item : shell->items()) {
                if (item.isFolder())
                    continue;
                // Detail column 1 is fetched once on its own. shellColumnFields then fetches
                // whatever columns it needs through the lambda, and both results are kept alive
                // with DoNotOptimize.
                benchmark::DoNotOptimize(shell->getDetailsOf(item, 1));
                const import::SongFields f =
                    import::shellColumnFields([&](int c) { return shell->getDetailsOf(item, c); }, 6, item.name());
                benchmark::DoNotOptimize(f);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FirstImport(benchmark::State &state) {
    tree();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round opens a new, separately named empty catalogue, so no round finds songs left
        // by the one before.
        openEmptyCatalogue(QStringLiteral("first%1.mdb").arg(round++));
        state.ResumeTiming();
        const long added = runImport();
        if (added != kFiles)
            state.SkipWithError("not every file was added");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SecondImport(benchmark::State &state) {
    // One untimed import fills the catalogue. Each timed import then walks the same tree and must
    // add nothing.
    openEmptyCatalogue(QStringLiteral("second.mdb"));
    runImport();
    for (auto _ : state) {
        if (runImport() != 0)
            state.SkipWithError("a file was added twice");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The rows a first import stores, read back once: each as its column names and values.
struct StoredRow {
    QByteArray folder;
    // Column numbers here are 1-based bind positions (c + 1), matching the ?N marks in insertSql.
    // NULL columns are stored nowhere, so they stay NULL after sqlite3_clear_bindings.
    std::vector<std::pair<int, QByteArray>> texts; // bound as text, by column
    std::vector<std::pair<int, double>> numbers;   // bound as numbers
    std::vector<std::pair<int, sqlite3_int64>> integers;
};
struct StoredRows {
    QByteArray insertSql;
    std::vector<StoredRow> rows;
};

const StoredRows &storedRows() {
    // The rows are built once, from a real import into rows.mdb. The static is returned from then
    // on.
    static StoredRows made;
    if (!made.rows.empty())
        return made;
    openEmptyCatalogue(QStringLiteral("rows.mdb"));
    runImport();
    sqlite3 *h = core::g().Db->handle();
    sqlite3_stmt *s = nullptr;
    // Ordering by RecordID replays the rows in the order the import stored them, which keeps each
    // folder's rows together for the store loop.
    sqlite3_prepare_v2(h, "SELECT * FROM tblContacts ORDER BY RecordID", -1, &s, nullptr);
    QStringList names, marks;
    int pathColumn = -1;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        if (name == QLatin1String("PathName"))
            pathColumn = c;
        names << name;
        // The ?N marks follow SELECT column order, so column c binds at position c + 1.
        marks << QStringLiteral("?%1").arg(c + 1);
    }
    made.insertSql = QStringLiteral("INSERT INTO tblContacts (%1) VALUES (%2)")
                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                         .toUtf8();
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredRow row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (names[c] == QLatin1String("RecordID"))
                continue; // the counter numbers the rows again
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: row.integers.emplace_back(c + 1, sqlite3_column_int64(s, c)); break;
            case SQLITE_FLOAT: row.numbers.emplace_back(c + 1, sqlite3_column_double(s, c)); break;
            case SQLITE_NULL: break;
            default:
                row.texts.emplace_back(c + 1, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                         sqlite3_column_bytes(s, c)));
            }
        }
        // PathName is kept per row so the store loop can tell when the folder changes.
        row.folder = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, pathColumn)));
        made.rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return made;
}

// The same rows stored through plain SQLite, one prepared statement, one transaction per folder
// or per folders of half a second: the least the catalogue's own storing can cost.
void BM_PlainSqliteStore(benchmark::State &state) {
    const StoredRows &stored = storedRows();
    const bool batched = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        openEmptyCatalogue(QStringLiteral("plain%1.mdb").arg(round++));
        state.ResumeTiming();
        sqlite3 *h = core::g().Db->handle();
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(h, stored.insertSql.constData(), -1, &insert, nullptr);
        // This points at the previous row's folder and is null before the first row.
        const QByteArray *folder = nullptr;
        QElapsedTimer age;
        for (const StoredRow &row : stored.rows) {
            if (!folder || *folder != row.folder) {
                // The first row always begins a transaction. With arg 0, every change of folder
                // commits and begins a new one. With arg 1, a change of folder commits only once
                // the open transaction is 500 ms old. For example, folders of 0.2 s each go three
                // to a transaction: the changes at 0.2 and 0.4 s pass, and the change at 0.6 s
                // commits.
                if (!folder || !batched || age.elapsed() >= 500) {
                    if (folder)
                        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
                    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
                    age.start();
                }
                folder = &row.folder;
            }
            // Clearing the bindings stops a value from the previous row staying on a column that
            // is NULL in this row.
            sqlite3_clear_bindings(insert);
            for (const auto &[c, v] : row.texts)
                sqlite3_bind_text(insert, c, v.constData(), int(v.size()), SQLITE_STATIC);
            for (const auto &[c, v] : row.numbers)
                sqlite3_bind_double(insert, c, v);
            for (const auto &[c, v] : row.integers)
                sqlite3_bind_int64(insert, c, v);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("a row was refused");
            sqlite3_reset(insert);
        }
        // The last open transaction is committed after the final row.
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The import runs are fixed at 3 iterations. The read and the second import repeat for at least 2
// s. All four use wall-clock time because the work is file and database I/O.
BENCHMARK(BM_BareShellRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FirstImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// DenseRange(0, 1) registers arg 0 (a transaction per folder) and arg 1 (half-second batches).
BENCHMARK(BM_PlainSqliteStore)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SecondImport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char **argv) {
    core::keepFreedMemory();
    // The offscreen platform is set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // If initializeBenchmarks returns false, main exits with 2 and runs nothing.
    if (!bench::initializeBenchmarks(argc, argv))
        return 2;
    // The disk holding the work directory is noted before any benchmark runs.
    bench::noteDisk("of the music and the catalogue", work().path());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::resetState();
    return 0;
}
