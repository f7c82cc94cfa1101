/*
 * Reads and writes the play-list tables: tblPlayListHeader holds one row per list and
 * tblPlayListDetail one row per track, keyed by ListID and a ListTrackID that sets the track's
 * place in the list. Appends number new tracks after highestTrack, while deleteTrack and renumber
 * close gaps through renumberRows. reorder maps the number each row had before the pass to that
 * row, then rewrites the numbers by rowid. Multi-row changes run in a db::Transaction that is
 * committed only after every step returned. The catalogue helpers turn a tblContacts row into the
 * TrackFields an append takes, reading fields by name or by the position selectList gives.
 */
#include "player/PlayListStore.h"

#include "player/PlayerTexts.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace player {

namespace db = platform::db;

long PlayListStore::highestTrack(db::Database &d, long listId) {
    auto rs =
        d.openRecordset(QStringLiteral("select Max(ListTrackID) as Highest from tblPlayListDetail where ListID=?"),
                        {qlonglong(listId)}, db::RecordsetType::Snapshot);
    // Max over a list with no tracks returns one Null row, and a Null QVariant converts to 0, so
    // an empty list gives 0 either way.
    const long highest = rs->eof() ? 0 : long(rs->value(0).toLongLong());
    rs->close();
    return highest;
}

namespace {

// A track whose values the INSERT can bind as they stand: texts (or Null) for the text columns
// and a whole number (or Null) for the song's RecordID, as a recordset would store them.
bool bindsAsStored(const TrackFields &f) {
    // SongTitle is not checked because TrackFields holds it as a QString.
    for (const QVariant *v :
         {&f.ArtistName, &f.AlbumName, &f.Track, &f.FileName, &f.Duration, &f.Year, &f.Rating, &f.Notes})
        if (!v->isNull() && v->typeId() != QMetaType::QString)
            return false;
    const int id = f.ContactRecordID.typeId();
    return f.ContactRecordID.isNull() || id == QMetaType::LongLong || id == QMetaType::Int;
}

} // namespace

