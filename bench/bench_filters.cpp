// The filter window over a catalogue of 100,000 songs: choosing a saved filter of five criteria
// in the window's list and applying it, until the grid's first rows are painted, with all songs
// shown and with one category shown. Each is set against the layer's translation of the same
// record source stepped to its last row through plain SQLite, in the same run.
// Goal: under 0.5 s, and within 1.5 times the plain SQLite figure.
#include "categories/CategoryView.h"
#include "categories/CriteriaForm.h"
#include "categories/RegisterWindows.h"
#include "core/AppState.h"
#include "core/SettingsRows.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Forms.h"
#include "songlist/NameList.h"

#include "BenchCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QListWidget>

namespace {

// The saved filter finds about one song in a thousand: fewer songs leave its view nearly empty.
constexpr bench::CatalogueSize kSongs{100000, 10000};
constexpr qint64 kCategory = 5;
const QString kFilterName = QStringLiteral("Rock of the nineties and later");
const QString kCriteria = QStringLiteral("Genre = \"Rock\" And Rating = \"****\" And Year >= \"1990\" And Artist like "
                                         "\"b*\" And SongName like \"*e*\"");

songlist::NameList *window = nullptr;

// Genres, ratings and artists spread over the generated songs (which are all "Rock", unrated,
// "Artist n"), a category holding every second song, and the saved filter.
void prepareCatalogue() {
    sqlite3 *h = core::g().Db->handle();
    const char *sql =
        "BEGIN;"
        "UPDATE tblContacts SET Genre = CASE RecordID % 4 WHEN 0 THEN 'Rock' WHEN 1 THEN 'Pop' WHEN 2 THEN 'Jazz' "
        "ELSE 'Rock' END, Rating = substr('*****', 1, RecordID % 6);"
        "UPDATE tblContacts SET Artist = 'B' || Artist WHERE RecordID % 5 = 0;"
        "UPDATE tblContacts SET SongName = SongName || ' Blue' WHERE RecordID % 7 = 0;"
        "INSERT INTO tblCategoryDesc (CategoryNumber, CategoryDesc) VALUES (5, 'Every second');"
        "INSERT INTO tblCategoryID (ID, CategoryNumber) SELECT RecordID, 5 FROM tblContacts WHERE RecordID % 2 = 0;"
        "COMMIT;";
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    core::SettingsRows::saveFilter(kFilterName, kCriteria);
    categories::registerWindows();
}

void paint() { window->Table1->viewport()->repaint(); }

// Shows the view the filter narrows: all songs, or the category.
void showView(bool category) {
    window->ShowAllMenu_Click();
    if (category)
        categories::CategoryView(*window).showCategory(kCategory, QStringLiteral("Every second"));
    bench::viewShown(*window);
}

// The window is opened untimed; the choice in its list, the apply and the paint are timed.
void BM_ChooseSavedFilterAndApply(benchmark::State &state) {
    const bool category = state.range(0) != 0;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        showView(category);
        auto *form = platform::ui::form<categories::CriteriaForm>();
        form->Form_Activate();
        const auto found = form->listFilters->findItems(kFilterName, Qt::MatchExactly);
        state.ResumeTiming();
        form->listFilters->setCurrentItem(found.first());
        form->cmdApplyCriteria_Click();
        paint();
        state.PauseTiming();
        rows = window->recordCount();
        if (platform::ui::findForm<categories::CriteriaForm>()) {
            state.SkipWithError("the filter found nothing");
            break;
        }
        platform::ui::flushUnloadedForms();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ChooseSavedFilterAndApply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Plain SQLite: the same record source, translated by the layer, stepped to its last row,
// after the same view was shown.
void BM_PlainSqliteFilterSource(benchmark::State &state) {
    const bool category = state.range(0) != 0;
    auto &db = *core::g().Db;
    const QString jet = category ? QStringLiteral("Select distinctrow * from  qryContacts Where  (") + kCriteria +
                                       QStringLiteral(")  And  CategoryNumber = 5 Order By SongName, Artist")
                                 : QStringLiteral("Select distinctrow * from  tblContacts Where  (") + kCriteria +
                                       QStringLiteral(")  Order By SongName, Artist");
    const QByteArray sql = db.translate(jet).toUtf8();
    long rows = 0;
    for (auto _ : state) {
        // The same view shown first, untimed, as before each choice of the filter: the rows it
        // read leave the caches as the filter finds them.
        state.PauseTiming();
        showView(category);
        state.ResumeTiming();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows += sqlite3_column_type(s, 0) != SQLITE_NULL;
        sqlite3_finalize(s);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlainSqliteFilterSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::runMainWindowBenchmarks(argc, argv, kSongs, [](bench::MainWindowSession &session) {
        window = session.window;
        prepareCatalogue();
        window->setSortText(QStringLiteral("Song Name"));
    });
}
