// The main window's commands over a catalogue of 100,000 songs: one keystroke of the incremental
// search (in all songs and in a find view; a different text each time, on a key list read
// afresh), a find across all fields, and a mark toggle in the grid. Each is set against the same SQL through plain
// SQLite: the first matching row in the view's order, every row of the find's query, and the one-row update of the
// mark. Goals: a keystroke under 20 ms (under 50 ms in a find view), a find under 0.5 s, a toggle under 20 ms.
#include "core/AppState.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedPrompts.h"
#include "songlist/FindAllFields.h"
#include "songlist/NameList.h"
#include "songlist/SortOrders.h"

#include "BenchCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QLineEdit>

namespace {

constexpr bench::CatalogueSize kSongs{100000, 1000};

songlist::NameList *window = nullptr;
platform::ui::ScriptedPrompts *prompts = nullptr;
int songs = 0;

// Texts typed into the locate box in turn, each matching first at a different place of the view.
const QStringList kArtistPrefixes = {"Artist 1",   "Artist 2499", "Artist 4999", "Artist 35", "Artist 7",
                                     "artist 120", "Artist 3",    "Artist 888",  "Artist 42", "Artist 4210"};
// Texts that match no artist: the whole view is tried and the row stays.
const QStringList kNoMatchTexts = {"Nobody", "Zed", "Artist X", "Band 1", "Artist 1x"};

// One key of the incremental search on the Artist sort, on a key list read afresh.
void BM_KeystrokeSearch(benchmark::State &state) {
    window->setSortText(QStringLiteral("Artist"));
    bench::searchOnFreshKeys(state, *window, kArtistPrefixes,
                             [](const QString &text) { bench::typeInLocateBox(*window, text); });
}
BENCHMARK(BM_KeystrokeSearch)->Iterations(2 * kArtistPrefixes.size())->Unit(benchmark::kMillisecond);

// The recordset's FindFirst alone, without the grid following the row.
void BM_FindFirstOnly(benchmark::State &state) {
    window->setSortText(QStringLiteral("Artist"));
    bench::searchOnFreshKeys(state, *window, kArtistPrefixes, [](const QString &text) {
        window->Data1->recordset()->findFirst(QStringLiteral("Artist like \"") + text + QStringLiteral("*\""));
    });
}
BENCHMARK(BM_FindFirstOnly)->Iterations(2 * kArtistPrefixes.size())->Unit(benchmark::kMillisecond);

// The same key when nothing matches.
void BM_KeystrokeNoMatch(benchmark::State &state) {
    window->setSortText(QStringLiteral("Artist"));
    bench::searchOnFreshKeys(state, *window, kNoMatchTexts,
                             [](const QString &text) { bench::typeInLocateBox(*window, text); });
}
BENCHMARK(BM_KeystrokeNoMatch)->Iterations(2 * kNoMatchTexts.size())->Unit(benchmark::kMillisecond);

// Plain SQLite: the first row of the view's order whose artist starts with the text.
void BM_PlainSqliteFirstMatch(benchmark::State &state) {
    auto &db = *core::g().Db;
    size_t i = 0;
    for (auto _ : state) {
        const QString &text = kArtistPrefixes.at(qsizetype(i++ % size_t(kArtistPrefixes.size())));
        const QByteArray sql = (db.translate(QStringLiteral("Select RecordID from tblContacts Where Artist like \"") +
                                             text + QStringLiteral("*\" Order By Artist, SongName")) +
                                QStringLiteral(" LIMIT 1"))
                                   .toUtf8();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_PlainSqliteFirstMatch)->Unit(benchmark::kMillisecond);

// Album texts of a find view ("Album 77" is in 111 of the 9000 albums) and the artists typed in
// it, each matching first at a different place of the view.
const char *const kFindText = "Album 77";
const QStringList kFindViewPrefixes = {"Artist 1",  "Artist 24", "Artist 49", "Artist 3", "Artist 7",
                                       "artist 10", "Artist 2",  "Artist 45", "Artist 8", "Artist 4"};

// Sets up the find view of kFindText sorted by artist (untimed by the callers).
void openFindView() {
    window->ShowAllMenu_Click();
    window->setSortText(QStringLiteral("Artist"));
    prompts->answerInput(QString::fromLatin1(kFindText));
    window->FindEditMenu_Click();
}

// One key of the incremental search in a find view, on its key list read afresh (the find run
// again, untimed): its WHERE tests every field of every row, so a search that ran it again would
// cost a pass over the whole catalogue.
void BM_KeystrokeInFindView(benchmark::State &state) {
    openFindView();
    bench::searchOnFreshKeys(state, *window, kFindViewPrefixes,
                             [](const QString &text) { bench::typeInLocateBox(*window, text); });
    state.counters["rows"] = double(window->recordCount());
    window->ShowAllMenu_Click();
}
BENCHMARK(BM_KeystrokeInFindView)->Iterations(kFindViewPrefixes.size())->Unit(benchmark::kMillisecond);

// Plain SQLite: the first row of the find view, in its order, whose artist starts with the text.
void BM_PlainSqliteFirstMatchInFindView(benchmark::State &state) {
    auto &db = *core::g().Db;
    auto rs = db.openRecordset(QStringLiteral("Select * from tblContacts"));
    QStringList fields;
    for (int f = 0; f < rs->fieldCount(); ++f)
        fields << rs->fieldName(f);
    rs->close();
    const QString where = songlist::FindAllFields::whereBody(fields, QString::fromLatin1(kFindText));
    size_t i = 0;
    for (auto _ : state) {
        const QString &text = kFindViewPrefixes.at(qsizetype(i++ % size_t(kFindViewPrefixes.size())));
        const QByteArray sql = (db.translate(QStringLiteral("Select RecordID from tblContacts Where") + where +
                                             QStringLiteral(" And Artist like \"") + text +
                                             QStringLiteral("*\" Order By Artist, SongName")) +
                                QStringLiteral(" LIMIT 1"))
                                   .toUtf8();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_PlainSqliteFirstMatchInFindView)->Unit(benchmark::kMillisecond);

// Find across all fields from the all-songs view, until the result is bound to the grid.
void BM_FindAllFields(benchmark::State &state) {
    window->setSortText(QStringLiteral("Song Name"));
    long found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->ShowAllMenu_Click();
        prompts->answerInput(QStringLiteral("Album 77"));
        state.ResumeTiming();
        window->FindEditMenu_Click();
        found = window->recordCount();
    }
    state.counters["rows"] = double(found);
}
BENCHMARK(BM_FindAllFields)->Unit(benchmark::kMillisecond);

// Plain SQLite: every row of the find's query, in the view's order.
void BM_PlainSqliteFindQuery(benchmark::State &state) {
    auto &db = *core::g().Db;
    auto rs = db.openRecordset(QStringLiteral("Select * from tblContacts"));
    QStringList fields;
    for (int i = 0; i < rs->fieldCount(); ++i)
        fields << rs->fieldName(i);
    rs->close();
    const QString jet = QStringLiteral("Select DISTINCTROW * from  tblContacts Where ") +
                        songlist::FindAllFields::whereBody(fields, QStringLiteral("Album 77")) +
                        QStringLiteral(" Order By SongName, Artist");
    const QByteArray sql = db.translate(jet).toUtf8();
    long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows += sqlite3_column_int64(s, 0) > 0;
        sqlite3_finalize(s);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlainSqliteFindQuery)->Unit(benchmark::kMillisecond);

// A click in the mark column: the row change toggles the mark, stores it and steps on to
// column 1.
void BM_MarkToggle(benchmark::State &state) {
    window->ShowAllMenu_Click();
    window->setSortText(QStringLiteral("Song Name"));
    window->Data1->setAbsolutePosition(songs / 2);
    for (auto _ : state) {
        window->MarkColumnClicked = true;
        window->Table1->setCol(1);
        window->Table1->setCol(0);
    }
}
BENCHMARK(BM_MarkToggle)->Unit(benchmark::kMillisecond);

// Plain SQLite: the same one-row update of the mark.
void BM_PlainSqliteMarkUpdate(benchmark::State &state) {
    auto &db = *core::g().Db;
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = "UPDATE tblContacts SET Selected = CASE WHEN Selected = 'x' THEN ' ' ELSE 'x' END "
                           "WHERE RecordID = " +
                           QByteArray::number(songs / 2);
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
    for (auto _ : state) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_PlainSqliteMarkUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::runMainWindowBenchmarks(argc, argv, kSongs, [](bench::MainWindowSession &session) {
        window = session.window;
        prompts = session.prompts.get();
        songs = session.songs;
    });
}
