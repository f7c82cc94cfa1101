#pragma once
// The music import's writes to the catalogue: whether it holds a file already, the record of a new
// file, and a catalogue that refuses every write.
#include "import/TagReadAhead.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace import {

// A step whose failure leaves nothing to undo: what it throws is dropped and the import goes on
// (the host's calls at its end, a value the catalogue refuses, a folder that cannot be listed).
template <class F> void guarded(F &&f) {
    try {
        f();
    } catch (...) {
    }
}

// The local time for DateUpdated. Finding the local time reads the time-zone data on every call;

// within one second the local time is the same second, and DateUpdated is stored to the second.
class SecondClock {
public:
    QDateTime now() {
        const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
        if (!valid_ || second != second_) {
            local_ = QDateTime::fromMSecsSinceEpoch(second * 1000);
            second_ = second;
            valid_ = true;
        }
        return local_;
    }

private:
    bool valid_ = false;
    qint64 second_ = 0;
    QDateTime local_;
};

// The catalogue as a whole refuses writes: another program holds its lock, it is read-only, or
// its disk is full or fails to write. Every later record would fail the same way.
bool refusesWrites(const platform::db::DbError &e);
QString refusalReason(const platform::db::DbError &e);

// The refusal of every write that the exception being handled stands for; nullopt for any other
// failure, which costs one record at most. Only for use inside a catch block.
std::optional<platform::db::DbError> refusalInFlight();

// Closes a record left unfinished by a failure, without storing it.
void cancelEdit(platform::db::Recordset &songs);

// Whether the catalogue holds the file `fileName` of `folder`, compared as the catalogue compares
// paths. A catalogue from elsewhere may lack the PathFile index; the songs are then
// looked up by their fields, slower but with the same answer, so no file is added twice.
bool catalogued(platform::db::Recordset &songs, const QString &folder, const QString &fileName);

// Adds the record of one new file; false (nothing stored) when the database refused it. Values
// the database refuses one by one leave their field unset. A catalogue that refuses every write
// throws its DbError.
bool addSong(platform::db::Recordset &songs, const SongValues &values, SecondClock &clock);

// The music files from item `fromItem` of `folders[fromFolder]` on that are not catalogued:
// what an import stopped there leaves out. Only names and the catalogue are looked at.
long notCatalogued(platform::db::Recordset &songs, const QStringList &folders, int fromFolder, int fromItem,
                   const QString &oneFile, int winMajorVersion);

} // namespace import
