// The play-list window over a catalogue of 1,000 songs and one list of 10,000 tracks: opening the
// window on the list (combo, track lines), saving the order after a drag of the whole list
// reversed, and adding all 1,000 displayed songs to a list. Baselines in the same run: the track
// SELECT stepped in plain SQLite filling a QListWidget; the list's rows read and matched to the
// lines, then the same UPDATEs by rowid (the date stored as its text) in one plain transaction;
// prepared INSERTs in one plain transaction.
// Goals: opening under 0.3 s, the drag pass under 0.1 s, add all under 0.1 s.
//
// Playing a list of 10,000 tracks whose files exist: Play All Songs from the press until the
// player is shown (the rows read, a stat per file, the temporary list written, the player filled),
// against the same SELECT stepped in plain SQLite, a stat per file and the same lines written.
// Goal: under 0.3 s. One song appended from the grid's pop-up to a list of 10,000 tracks (the
// confirmation's pause excluded), against one plain prepared INSERT. Goal: under 20 ms.
#include "core/AppState.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DragListWidget.h"
#include "platform/ui/Forms.h"
#include "player/ConfirmationFlash.h"
#include "player/PlayCommands.h"
#include "player/PlayForm.h"
#include "player/PlayListStore.h"
#include "player/frmPlayList.h"
#include "songlist/NameList.h"

#include "BenchCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QSaveFile>