long PlayListStore::appendTracks(db::Database &d, long listId, const QList<TrackFields> &tracks) {
    // Keys start at 1: a track stored under no list could neither be shown nor removed.
    if (listId <= 0)
        return 0;
    // Numbers follow the current highest: a list holding tracks 1 to 5 that gets three more stores
    // them as 6, 7 and 8, and the call returns 6.
    const long first = highestTrack(d, listId) + 1;
    // Every row of this append gets the same LastUpdated stamp.
    const QDateTime now = QDateTime::currentDateTime();
    db::Transaction t(d);
    // A single track with a value of another type, such as a number in a text column, sends the
    // whole batch through addTrack, where the recordset stores each value.
    if (std::all_of(tracks.cbegin(), tracks.cend(), bindsAsStored)) {
        // Every row through one prepared statement, without reading the list's rows. A Null
        // RecordID goes in as the column's default, 0.
        QList<QVariantList> rows;
        rows.reserve(tracks.size());
        long n = first;
        // The values follow the INSERT's column list one for one; n counts up from first.
        for (const TrackFields &f : tracks)
            rows.append({qlonglong(listId), qlonglong(n++), f.SongTitle, f.ArtistName, f.AlbumName, f.Track, f.FileName,
                         f.Duration, f.Year, f.Rating,
                         f.ContactRecordID.isNull() ? QVariant(qlonglong(0)) : f.ContactRecordID, f.Notes, now});
        d.executeEach(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, ArtistName, "
                                     "AlbumName, Track, FileName, Duration, Year, Rating, ContactRecordID, Notes, "
                                     "LastUpdated) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      rows);
    } else {
        // Opened on this list's rows only, as the recordset addTrack adds to.
        auto rs =
            d.openRecordset(QStringLiteral("select * from tblPlayListDetail where ListID=") + QString::number(listId));
        long n = first;
        for (const TrackFields &f : tracks)
            addTrack(*rs, listId, n++, f, now);
        rs->close();
    }
    t.commit();
    return first;
}

void PlayListStore::addTrack(db::Recordset &rs, long listId, long number, const TrackFields &f, const QDateTime &now) {
    // SongTitle is always written, even when empty; every other field is set only when it isn't
    // Null, so a Null leaves the column's default in place.
    rs.addNew();
    rs.setValue(QStringLiteral("ListID"), qlonglong(listId));
    rs.setValue(QStringLiteral("ListTrackID"), qlonglong(number));
    rs.setValue(QStringLiteral("SongTitle"), f.SongTitle);
    auto set = [&](const QString &name, const QVariant &v) {
        if (!v.isNull())
            rs.setValue(name, v);
    };
    set(QStringLiteral("ArtistName"), f.ArtistName);
    set(QStringLiteral("AlbumName"), f.AlbumName);
    set(QStringLiteral("Track"), f.Track);
    set(QStringLiteral("FileName"), f.FileName);
    set(QStringLiteral("Duration"), f.Duration);
    set(QStringLiteral("Year"), f.Year);
    set(QStringLiteral("Rating"), f.Rating);
    set(QStringLiteral("ContactRecordID"), f.ContactRecordID);
    set(QStringLiteral("Notes"), f.Notes);
    rs.setValue(QStringLiteral("LastUpdated"), now);
    rs.update();
}

namespace {

// The renumbering of PlayListStore::renumber, written inside the caller's transaction.
bool renumberRows(db::Database &d, long listId) {
    // Ordered by ListTrackID so the new numbers keep the tracks' order: a list numbered 2, 5, 9
    // becomes 1, 2, 3. Rows that share a number get consecutive numbers in the order the database
    // returns them.
    auto rs = d.openRecordset(
        QStringLiteral("Select SongTitle, ListTrackID, LastUpdated From tblPlayListDetail Where ListID=") +
        QString::number(listId) + QStringLiteral(" Order by ListTrackID"));
    if (rs->eof()) {
        rs->close();
        return false;
    }
    // Bookmarks first: renumbering moves rows within the ordered set.
    QList<db::Bookmark> marks;
    // recordCount is read once, and marks then holds one bookmark per row in the query's order.
    for (long i = 0, n = rs->recordCount(); i < n; ++i)
        marks << rs->bookmarkAt(i);
    const QDateTime now = QDateTime::currentDateTime();
    long n = 1;
    for (const auto &b : marks) {
        rs->setBookmark(b);
        rs->edit();
        rs->setValue(QStringLiteral("ListTrackID"), qlonglong(n++));
        rs->setValue(QStringLiteral("LastUpdated"), now);
        rs->update();
    }
    rs->close();
    return true;
}

} // namespace

// A list with no tracks commits an empty transaction and returns false.
bool PlayListStore::renumber(db::Database &d, long listId) {
    db::Transaction t(d);
    const bool any = renumberRows(d, listId);
    t.commit();
    return any;
}

bool PlayListStore::deleteTrack(db::Database &d, long listId, long trackId) {
    db::Transaction t(d);
    // A trackId that matches no row deletes nothing, and the remaining tracks are still
    // renumbered.
    d.execute(QStringLiteral("Delete from tblPlayListDetail Where ListID=") + QString::number(listId) +
                  QStringLiteral(" and ListTrackID = ") + QString::number(trackId),
              db::FailOnError);
    const bool any = renumberRows(d, listId);
    t.commit();
    return any;
}

long PlayListStore::deleteTracksOfFile(db::Database &d, long listId, const QString &fileName) {
    // One parameterized statement with no transaction and no renumbering, so gaps stay where the
    // deleted tracks were.
    return d.execute(QStringLiteral("Delete From tblPlayListDetail Where ListID=? And FileName=?"),
                     {qlonglong(listId), fileName}, db::FailOnError);
}

PlayListStore::ReorderResult PlayListStore::reorder(db::Database &d, long listId, const QList<TrackLine> &lines,
                                                    QString *missing) {
    // Each starting number mapped to its row before anything changes: a search by the current
    // value would find a row this pass has already renumbered. Of rows sharing a number, the
    // first in the list's order is taken.
    QHash<long, qlonglong> rowOf;
    rowOf.reserve(lines.size());
    {
        auto rs = d.openRecordset(QStringLiteral("Select rowid, ListTrackID From tblPlayListDetail Where ListID=? "
                                                 "order by ListTrackID, rowid"),
                                  {qlonglong(listId)}, db::RecordsetType::ForwardOnly);
        // A list with no rows stops here, before any line is looked up or anything is written.
        if (rs->eof()) {
            rs->close();
            return ReorderResult::NoRows;
        }
        for (; !rs->eof(); rs->moveNext()) {
            const long id = long(rs->value(1).toLongLong());
            // Rows arrive in ListTrackID, rowid order, so of several rows sharing a number the one
            // with the lowest rowid is kept.
            if (!rowOf.contains(id))
                rowOf.insert(id, rs->value(0).toLongLong());
        }
        rs->close();
    }
    // Every line is matched before the first write, so a missing row leaves the list untouched.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    // Line i's row gets i + 1. Lines numbered 3, 1, 2 give the row that had 3 the number 1, the
    // row that had 1 the number 2 and the row that had 2 the number 3. Rows of the list that no
    // line names keep their numbers.
    for (int i = 0; i < lines.size(); ++i) {
        const auto it = rowOf.constFind(lines[i].ListTrackID);
        // When two lines carry the same starting number, the second finds the entry erased and the
        // pass ends as NotFound.
        if (it == rowOf.constEnd()) {
            if (missing)
                *missing = lines[i].text;
            return ReorderResult::NotFound;
        }
        rows.append({qlonglong(i + 1), now, it.value()});
        rowOf.erase(it); // a row is renumbered once
    }
    db::Transaction t(d);
    // Each update finds its row by the rowid read above, not by ListTrackID, so a number written
    // earlier in this pass can't send a later line to the wrong row.
    const long changed =
        d.executeEach(QStringLiteral("Update tblPlayListDetail Set ListTrackID=?, LastUpdated=? Where rowid=?"), rows);
    // A row another program deleted since it was read: the pass is undone.
    if (changed != rows.size())
        throw db::DbError(db::err::RecordDeleted, QStringLiteral("Record is deleted."));
    // Reached only when the count of changed rows matches the lines.
    t.commit();
    return ReorderResult::Saved;
}

void PlayListStore::deleteList(db::Database &d, long listId) {
    db::Transaction t(d);
    // Tracks go first, then the header, both in the one transaction.
    d.execute(QStringLiteral("Delete from tblPlayListDetail Where ListID=") + QString::number(listId), db::FailOnError);
    d.execute(QStringLiteral("Delete from tblPlayListHeader Where ListID=") + QString::number(listId), db::FailOnError);
    t.commit();
}

long PlayListStore::findList(db::Database &d, const QString &name, long exceptId) {
    // With the default exceptId of 0 every list is searched; when several lists share the name,
    // the ID from the first row returned is given.
    auto rs = d.openRecordset(QStringLiteral("select ListID from tblPlayListHeader Where ListName=? and ListID<>?"),
                              {name, qlonglong(exceptId)}, db::RecordsetType::Snapshot);
    const long id = rs->eof() ? 0 : long(rs->value(0).toLongLong());
    rs->close();
    return id;
}

bool PlayListStore::editTrack(db::Database &d, long listId, long trackId, const TrackFields &f) {
    auto rs =
        d.openRecordset(QStringLiteral("Select * From tblPlayListDetail where ListID=") + QString::number(listId) +
                        QStringLiteral(" and ListTrackID = ") + QString::number(trackId));
    // No row with this list and track number means false and nothing written.
    if (rs->eof()) {
        rs->close();
        return false;
    }
    rs->edit();
    // The four fields are written as f holds them, Null included; every other column keeps its
    // value.
    rs->setValue(QStringLiteral("SongTitle"), f.SongTitle);
    rs->setValue(QStringLiteral("FileName"), f.FileName);
    rs->setValue(QStringLiteral("ArtistName"), f.ArtistName);
    rs->setValue(QStringLiteral("Notes"), f.Notes);
    rs->setValue(QStringLiteral("LastUpdated"), QDateTime::currentDateTime());
    rs->update();
    rs->close();
    return true;
}

void PlayListStore::addList(db::Database &d, const QString &name, const QString &notes) {
    // The recordset serves only addNew, and the ListID=0 filter keeps it from reading existing
    // rows; ListID itself is not set here.
    auto rs = d.openRecordset(QStringLiteral("select * from tblPlayListHeader Where ListID=0"));
    rs->addNew();
    rs->setValue(QStringLiteral("ListName"), name);
    rs->setValue(QStringLiteral("Notes"), notes);
    rs->setValue(QStringLiteral("LastUpdated"), QDateTime::currentDateTime());
    rs->update();
    rs->close();
}

std::optional<QString> PlayListStore::renameList(db::Database &d, long listId, const QString &name,
                                                 const QString &notes) {
    auto rs =
        d.openRecordset(QStringLiteral("Select * From tblPlayListHeader where ListID=") + QString::number(listId));
    if (rs->eof()) {
        rs->close();
        return std::nullopt;
    }
    // The old name is read through textOf before the edit, so the caller gets what the list was
    // called.
    const QString had = textOf(rs->value(QStringLiteral("ListName")));
    rs->edit();
    rs->setValue(QStringLiteral("ListName"), name);
    rs->setValue(QStringLiteral("Notes"), notes);
    rs->setValue(QStringLiteral("LastUpdated"), QDateTime::currentDateTime());
    rs->update();
    rs->close();
    return had;
}

namespace {

// Indexed by CatalogueColumns::Column, so the names must stay in the enum's order. name(c) looks a
// column up here, and selectList joins the names in this order, which catalogueTrackInOrder
// depends on when it reads by position.
const char *const kCatalogueNames[CatalogueColumns::Count] = {
    "RecordID", "SongName", "Artist", "AlbumName", "TrackText", "PathName", "FileName", "Duration", "Year", "Rating",
};

// A track from a catalogue row, `field(c)` giving column c's value.
template <typename Field> TrackFields trackOf(const Field &field) {
    using C = CatalogueColumns;
    // Null values become empty text here, while the fields copied unchanged below keep their Null.
    auto text = [&](C::Column c) {
        const QVariant v = field(c);
        return v.isNull() ? QString() : v.toString();
    };
    TrackFields f;
    // Every double quote in the title becomes an apostrophe.
    f.SongTitle = text(C::SongName).replace(QLatin1Char('"'), QLatin1Char('\''));
    f.ArtistName = field(C::Artist);
    f.AlbumName = field(C::AlbumName);
    f.Track = field(C::TrackText);
    // Path and file name are joined as text with no separator added: "/music/" and "a.mp3" give
    // "/music/a.mp3", and two Nulls give an empty string rather than Null.
    f.FileName = text(C::PathName) + text(C::FileName);
    f.Duration = field(C::Duration);
    f.Year = field(C::Year);
    f.Rating = field(C::Rating);
    f.ContactRecordID = field(C::RecordID);
    return f;
}

} // namespace

QString CatalogueColumns::name(Column c) { return QString::fromLatin1(kCatalogueNames[c]); }

const QString &CatalogueColumns::selectList() {
    // Built once, on the first call, and shared after that.
    static const QString list = [] {
        QStringList names;
        for (const char *n : kCatalogueNames)
            names << QString::fromLatin1(n);
        return names.join(QStringLiteral(", "));
    }();
    return list;
}

TrackFields PlayListStore::catalogueTrack(const db::Recordset &rs) {
    // Looks each field up by its tblContacts name.
    return trackOf([&rs](CatalogueColumns::Column c) { return rs.value(CatalogueColumns::name(c)); });
}

TrackFields PlayListStore::catalogueTrackInOrder(const db::Recordset &rs) {
    // Reads field c at position c, so the recordset's fields must be in selectList's order.
    return trackOf([&rs](CatalogueColumns::Column c) { return rs.value(int(c)); });
}

} // namespace player
