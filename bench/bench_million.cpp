// The main window over a catalogue of 1,000,000 songs: from the start of a fresh process to the
// first painted grid, the first screen of each of the 23 sorts, the start and three sorts until
// the grid holds each whole list with the longest time input waited meanwhile, the incremental
// search's keystroke (from the top of a whole list, and typed right after a sort change) and the
// recordset's FindFirst for a different text each time on a key list read afresh (among the
// texts the worst: a common prefix whose first match lies past the rows tried one by one, a
// prefix near the end, no match at all), and the peak memory of a fresh process after its start,
// once its list is whole, and after all those sorts and the worst finds and keystrokes. Each is
// set against plain SQLite in the same run: the first page of the same sorted query (also in a
// fresh process), every key of it, the first matching row in the view's order, and the peak
// memory of a process reading the same pages and key lists. The keystroke is also set against
// Qt's own table view drawing the page it lands on.
// Goals at 1,000,000 songs: the first paint < 150 ms after the start and < 100 ms after a sort;
// no input waits more than 50 ms while the rest of a list is read, and the list is whole within
// 1.5 s; each text sort (Album Name, Artist, Composer, Genre, Rating, Song Name, Year) < 0.5 s
// and each other sort < 0.2 s; a keystroke and a FindFirst < 30 ms on a whole list, and right
// after a sort change no longer than the rows it needs take to read; peak memory < 120 MB after
// the start and once the list is whole, and < 160 MB after everything.
//
// The catalogue is built once and kept between runs in $XDG_CACHE_HOME/orvalis-bench (or
// ~/.cache/orvalis-bench), named after its size and the schema it was built from, so a changed
// schema makes a new one. Building it takes a few minutes. --songs=N times another size.
#include "core/AppState.h"
#include "core/SettingsRows.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Forms.h"
#include "songlist/NameList.h"
#include "songlist/SortOrders.h"

#include "BenchCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

int songs = 1000000; // --songs=N

QString catalogue; // the cached catalogue
QString selfPath;  // this program, started again for the fresh-process timings
songlist::NameList *window = nullptr;

const QStringList kTextSorts = {"Album Name", "Artist", "Composer", "Genre", "Rating", "Song Name", "Year"};

// The searches: the sort shown and the texts typed in turn, as users type them, each first
// matching at another place of the view. The leading `worst` texts are the searches at their
// worst: "Artist 1" first matches at row 200 (past the rows tried one by one) and 222,200 rows
// match it; "Artist 4999", "Song 99999" and "2019" lie near the end; "Nobody" matches nothing,
// so the whole view is tried.
struct Search {
    const char *sort;
    const char *field;
    int worst;
    QStringList texts;
};
const Search kSearches[] = {
    {"Artist",
     "Artist",
     3,
     {"Artist 1", "Artist 4999", "Nobody", "Artist 2", "artist 37", "Artist 250", "Artist 4", "Artist 777",
      "Artist 3141", "Artist 9", "Artist 12", "Artist 600"}},
    {"Song Name",
     "SongName",
     1,
     {"Song 99999", "Song 1", "Song 5", "song 42", "Song 250", "Song 777", "Song 31415", "Song 8", "Song 600",
      "Song 123", "Song 9999", "Song 3"}},
    {"Year", "Year", 1, {"2019", "1950", "1987", "196", "1999", "20", "1974", "1963", "2001", "1955", "1990", "19"}},
};

// ------------------------------------------------------------------- the cached catalogue

// The schema of the empty catalogue, as a short name: a catalogue built from another schema is
// not reused.
QString schemaKey() {
    sqlite3 *h = nullptr;
    sqlite3_open_v2(ORVALIS_EMPTY_CATALOGUE, &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    QByteArray all;
    sqlite3_prepare_v2(h, "SELECT type, name, coalesce(sql, '') FROM sqlite_master ORDER BY type, name", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c)
            all += reinterpret_cast<const char *>(sqlite3_column_text(s, c)) + QByteArray(";");
    sqlite3_finalize(s);
    sqlite3_close(h);
    return QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex().left(12));
}

