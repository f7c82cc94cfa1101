// The main window over a catalogue of 100,000 songs: from the start (load, show, first
// activation) to the first rows painted in the stored sort, from Refresh to the first painted rows,
// a sort change (as the sort list applies it: stored setting, new tail, refresh, last and first
// row, painted), and scrolling from the top to the bottom a page at a time. Each is set against
// the same SQL run through plain SQLite: the first page of the sorted query, and every row of it.
// Goals: the start, first rows and a sort change under 0.3 s; a page read never costs a read of
// all rows.
#include "core/AppState.h"
#include "core/SettingsRows.h"
#include "platform/db/Database.h"
#include "platform/ui/Forms.h"
#include "songlist/NameList.h"
#include "songlist/SortOrders.h"

#include "BenchCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QScrollBar>

namespace {

constexpr bench::CatalogueSize kSongs{100000, 1000};

songlist::NameList *window = nullptr;
int songs = 0;

const char *const kSorts[] = {"Song Name", "Artist", "Year", "Date Updated", "File Size", "Album Name", "Path Name"};

void paint() { window->Table1->viewport()->repaint(); }

QString sortedSource(const char *sort) {
    return QStringLiteral("Select * from  tblContacts") +
           songlist::SortOrders::lookup(QString::fromLatin1(sort)).orderBy;
}

// The main window started as the program starts it, with a stored sort, until its grid is first
// painted: load, show, first activation (which applies the stored sort and shows all songs).
void BM_StartToFirstPaint(benchmark::State &state) {
    const char *sort = kSorts[state.range(0)];
    state.SetLabel(sort);
    auto &g = core::g();
    for (auto _ : state) {
        state.PauseTiming();
        g.ReopeningDatabase = true; // closing the window must not end the program
        platform::ui::unloadForm(window);
        platform::ui::flushUnloadedForms();
        g.ReopeningDatabase = false;
        core::SettingsRows::write(QString::fromLatin1(core::SettingsRows::GridSortOrder), QString::fromLatin1(sort));
        g.ContactsTable = g.Db->openRecordset(QStringLiteral("tblContacts"), platform::db::RecordsetType::Table);
        state.ResumeTiming();
        window = platform::ui::form<songlist::NameList>();
        window->Form_Load();
        window->show();
        window->Form_Activate();
        paint();
    }
    if (window->Data1->recordSource().endsWith(songlist::SortOrders::lookup(QString::fromLatin1(sort)).orderBy))
        state.counters["stored_sort"] = 1;
}
BENCHMARK(BM_StartToFirstPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Refresh of the current view until its first rows are painted.
void BM_RefreshToFirstPaint(benchmark::State &state) {
    for (auto _ : state) {
        window->Data1->refresh();
        paint();
    }
}
BENCHMARK(BM_RefreshToFirstPaint)->Unit(benchmark::kMillisecond);

// A sort chosen in the sort list, until the first rows of the new order are painted.
void BM_SortChange(benchmark::State &state) {
    const char *sort = kSorts[state.range(0)];
    state.SetLabel(sort);
    for (auto _ : state) {
        window->setSortText(QString::fromLatin1(sort));
        paint();
    }
}
BENCHMARK(BM_SortChange)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Page Down from the first row to the last, each page painted.
void BM_ScrollTopToBottomByPages(benchmark::State &state) {
    window->setSortText(QStringLiteral("Song Name"));
    bench::viewShown(*window);
    QScrollBar *bar = window->Table1->verticalScrollBar();
    const int page = std::max(1, window->Table1->visibleRows() - 1);
    long pages = 0;
    for (auto _ : state) {
        bar->setValue(0);
        paint();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + page);
            paint();
            ++pages;
        }
    }
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["per_page_us"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollTopToBottomByPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// One page deep in the middle of a fresh recordset: must not cost a read of every row. The
// grid follows the data control there, as until the rest of the list is read it has no rows
// that far for its scroll bar to reach.
void BM_PageInTheMiddle(benchmark::State &state) {
    for (auto _ : state) {
        window->Data1->refresh();
        window->Data1->setAbsolutePosition(songs / 2);
        paint();
    }
}
BENCHMARK(BM_PageInTheMiddle)->Unit(benchmark::kMillisecond);

// The database layer alone: opening the dynaset of the view (its keys in order) and its count.
void BM_OpenDynasetOnly(benchmark::State &state) {
    const char *sort = kSorts[state.range(0)];
    state.SetLabel(sort);
    auto &db = *core::g().Db;
    for (auto _ : state) {
        auto rs = db.openRecordset(sortedSource(sort));
        benchmark::DoNotOptimize(rs->recordCount());
    }
}
BENCHMARK(BM_OpenDynasetOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Reading one page of rows on demand (34 rows of the 28 columns), without painting.
void BM_ReadOnePage(benchmark::State &state) {
    auto *rs = window->Data1->recordset();
    long start = 0;
    for (auto _ : state) {
        for (long r = start; r < start + 34; ++r)
            for (int c = 0; c < 28; ++c)
                benchmark::DoNotOptimize(rs->valueAt(r, c));
        start = (start + 997) % (songs - 40);
    }
}
BENCHMARK(BM_ReadOnePage)->Unit(benchmark::kMicrosecond);

// Painting a page whose rows are already read.
void BM_PaintOnly(benchmark::State &state) {
    for (auto _ : state)
        paint();
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMicrosecond);

// The same SQL through plain SQLite: the first page (40 rows) of the sorted query.
void BM_PlainSqliteFirstPage(benchmark::State &state) {
    const char *sort = kSorts[state.range(0)];
    state.SetLabel(sort);
    auto &db = *core::g().Db;
    const QByteArray sql = db.translate(sortedSource(sort)).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        for (int i = 0; i < 40 && sqlite3_step(s) == SQLITE_ROW; ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_PlainSqliteFirstPage)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Plain SQLite reading only the keys of every row in the sorted order: the least any recordset
// that knows its exact count and every row's place must do when it opens.
void BM_PlainSqliteAllKeys(benchmark::State &state) {
    const char *sort = kSorts[state.range(0)];
    state.SetLabel(sort);
    auto &db = *core::g().Db;
    QString sql = db.translate(sortedSource(sort));
    sql.replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT RecordID"), Qt::CaseInsensitive);
    const QByteArray utf8 = sql.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), utf8.constData(), -1, &s, nullptr);
        long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            n += sqlite3_column_int64(s, 0) > 0;
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_PlainSqliteAllKeys)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Plain SQLite reading every row of the sorted query once (what scrolling to the end shows).
void BM_PlainSqliteAllRows(benchmark::State &state) {
    auto &db = *core::g().Db;
    const QByteArray sql = db.translate(sortedSource("Song Name")).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 28; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_PlainSqliteAllRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::runMainWindowBenchmarks(argc, argv, kSongs, [](bench::MainWindowSession &session) {
        window = session.window;
        songs = session.songs;
    });
}
