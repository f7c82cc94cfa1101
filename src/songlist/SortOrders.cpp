/*
 * Holds the song grid's sorts in one static table, built on first use. The list names, the lookup
 * by name and the Order By text all come from that table. lookup falls back to the "Song Name"
 * entry. replaceOrderBy cuts a record source at its first Order By outside quotes and appends the
 * new tail.
 */
#include "songlist/SortOrders.h"

#include "core/mCommon.h"

namespace songlist {

const QList<SortOrder> &SortOrders::all() {
    // A function-local static, so the table is built once and the references lookup hands out stay
    // valid for the rest of the run; the entries' order is the order names() returns.
    static const QList<SortOrder> sorts = {
        {"Album Name", " Order By tblContacts!AlbumName, tblContacts!TrackNum", "AlbumName"},
        {"Artist", " Order By Artist, SongName", "Artist"},
        {"Bitrate", " Order By Bitrate", "Bitrate"},
        {"BPM", " Order By BPM", "BPM"},
        {"Code", " Order By Code", "Code"},
        {"Composer", " Order By Composer, SongName", "Composer"},
        {"Date 2", " Order By Date2", "Date2"},
        {"Date Updated", " Order By DateUpdated DESC", "DateUpdated"},
        {"Duration", " Order By tblContacts!Duration", "Duration"},
        {"File Name", " Order By tblContacts!FileName", "FileName"},
        {"File Size", " Order By FileSizeNum", "FileSizeNum"},
        {"Genre", " Order By Genre, Artist, SongName", "Genre"},
        {"ID", " Order By ID", "ID"},
        {"Misc Field1", " Order By MiscField1", "MiscField1"},
        {"Misc Field2", " Order By MiscField2", "MiscField2"},
        {"Misc Field3", " Order By MiscField3", "MiscField3"},
        {"Path Name", " Order By PathName, tblContacts!FileName", "PathName"},
        {"Purchase Date", " Order By PurchaseDate", "PurchaseDate"},
        {"Rating", " Order By tblContacts!Rating, SongName", "Rating"},
        {"Song Name", " Order By SongName, Artist", "SongName"},
        {"Track", " Order By TrackNum", "TrackNum"},
        {"Type", " Order By FileType", "FileType"},
        {"Year", " Order By tblContacts!Year, Artist, SongName", "Year"},
    };
    return sorts;
}

QStringList SortOrders::names() {
    QStringList out;
    for (const auto &s : all())
        out << s.name;
    return out;
}

// "Song Name" is remembered during the same scan, so a miss costs no second pass. For example,
// lookup("song name") matches nothing (the compare is case-sensitive) and returns the "Song Name"
// entry.
const SortOrder &SortOrders::lookup(const QString &name) {
    const SortOrder *songName = nullptr;
    for (const auto &s : all()) {
        if (s.name == name)
            return s;
        if (s.name == QLatin1String("Song Name"))
            songName = &s;
    }
    // The table holds a "Song Name" entry, so after a full scan with no match this pointer has
    // been set.
    return *songName;
}

// "Date 2", "Date Updated" and "Purchase Date" give true; "Duration" gives false, since "DURATION"
// holds no "DATE".
bool SortOrders::isDate(const QString &name) { return name.toUpper().contains(QLatin1String("DATE")); }

qsizetype SortOrders::findOrderBy(const QString &text) {
    return mCommon::FindOutsideQuotes(text, QStringLiteral("order by"));
}

QString SortOrders::replaceOrderBy(const QString &recordSource, const QString &orderBy) {
    const qsizetype at = findOrderBy(recordSource);
    // For example, "Select * from tblContacts Order By ID" with " Order By BPM" keeps "Select *
    // from tblContacts " and appends the new tail. An "order by" inside a quoted value such as
    // 'order by' is skipped. With no tail, at is -1 and the whole text is kept.
    return (at < 0 ? recordSource : recordSource.left(at)) + orderBy;
}

} // namespace songlist
