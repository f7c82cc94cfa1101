#include "core/CopiesUnderWay.h"

#include "core/NoReplaceFiles.h"
#include "core/mCommon.h"
#include "platform/settings/Options.h"

#include <QFile>

namespace core {

namespace {

const QString kSection = QStringLiteral("Copies");
const QString kKey = QStringLiteral("Folders");

// A path as one note: its bytes percent-encoded, so that no blank or line break of a name can
// split it.
QString encoded(const QString &folder) {
    return QString::fromLatin1(QFile::encodeName(folder).toPercentEncoding(QByteArrayLiteral("/")));
}

QString decoded(const QString &note) { return QFile::decodeName(QByteArray::fromPercentEncoding(note.toLatin1())); }

void store(const QStringList &folders) {
    QStringList notes;
    for (const QString &folder : folders)
        notes << encoded(folder);
    // Not written: the copy goes on, and only the clearing after a kill is lost.
    (void)platform::settings::SaveSetting(kSection, kKey, notes.join(QLatin1Char(' ')));
}

} // namespace

QStringList CopiesUnderWay::noted() {
    QStringList folders;
    const QStringList notes =
        platform::settings::GetSetting(kSection, kKey).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &note : notes)
        folders << decoded(note);
    return folders;
}

void CopiesUnderWay::clearLeftovers() {
    const QStringList folders = noted();
    if (folders.isEmpty())
        return;
    QStringList kept;
    for (const QString &folder : folders) {
        if (mCommon::FolderExists(folder))
            NoReplaceFiles::clearCutCopies(folder);
        else
            kept << folder;
    }
    if (kept.size() != folders.size())
        store(kept);
}

void CopiesUnderWay::begin(const QString &folder) {
    clearLeftovers();
    NoReplaceFiles::clearCutCopies(folder);
    store(noted() << folder);
}

void CopiesUnderWay::end(const QString &folder) {
    QStringList folders = noted();
    if (folders.removeOne(folder))
        store(folders);
}

} // namespace core