QString cacheFolder() {
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : QString::fromLocal8Bit(xdg);
    return base + QStringLiteral("/orvalis-bench");
}

// Builds the catalogue when it is missing: the songs go in without the indexes, which are made
// after (one sorted build each instead of a million scattered inserts), then the file is renamed
// into place, so a build cut short is never taken for a finished one.
QString cachedCatalogue() {
    QDir().mkpath(cacheFolder());
    const QString path = cacheFolder() + QStringLiteral("/%1-songs-").arg(songs) + schemaKey() + QStringLiteral(".mdb");
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    for (const QString &f : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
        QFile::remove(f);
    std::fprintf(stderr, "Building %s (a few minutes, once)...\n", qPrintable(path));
    bench::copyEmptyCatalogue(building);
    {
        auto db = platform::db::Database::open(building);
        sqlite3 *h = db->handle();
        QStringList names, creates;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                           "AND tbl_name = 'tblContacts'",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            creates << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        }
        sqlite3_finalize(s);
        for (const QString &n : names)
            sqlite3_exec(h, ("DROP INDEX \"" + n + "\"").toUtf8().constData(), nullptr, nullptr, nullptr);
        bench::fillSongs(*db, songs);
        for (const QString &c : creates)
            sqlite3_exec(h, c.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        db->close();
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    QFile::rename(building, path);
    return path;
}

// ------------------------------------------------------------------- helpers

// The highest resident size of this process so far, in MB.
double peakMegabytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString sortName(int i) { return songlist::SortOrders::all().at(i).name; }

QString sortedSource(const QString &sort) {
    return QStringLiteral("Select * from  tblContacts") + songlist::SortOrders::lookup(sort).orderBy;
}

void paint() { window->Table1->viewport()->repaint(); }

// What a user meets after a view opens: the event loop runs as it does between inputs, and a
// timer of 1 ms stands for input arriving at any moment. Gives the longest time the window left
// it waiting (the longest gap between two of its ticks, the first counted from the call) and the
// time until the grid holds every row, both in ms.
struct Answering {
    double longestWait = 0;
    double whole = 0;
};
Answering untilListWhole() {
    QElapsedTimer since;
    since.start();
    qint64 last = 0, longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (bench::listWhole(*window))
            loop.quit();
    });
    tick.start();
    loop.exec();
    // A last read may end between two ticks: the wait before the tick that saw the list whole
    // is counted above.
    return {double(longest) / 1e6, double(since.nsecsElapsed()) / 1e6};
}

// The criteria of the incremental search for a text typed in a search's field.
QString findCriteria(const Search &search, const QString &text) {
    return QString::fromLatin1(search.field) + QStringLiteral(" like \"") + text + QStringLiteral("*\"");
}

// The first `rows` rows of a sorted query through plain SQLite, reading a text of each.
void plainFirstPage(platform::db::Database &db, const QString &sort, int rows = 40) {
    const QByteArray sql = db.translate(sortedSource(sort)).toUtf8();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
    for (int i = 0; i < rows && sqlite3_step(s) == SQLITE_ROW; ++i)
        benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
}

// Every key of a sorted query through plain SQLite, kept in one list.
std::vector<qint64> plainAllKeys(platform::db::Database &db, const QString &sort) {
    QString sql = db.translate(sortedSource(sort));
    sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT RecordID"), Qt::CaseInsensitive);
    const QByteArray utf8 = sql.toUtf8();
    std::vector<qint64> keys;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db.handle(), utf8.constData(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return keys;
}

// The first row of a sort's order whose field starts with the text, through plain SQLite.
qint64 plainFirstMatch(platform::db::Database &db, const Search &search, const QString &text) {
    const QString jet = QStringLiteral("Select RecordID from tblContacts Where %1 like \"%2*\"")
                            .arg(QString::fromLatin1(search.field), text) +
                        songlist::SortOrders::lookup(QString::fromLatin1(search.sort)).orderBy;
    const QByteArray sql = (db.translate(jet) + QStringLiteral(" LIMIT 1")).toUtf8();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
    qint64 id = 0;
    if (sqlite3_step(s) == SQLITE_ROW)
        id = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return id;
}

// Runs this program again in one of its child modes; gives its wall time in seconds and the
// numbers it printed.
double runChild(const QStringList &args, QList<double> *printed) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child uses this run's catalogue, whatever the build has made since.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVALIS_BENCH_CATALOGUE"), catalogue);
    env.insert(QStringLiteral("ORVALIS_BENCH_SPAWNED_NS"),
               QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count()));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(selfPath, args);
    p.waitForFinished(-1);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (printed)
        for (const QByteArray &w : p.readAllStandardOutput().split(' '))
            if (!w.trimmed().isEmpty())
                printed->append(w.trimmed().toDouble());
    return seconds;
}

