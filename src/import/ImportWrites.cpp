/*
 * Holds the import's catalogue writes. Database errors fall into two groups: those where the whole
 * catalogue refuses writes, and the rest. addSong stores one record; when its update fails, it
 * uses refusalInFlight to decide between rethrowing a refusal and dropping that one record, and it
 * cancels the unfinished record with cancelEdit either way. catalogued checks one folder and file
 * name pair. notCatalogued applies catalogued to each music file from a given folder and item
 * onward, counting those the catalogue lacks.
 */
#include "import/ImportWrites.h"

#include "import/MusicImport.h"
#include "platform/shell/ShellFolder.h"

namespace import {

namespace db = platform::db;
namespace shell = platform::shell;

bool refusesWrites(const db::DbError &e) {
    switch (e.number()) {
    case db::err::Locked:
    case db::err::ReadOnly:
    case db::err::DiskFull:
    case db::err::DiskError: return true;
    default: return false;
    }
}

// The default text covers DiskError. It is only meaningful for errors that refusesWrites accepts.
QString refusalReason(const db::DbError &e) {
    switch (e.number()) {
    case db::err::Locked: return QStringLiteral("it is locked by another program");
    case db::err::ReadOnly: return QStringLiteral("it is read-only");
    case db::err::DiskFull: return QStringLiteral("the disk is full");
    default: return QStringLiteral("the disk reported an input/output error");
    }
}

std::optional<db::DbError> refusalInFlight() {
    try {
        // Rethrows the exception currently being handled so its type can be tested. Outside a
        // catch block there is no such exception, and a bare throw calls std::terminate.
        throw;
    } catch (const db::DbError &e) {
        if (refusesWrites(e))
            return e;
    } catch (...) {
    }
    return std::nullopt;
}

void cancelEdit(db::Recordset &songs) {
    guarded([&songs] {
        // Only a record in edit mode is cancelled, and a failing cancel is dropped.
        if (songs.editMode() != db::EditMode::None)
            songs.cancelUpdate();
    });
}

bool catalogued(db::Recordset &songs, const QString &folder, const QString &fileName) {
    if (songs.index().isEmpty())
        songs.findFirst(QStringLiteral("PathName = ? And FileName = ?"), {folder, fileName});
    else
        songs.seek(QStringLiteral("="), {folder, fileName});
    // Both lookups leave the answer in noMatch.
    return !songs.noMatch();
}

bool addSong(db::Recordset &songs, const SongValues &values, SecondClock &clock) {
    try {
        songs.addNew();
    } catch (...) {
        return false;
    }
    // Each field is written on its own guard, so a value the database refuses leaves just that
    // field unset.
    const auto set = [&songs](const QString &field, const QVariant &value) {
        guarded([&] { songs.setValue(field, value); });
    };
    for (const auto &[field, value] : values)
        set(field, value);
    QVariant bitRate;
    // The bit rate is read back after all the values are set, then written again as
    // finishedBitRate gives it.
    guarded([&] { bitRate = songs.value(QStringLiteral("bitRate")); });
    set(QStringLiteral("bitRate"), finishedBitRate(bitRate));
    set(QStringLiteral("DateUpdated"), clock.now());
    try {
        songs.update();
        return true;
    } catch (...) {
        // The refusal is decided before the record is cancelled. Then a refusing catalogue
        // rethrows the original DbError, and any other failure costs only this record.
        const bool refused = refusalInFlight().has_value();
        cancelEdit(songs);
        if (refused)
            throw; // the catalogue takes no record at all: the import stops
        return false;
    }
}

long notCatalogued(db::Recordset &songs, const QStringList &folders, int fromFolder, int fromItem,
                   const QString &oneFile, int winMajorVersion) {
    long n = 0;
    for (int i = fromFolder; i < folders.size(); ++i) {
        // With oneFile set, only folder index 0 is looked at, so a fromFolder above 0 counts
        // nothing.
        if (!oneFile.isEmpty() && i > 0)
            break;
        const auto folder = shell::ShellFolder::nameSpace(folders.at(i), winMajorVersion, oneFile);
        // A folder that cannot be listed is skipped.
        if (!folder)
            continue;
        // Only the first folder starts at fromItem. For example, with three folders, fromFolder 1
        // and fromItem 5, folder 1 is read from item 5 and folder 2 from item 0.
        for (int k = i == fromFolder ? fromItem : 0; k < folder->count(); ++k) {
            const shell::ShellItem &item = folder->item(k);
            const QString name = item.name();
            // Subfolders, names without an accepted extension and, with oneFile set, every other
            // name are passed over.
            if (item.isFolder() || acceptedExtension(name).isEmpty() || (!oneFile.isEmpty() && name != oneFile))
                continue;
            try {
                if (!catalogued(songs, folders.at(i), name))
                    ++n;
            } catch (...) {
                // A lookup that fails counts the file as not catalogued.
                ++n;
            }
        }
    }
    return n;
}

} // namespace import
