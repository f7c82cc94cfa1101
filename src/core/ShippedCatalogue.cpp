#include "core/ShippedCatalogue.h"

#include "core/AppState.h"
#include "core/FileError.h"
#include "core/NoReplaceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {
const QString kCatalogueFileName = QStringLiteral("OVdata.mdb");

// The directory entry `path` names, without following a last link.
std::optional<std::pair<dev_t, ino_t>> entry(const QString &path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// The folder `folder` cannot be written: why, with the system's words.
QString notWritten(const QString &folder, int errnum) {
    const QString shown = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return QStringLiteral("the folder ") + shown + QStringLiteral(" cannot be written (") +
           QString::fromLocal8Bit(std::strerror(errnum)) + QLatin1Char(')');
}

// Why `folder` could not be made: the nearest folder above it that exists could not take it, or
// its disk is full.
QString cannotMake(const QString &folder, qint64 bytes) {
    QString above = QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).absolutePath();
    while (!QFileInfo(above).isDir() && !QDir(above).isRoot())
        above = QFileInfo(above).absolutePath();
    if (::access(QFile::encodeName(above).constData(), W_OK | X_OK) != 0)
        return notWritten(above, errno);
    if (hasNoRoomFor(above, bytes))
        return QStringLiteral("the disk is full");
    return QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be made");
}

} // namespace

QString ShippedCatalogue::path() { return shippedFile(QStringLiteral("OVdata-empty.mdb")); }

bool ShippedCatalogue::is(const QString &file) {
    const auto chosen = entry(file);
    return chosen && chosen == entry(path());
}

std::optional<QString> ShippedCatalogue::copyInto(const QString &folder, QString *whyNot) {
    const QString from = path();
    const QFileInfo template_(from);
    if (!template_.isFile())
        return std::nullopt;
    const auto refuse = [&](const QString &why) -> std::optional<QString> {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    if (!QDir().mkpath(folder))
        return refuse(cannotMake(folder, template_.size()));
    const QString to = QDir(folder).filePath(kCatalogueFileName);
    // The copy is written where no name shows it and named only when whole, a name it never
    // takes from an existing file: no catalogue is overwritten, and a kill leaves no cut one.
    if (const int e = NoReplaceFiles::copy(from, to)) {
        if (e == EEXIST)
            return std::nullopt;
        // Checked before the error's own text: not every file system says its disk is full.
        if (isDiskFull(e) || hasNoRoomFor(folder, template_.size()))
            return refuse(QStringLiteral("the disk is full"));
        return refuse(notWritten(folder, e));
    }
    // The template may be read-only where the program is installed; the copy is the user's.
    QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

QString ShippedCatalogue::refusalText(const QString &catalogue, bool opensInstead) {
    return QStringLiteral("The file ") + path() +
           QStringLiteral(" is the empty catalogue that comes with Orvalis, the template every new catalogue is "
                          "copied from. It is never opened as a catalogue itself: the next update of Orvalis "
                          "replaces it, and any songs stored in it would be lost. ") +
           (opensInstead ? QStringLiteral("Orvalis opens the catalogue of the data folder instead: ") + catalogue
                         : QStringLiteral("No copy of it could be made as ") + catalogue) +
           QStringLiteral(".");
}

} // namespace core