// ------------------------------------------------------------------- child modes

// The program's start in this fresh process, until its grid is painted; prints the peak memory.
int childFirstPaint() {
    bench::MainWindowSession session(catalogue);
    window = session.window;
    paint();
    std::printf("%.1f", peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// Milliseconds from this process's spawn, as the parent gave its clock then; from now when it
// gave none.
double msSinceSpawn() {
    using namespace std::chrono;
    static const qint64 spawned = [] {
        bool ok = false;
        const qint64 given = qEnvironmentVariable("ORVALIS_BENCH_SPAWNED_NS").toLongLong(&ok);
        return ok ? given : qint64(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    }();
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() - spawned) / 1e6;
}

// What a user does after the start, each until the window holds its whole list: three sorts
// chosen in the sort list, two filters (one most songs pass, one few pass, as the filter window
// sets them) and a Refresh.
struct ViewChange {
    const char *name;
    std::function<void()> act;
};
void filterBy(const char *criteria) {
    window->Data1->setRecordSource(QStringLiteral("Select distinctrow * from  tblContacts Where (%1) Order By SongName")
                                       .arg(QString::fromLatin1(criteria)));
    window->Data1->refresh();
}
const ViewChange kViewChanges[] = {
    {"Artist", [] { window->setSortText(QStringLiteral("Artist")); }},
    {"Year", [] { window->setSortText(QStringLiteral("Year")); }},
    {"FileSize", [] { window->setSortText(QStringLiteral("File Size")); }},
    {"FilterMost", [] { filterBy("Year > '1955'"); }},
    {"FilterFew", [] { filterBy("Year = '1987'"); }},
    {"Refresh", [] { window->Data1->refresh(); }},
};

// The start in this fresh process and each change of view after it, until the window holds its
// whole list: prints the first paint (from the spawn), the longest wait and the list whole
// (from the first paint), the peak memory once the list is whole, then per change its first
// screen (from the change), its longest wait and its list whole (from the first screen), and the
// peak memory at the end.
int childAnswers() {
    msSinceSpawn();
    bench::MainWindowSession session(catalogue);
    window = session.window;
    paint();
    const double firstPaint = msSinceSpawn();
    const Answering start = untilListWhole();
    std::printf("%.1f %.1f %.1f %.1f", firstPaint, start.longestWait, start.whole, peakMegabytes());
    for (const ViewChange &change : kViewChanges) {
        QElapsedTimer t;
        t.start();
        change.act();
        paint();
        const double firstScreen = double(t.nsecsElapsed()) / 1e6;
        const Answering after = untilListWhole();
        std::printf(" %.1f %.1f %.1f", firstScreen, after.longestWait, after.whole);
    }
    std::printf(" %.1f", peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// Plain SQLite in this fresh process: the first page of the stored sort.
int childPlainFirstPage(const QString &sort) {
    auto db = platform::db::Database::open(catalogue);
    plainFirstPage(*db, sort);
    std::printf("%.1f", peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// The start, then every sort, and every find and keystroke of the searches at their worst;
// prints the peak memory after the start and after everything.
int childMemoryWalk() {
    bench::MainWindowSession session(catalogue);
    window = session.window;
    paint();
    const double afterStart = peakMegabytes();
    for (int i = 0; i < songlist::SortOrders::all().size(); ++i) {
        window->setSortText(sortName(i));
        paint();
    }
    for (const Search &search : kSearches) {
        window->setSortText(QString::fromLatin1(search.sort));
        for (const QString &text : search.texts.first(search.worst)) {
            window->Data1->recordset()->findFirst(findCriteria(search, text));
            for (int n = 1; n <= text.size(); ++n) {
                window->txtLocate->setText(text.left(n));
                window->txtLocate_Change();
                paint();
            }
        }
    }
    std::printf("%.1f %.1f", afterStart, peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// Plain SQLite doing the same reads: each sort's first page and whole key list, each search's
// first match.
int childPlainMemoryWalk() {
    auto db = platform::db::Database::open(catalogue);
    plainFirstPage(*db, QStringLiteral("Song Name"));
    const double afterStart = peakMegabytes();
    for (int i = 0; i < songlist::SortOrders::all().size(); ++i) {
        plainFirstPage(*db, sortName(i));
        benchmark::DoNotOptimize(plainAllKeys(*db, sortName(i)).size());
    }
    for (const Search &search : kSearches)
        for (const QString &text : search.texts.first(search.worst))
            benchmark::DoNotOptimize(plainFirstMatch(*db, search, text));
    std::printf("%.1f %.1f", afterStart, peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// ------------------------------------------------------------------- timings

const char *const kStartSorts[] = {"Song Name", "Artist", "Year", "File Size"};

// From starting a fresh process to its first painted grid, with a stored sort.
void BM_StartToFirstPaint(benchmark::State &state) {
    const QString sort = QString::fromLatin1(kStartSorts[state.range(0)]);
    state.SetLabel(sort.toStdString());
    core::SettingsRows::write(QString::fromLatin1(core::SettingsRows::GridSortOrder), sort);
    QList<double> mb;
    for (auto _ : state) {
        mb.clear();
        state.SetIterationTime(runChild({QStringLiteral("--first-paint")}, &mb));
    }
    state.counters["peak_MB"] = mb.value(0);
}
BENCHMARK(BM_StartToFirstPaint)->DenseRange(0, 3)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The start of a fresh process and six changes of view after it (three sorts, two filters, a
// Refresh), until the window holds each whole list, with the longest time the window left input
// waiting meanwhile (the time is the process's own).
void BM_StartAndSortsUntilAnswering(benchmark::State &state) {
    core::SettingsRows::write(QString::fromLatin1(core::SettingsRows::GridSortOrder), QStringLiteral("Song Name"));
    QList<double> v;
    for (auto _ : state) {
        v.clear();
        state.SetIterationTime(runChild({QStringLiteral("--answers")}, &v));
    }
    if (v.size() < 5 + 3 * int(std::size(kViewChanges)))
        return state.SkipWithError("the child printed too little");
    state.counters["first_paint_ms"] = v[0];
    state.counters["start_wait_ms"] = v[1];
    state.counters["start_whole_ms"] = v[2];
    state.counters["whole_peak_MB"] = v[3];
    for (int i = 0; i < int(std::size(kViewChanges)); ++i) {
        const std::string name = kViewChanges[i].name;
        state.counters[name + "_screen_ms"] = v[4 + 3 * i];
        state.counters[name + "_wait_ms"] = v[5 + 3 * i];
        state.counters[name + "_whole_ms"] = v[6 + 3 * i];
    }
    state.counters["end_peak_MB"] = v.last();
}
BENCHMARK(BM_StartAndSortsUntilAnswering)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Plain SQLite from starting a fresh process to the first page of the same sort.
void BM_PlainSqliteStartFirstPage(benchmark::State &state) {
    const QString sort = QString::fromLatin1(kStartSorts[state.range(0)]);
    state.SetLabel(sort.toStdString());
    QList<double> mb;
    for (auto _ : state) {
        mb.clear();
        state.SetIterationTime(runChild({QStringLiteral("--plain-first-page"), sort}, &mb));
    }
    state.counters["peak_MB"] = mb.value(0);
}
BENCHMARK(BM_PlainSqliteStartFirstPage)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A sort chosen in the sort list, until the first rows of the new order are painted. Between
// two choices (untimed) the window reads the whole list as it does while the user looks at it.
void BM_SortFirstScreen(benchmark::State &state) {
    const QString sort = sortName(int(state.range(0)));
    state.SetLabel((sort + (kTextSorts.contains(sort) ? QStringLiteral(" (text)") : QString())).toStdString());
    for (auto _ : state) {
        window->setSortText(sort);
        paint();
        state.PauseTiming();
        untilListWhole();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortFirstScreen)->DenseRange(0, 22)->Unit(benchmark::kMillisecond);

// Plain SQLite: the first page (40 rows) of the same sorted query.
void BM_PlainSqliteFirstPage(benchmark::State &state) {
    const QString sort = sortName(int(state.range(0)));
    state.SetLabel(sort.toStdString());
    for (auto _ : state)
        plainFirstPage(*core::g().Db, sort);
}
BENCHMARK(BM_PlainSqliteFirstPage)->DenseRange(0, 22)->Unit(benchmark::kMillisecond);

// Plain SQLite: every key of the same sorted query, in order.
void BM_PlainSqliteAllKeys(benchmark::State &state) {
    const QString sort = sortName(int(state.range(0)));
    state.SetLabel(sort.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainAllKeys(*core::g().Db, sort).size());
}
BENCHMARK(BM_PlainSqliteAllKeys)->DenseRange(0, 22)->Unit(benchmark::kMillisecond);

// Each sort's searches run once per text (every list holds as many), each on a key list read
// afresh.
void perText(benchmark::internal::Benchmark *b) {
    b->DenseRange(0, int(std::size(kSearches)) - 1)->Iterations(kSearches[0].texts.size());
}

// One keystroke of the incremental search from the top of the view: the box holds the whole
// text, its change searches and the grid follows and paints the found row.
void BM_Keystroke(benchmark::State &state) {
    const Search &search = kSearches[state.range(0)];
    state.SetLabel(search.sort);
    window->setSortText(QString::fromLatin1(search.sort));
    bench::searchOnFreshKeys(
        state, *window, search.texts,
        [](const QString &text) {
            bench::typeInLocateBox(*window, text);
            paint();
        },
        paint);
}
BENCHMARK(BM_Keystroke)->Apply(perText)->Unit(benchmark::kMillisecond);

// A keystroke typed right after a sort change: the new order's first screen painted, then the
// text typed before any idle moment, until the grid paints the found row. Each iteration picks
// the search's sort afresh from another sort.
void BM_KeystrokeAfterSortChange(benchmark::State &state) {
    const Search &search = kSearches[state.range(0)];
    state.SetLabel(search.sort);
    size_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = search.texts.at(qsizetype(i++ % size_t(search.texts.size())));
        window->setSortText(QStringLiteral("File Size"));
        paint();
        untilListWhole();
        window->setSortText(QString::fromLatin1(search.sort));
        paint();
        QElapsedTimer t;
        state.ResumeTiming();
        t.start();
        bench::typeInLocateBox(*window, text);
        paint();
        worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_KeystrokeAfterSortChange)->Apply(perText)->Unit(benchmark::kMillisecond);

// Qt's own table view painting the page a keystroke of BM_Keystroke shows: the same texts in
// the same cells (the view's size, font, columns and widths copied from the grid), a different
// page each time. A keystroke that lands on a page of new texts must at least draw them; this
// is that floor, without the find, the rows' read or the row-change handlers.
void BM_QtViewPaintsTheFoundPage(benchmark::State &state) {
    const Search &search = kSearches[state.range(0)];
    state.SetLabel(search.sort);
    window->setSortText(QString::fromLatin1(search.sort));
    auto *grid = window->Table1;
    QStandardItemModel model(0, grid->model()->columnCount());
    QTableView view;
    view.setFont(grid->font());
    view.setModel(&model);
    view.resize(grid->size());
    view.verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    view.verticalHeader()->setFixedWidth(grid->verticalHeader()->width());
    view.horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
    view.show();
    QCoreApplication::processEvents();
    size_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = search.texts.at(qsizetype(i++ % size_t(search.texts.size())));
        window->Data1->refresh();
        window->Data1->moveFirst();
        paint();
        bench::typeInLocateBox(*window, text);
        paint();
        // The rows the grid shows now, every column as it draws them.
        model.removeRows(0, model.rowCount());
        const int first = std::max(0, grid->rowAt(0));
        const int last = grid->rowAt(grid->viewport()->height() - 1);
        const int end = last < 0 ? grid->model()->rowCount() - 1 : last;
        for (int r = first; r <= end; ++r) {
            QList<QStandardItem *> cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << new QStandardItem(grid->model()->index(r, c).data().toString());
            model.appendRow(cells);
        }
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            view.setColumnWidth(c, grid->columnWidth(c));
        QCoreApplication::processEvents(); // the view lays out its new rows, as the grid has
        QElapsedTimer t;
        state.ResumeTiming();
        t.start();
        view.viewport()->repaint();
        worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_QtViewPaintsTheFoundPage)->Apply(perText)->Unit(benchmark::kMillisecond);

// The recordset's FindFirst alone, from the top of the view.
void BM_FindFirst(benchmark::State &state) {
    const Search &search = kSearches[state.range(0)];
    state.SetLabel(search.sort);
    window->setSortText(QString::fromLatin1(search.sort));
    bench::searchOnFreshKeys(state, *window, search.texts, [&search](const QString &text) {
        window->Data1->recordset()->findFirst(findCriteria(search, text));
    });
}
BENCHMARK(BM_FindFirst)->Apply(perText)->Unit(benchmark::kMillisecond);

// Plain SQLite: the first row of the view's order matching the same texts in turn.
void BM_PlainSqliteFirstMatch(benchmark::State &state) {
    const Search &search = kSearches[state.range(0)];
    state.SetLabel(search.sort);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plainFirstMatch(*core::g().Db, search, search.texts.at(qsizetype(i++ % size_t(search.texts.size())))));
}
BENCHMARK(BM_PlainSqliteFirstMatch)->Apply(perText)->Unit(benchmark::kMillisecond);

// Peak memory of a fresh process after its start and after all sorts, finds and keystrokes (the
// time is the whole walk's).
void BM_PeakMemory(benchmark::State &state) {
    core::SettingsRows::write(QString::fromLatin1(core::SettingsRows::GridSortOrder), QStringLiteral("Song Name"));
    QList<double> mb;
    for (auto _ : state) {
        mb.clear();
        state.SetIterationTime(runChild({QStringLiteral("--memory-walk")}, &mb));
    }
    state.counters["start_MB"] = mb.value(0);
    state.counters["end_MB"] = mb.value(1);
}
BENCHMARK(BM_PeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Plain SQLite doing the same reads in a fresh process.
void BM_PlainSqlitePeakMemory(benchmark::State &state) {
    QList<double> mb;
    for (auto _ : state) {
        mb.clear();
        state.SetIterationTime(runChild({QStringLiteral("--plain-memory-walk")}, &mb));
    }
    state.counters["start_MB"] = mb.value(0);
    state.counters["end_MB"] = mb.value(1);
}
BENCHMARK(BM_PlainSqlitePeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    selfPath = QString::fromLocal8Bit(argv[0]);
    songs = bench::takeSongsOption(argc, argv, {1000000, 1000});
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir config;
    bench::prepareOffscreen(config);
    QApplication app(argc, argv);
    bench::nameBenchApplication();
    selfPath = QCoreApplication::applicationFilePath();
    const QByteArray given = qgetenv("ORVALIS_BENCH_CATALOGUE");
    catalogue = given.isEmpty() ? cachedCatalogue() : QString::fromLocal8Bit(given);
    if (mode == QLatin1String("--first-paint"))
        return childFirstPaint();
    if (mode == QLatin1String("--answers"))
        return childAnswers();
    if (mode == QLatin1String("--plain-first-page"))
        return childPlainFirstPage(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("--memory-walk"))
        return childMemoryWalk();
    if (mode == QLatin1String("--plain-memory-walk"))
        return childPlainMemoryWalk();
    {
        bench::MainWindowSession session(catalogue);
        window = session.window;
        if (!bench::initializeBenchmarks(argc, argv))
            return 2;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