namespace {

// One thousand songs for the catalogue; the second member of CatalogueSize is passed as it stands.
constexpr bench::CatalogueSize kSongs{1000, 1};
// The track count of both large lists. The checks below compare against it, and single appends are
// numbered just above it.
constexpr int kTracks = 10000;
// The list IDs are 0 until main's setup callback sets them from newList. Every benchmark reads
// them afterwards.
long bigList = 0;
long addList = 0;
long playList = 0;

// Inserts a header row, then takes the highest ListID as the new list's ID. This relies on the
// inserted header having the largest ID, so the lists made in main get increasing IDs.
long newList(const QString &name) {
    auto &db = *core::g().Db;
    db.execute(QStringLiteral("Insert Into tblPlayListHeader (ListName) Values (?)"), {name});
    auto rs = db.openRecordset(QStringLiteral("select Max(ListID) from tblPlayListHeader"));
    return long(rs->value(0).toLongLong());
}

// Writes kTracks detail rows numbered 1 to kTracks in one transaction, so the 10,000 inserts
// commit once. Titles run "Track 1", "Track 2" and so on. The artist is always "Artist". The file
// comes from path(i) when a path function is given, or else a fixed path.
void fillTracks(long list, const std::function<QByteArray(int)> &path = {}) {
    sqlite3 *h = core::g().Db->handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblPlayListDetail (ListID, ListTrackID, SongTitle, ArtistName, FileName) "
                       "VALUES (?, ?, ?, ?, ?)",
                       -1, &s, nullptr);
    for (int i = 1; i <= kTracks; ++i) {
        const QByteArray title = QStringLiteral("Track %1").arg(i).toUtf8();
        sqlite3_bind_int64(s, 1, list);
        sqlite3_bind_int64(s, 2, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because title and file are rebuilt each
        // turn. The literal artist can stay SQLITE_STATIC.
        sqlite3_bind_text(s, 3, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, "Artist", -1, SQLITE_STATIC);
        const QByteArray file = path ? path(i) : QByteArray("/music/x.mp3");
        sqlite3_bind_text(s, 5, file.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_OpenWindowOn10000Tracks(benchmark::State &state) {
    // The window opens on the list named here, so each pass loads the 10,000-track list.
    core::g().CurrentPlayList = QStringLiteral("Big");
    for (auto _ : state) {
        auto *w = platform::ui::form<player::frmPlayList>();
        benchmark::DoNotOptimize(w->lbDetail->count());
        // Only building the window and counting its lines is timed. The check, the close and the
        // flush of unloaded forms run paused, so each pass builds a fresh window.
        state.PauseTiming();
        // "Fewer than" rather than "not equal" lets the window hold lines beyond the tracks, such
        // as a trailing empty one.
        if (w->lbDetail->count() < kTracks)
            state.SkipWithError("the window did not show the list's tracks");
        w->close();
        platform::ui::flushUnloadedForms();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowOn10000Tracks)->Unit(benchmark::kMillisecond);

// The same SELECT the window needs, stepped by hand into a bare QListWidget, as the floor for the
// opening time.
void BM_PlainSqliteTrackLines(benchmark::State &state) {
    sqlite3 *h = core::g().Db->handle();
    for (auto _ : state) {
        QListWidget list;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT SongTitle, ArtistName, ListTrackID FROM tblPlayListDetail WHERE ListID=? "
                           "ORDER BY ListTrackID",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, bigList);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            // The " <> artist" suffix is added only when the artist column has bytes. An empty
            // artist leaves the title alone.
            if (sqlite3_column_bytes(s, 1) > 0)
                text += QStringLiteral(" <> ") +
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
            auto *item = new QListWidgetItem(text);
            // The track number rides on each item under Qt::UserRole.
            item->setData(Qt::UserRole, qlonglong(sqlite3_column_int64(s, 2)));
            list.addItem(item);
        }
        sqlite3_finalize(s);
        // A trailing empty line, so this list holds kTracks + 1 items.
        list.addItem(QString());
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_PlainSqliteTrackLines)->Unit(benchmark::kMillisecond);

// The whole list reversed, as a long series of drags would leave it.
QList<player::TrackLine> reversedLines(bool &flip) {
    // Lines carry only track numbers, with empty texts. When flip is false the numbers run 10000
    // down to 1; when true they run 1 up to 10000. Each call toggles flip, so passes alternate
    // between the two orders.
    QList<player::TrackLine> lines;
    for (int i = 0; i < kTracks; ++i)
        lines.append({flip ? long(i + 1) : long(kTracks - i), QString()});
    flip = !flip;
    return lines;
}

void BM_DragPass10000(benchmark::State &state) {
    bool flip = false;
    for (auto _ : state) {
        // Building the lines is excluded from timing; only reorder is measured. Any result other
        // than Saved marks the run as failed.
        state.PauseTiming();
        const auto lines = reversedLines(flip);
        state.ResumeTiming();
        const auto result = player::PlayListStore::reorder(*core::g().Db, bigList, lines);
        if (result != player::PlayListStore::ReorderResult::Saved)
            state.SkipWithError("the drag pass was not saved");
    }
}
BENCHMARK(BM_DragPass10000)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteUpdatesByRowid(benchmark::State &state) {
    sqlite3 *h = core::g().Db->handle();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        const auto lines = reversedLines(flip);
        state.ResumeTiming();
        // Each line's row found by the number it starts with, as the pass must read them.
        QHash<qint64, qint64> rowOf;
        rowOf.reserve(lines.size());
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT rowid, ListTrackID FROM tblPlayListDetail WHERE ListID=? "
                           "ORDER BY ListTrackID, rowid",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, bigList);
        while (sqlite3_step(s) == SQLITE_ROW)
            if (!rowOf.contains(sqlite3_column_int64(s, 1)))
                rowOf.insert(sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        // The date stored as the catalogue stores dates: its text.
        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(h, "UPDATE tblPlayListDetail SET ListTrackID=?, LastUpdated=? WHERE rowid=?", -1, &s,
                           nullptr);
        // Each line's row gets its position plus one. For example, in the first pass lines[0]
        // carries 10000, so the row numbered 10000 becomes 1. take removes the entry, so each row
        // is updated once.
        for (int i = 0; i < lines.size(); ++i) {
            sqlite3_bind_int64(s, 1, i + 1);
            // SQLITE_STATIC is enough because now outlives every step of the loop.
            sqlite3_bind_text(s, 2, now.constData(), int(now.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, rowOf.take(lines[i].ListTrackID));
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_PlainSqliteUpdatesByRowid)->Unit(benchmark::kMillisecond);

// Reads the catalogue as a snapshot, sorted by SongName. FileName joins PathName and FileName
// directly, so PathName must already end with its separator. ArtistName and ContactRecordID stay
// as the recordset's values.
QList<player::TrackFields> songs() {
    QList<player::TrackFields> out;
    auto rs = core::g().Db->openRecordset(QStringLiteral("select * from tblContacts order by SongName"),
                                          platform::db::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        player::TrackFields f;
        f.SongTitle = rs->value(QStringLiteral("SongName")).toString();
        f.ArtistName = rs->value(QStringLiteral("Artist"));
        f.FileName =
            rs->value(QStringLiteral("PathName")).toString() + rs->value(QStringLiteral("FileName")).toString();
        f.ContactRecordID = rs->value(QStringLiteral("RecordID"));
        out << f;
    }
    return out;
}

void BM_AddAll1000(benchmark::State &state) {
    const auto tracks = songs();
    for (auto _ : state) {
        // Only the append is timed. The paused delete empties the list again, so every pass adds
        // 1,000 rows to an empty list.
        player::PlayListStore::appendTracks(*core::g().Db, addList, tracks);
        state.PauseTiming();
        core::g().Db->execute(QStringLiteral("Delete from tblPlayListDetail where ListID=") + QString::number(addList));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAll1000)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteInserts1000(benchmark::State &state) {
    const auto tracks = songs();
    sqlite3 *h = core::g().Db->handle();
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO tblPlayListDetail (ListID, ListTrackID, SongTitle, ArtistName, FileName, "
                           "ContactRecordID, LastUpdated) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &s, nullptr);
        // Numbers start at 1 because the list is emptied after every pass.
        int n = 1;
        for (const auto &f : tracks) {
            const QByteArray t = f.SongTitle.toUtf8(), a = f.ArtistName.toString().toUtf8(),
                             p = f.FileName.toString().toUtf8();
            sqlite3_bind_int64(s, 1, addList);
            sqlite3_bind_int64(s, 2, n++);
            sqlite3_bind_text(s, 3, t.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, a.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, p.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 6, f.ContactRecordID.toLongLong());
            // LastUpdated is bound as this fixed double, with no clock read per row.
            sqlite3_bind_double(s, 7, 46000.5);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // Emptying the list is kept out of timing, as in BM_AddAll1000.
        core::g().Db->execute(QStringLiteral("Delete from tblPlayListDetail where ListID=") + QString::number(addList));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSqliteInserts1000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- playing a list

QString musicFolder() { return core::g().DataFolder + QStringLiteral("music/"); }
// Builds the path for track i; for example, i = 7 gives DataFolder + "music/t7.mp3". It doubles as
// fillTracks' path function for the Play list.
QByteArray musicFile(int i) { return (musicFolder() + QStringLiteral("t%1.mp3").arg(i)).toUtf8(); }

void BM_PlayAll10000(benchmark::State &state) {
    for (auto _ : state) {
        // Opening the window and selecting the Play list are kept out of timing. Only the press of
        // Play All Songs is measured.
        state.PauseTiming();
        auto *w = platform::ui::form<player::frmPlayList>();
        w->selectList(QStringLiteral("Play"));
        state.ResumeTiming();
        w->cmdPlay_Click();
        state.PauseTiming();
        auto *p = platform::ui::findForm<player::PlayForm>();
        // The player must be found, visible and showing exactly kTracks songs, so every file must
        // have passed the existence check.
        if (!p || !p->isVisible() || p->lbSongs->count() != kTracks)
            state.SkipWithError("the player did not show the list");
        // The player and the list window are closed and flushed, so the next pass starts from no
        // open forms.
        player::closePlayer(false);
        platform::ui::flushUnloadedForms();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayAll10000)->Unit(benchmark::kMillisecond);

void BM_PlainSqlitePlayAllLoop(benchmark::State &state) {
    sqlite3 *h = core::g().Db->handle();
    const QString listPath = core::g().DataFolder + QStringLiteral("plain.m3u");
    for (auto _ : state) {
        QByteArray lines;
        QStringList texts;
        sqlite3_stmt *s = nullptr;
        // The condition FileName > ' ' drops empty and blank file names before any stat is made.
        sqlite3_prepare_v2(h,
                           "SELECT FileName, SongTitle, ArtistName, ListTrackID FROM tblPlayListDetail "
                           "WHERE ListID=? AND FileName > ' ' ORDER BY ListTrackID",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, playList);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString file = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            // One stat per file; a row whose path is not a regular file is skipped.
            if (!QFileInfo(file).isFile())
                continue;
            lines += file.toUtf8() + "\r\n";
            texts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))) +
                         QStringLiteral(" <> ") +
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)));
        }
        sqlite3_finalize(s);
        // QSaveFile writes to a temporary file and replaces listPath only on commit.
        QSaveFile out(listPath);
        out.open(QIODevice::WriteOnly);
        out.write(lines);
        out.commit();
        benchmark::DoNotOptimize(texts.size());
    }
}
BENCHMARK(BM_PlainSqlitePlayAllLoop)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- one append from the grid

void BM_GridAppendTo10000(benchmark::State &state) {
    // The grid's pop-up appends the grid's current song to the current list, here Big.
    auto &s = core::g();
    s.CurrentPlayList = QStringLiteral("Big");
    // A pause of 0 keeps the confirmation's wait out of the timing. The override is set back to -1
    // after the loop.
    player::ConfirmationFlash::setPauseOverride(0);
    auto *main = songlist::NameList::instance();
    for (auto _ : state) {
        main->mnuPopupAddToPlaylist_Click();
        state.PauseTiming();
        // Exactly one row numbered above kTracks must exist after each press. Deleting it returns
        // Big to 10,000 tracks for the next pass.
        if (s.Db->execute(QStringLiteral("Delete from tblPlayListDetail where ListID=? and ListTrackID > ?"),
                          {qlonglong(bigList), kTracks}) != 1)
            state.SkipWithError("the song was not appended");
        state.ResumeTiming();
    }
    player::ConfirmationFlash::setPauseOverride(-1);
}
BENCHMARK(BM_GridAppendTo10000)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteOneInsert(benchmark::State &state) {
    sqlite3 *h = core::g().Db->handle();
    for (auto _ : state) {
        // Prepare, step and finalize are all timed, as one append costs. Number kTracks + 1 places
        // the song after the list's last track.
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO tblPlayListDetail (ListID, ListTrackID, SongTitle, ArtistName, FileName, "
                           "ContactRecordID, LastUpdated) VALUES (?, ?, 'Song', 'Artist', '/music/a.mp3', 1, 46000.5)",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, bigList);
        sqlite3_bind_int64(s, 2, kTracks + 1);
        sqlite3_step(s);
        sqlite3_finalize(s);
        state.PauseTiming();
        core::g().Db->execute(QStringLiteral("Delete from tblPlayListDetail where ListID=? and ListTrackID > ?"),
                              {qlonglong(bigList), kTracks});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSqliteOneInsert)->Unit(benchmark::kMillisecond);

} // namespace

// Setup runs once before the benchmarks. Big is filled with a fixed path, and Adds starts empty.
int main(int argc, char **argv) {
    return bench::runMainWindowBenchmarks(argc, argv, kSongs, [](bench::MainWindowSession &) {
        bigList = newList(QStringLiteral("Big"));
        fillTracks(bigList);
        addList = newList(QStringLiteral("Adds"));
        QDir().mkpath(musicFolder());
        // Creates an empty file for each track, so every Play list entry passes the stat.
        for (int i = 1; i <= kTracks; ++i) {
            QFile f(QString::fromUtf8(musicFile(i)));
            f.open(QIODevice::WriteOnly);
        }
        playList = newList(QStringLiteral("Play"));
        // The Play list's paths point at the files just created.
        fillTracks(playList, musicFile);
        player::registerPlayCommands();
        // The grid's current song is the one appended.
        songlist::NameList::instance()->Data1->moveFirst();
    });
}
