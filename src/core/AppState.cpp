/*
 * Holds the one shared AppState as a function-local static behind g(), resets it, and finds the
 * program's folder and the files it ships.
 */
#include "core/AppState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace core {

namespace {
AppState &instance() {
    static AppState state;
    return state;
}
} // namespace

AppState &g() { return instance(); }

void resetState() {
    AppState &s = instance();
    // The table is closed before the database that holds it.
    if (s.ContactsTable) {
        try {
            s.ContactsTable->close();
        } catch (...) {
        }
    }
    if (s.Db) {
        try {
            s.Db->close();
        } catch (...) {
        }
    }
    // Assigning a fresh state also destroys both unique_ptrs, after they were closed above.
    s = AppState{};
}

QString programFolder() {
    const QString &o = instance().ProgramFolderOverride;
    if (!o.isEmpty())
        return o.endsWith('/') && o.size() > 1 ? o.chopped(1) : o;
    return QCoreApplication::applicationDirPath();
}

QString shippedFile(const QString &name) {
    const QString base = programFolder();
    const QStringList candidates = {base + QStringLiteral("/share/orvalis/") + name,
                                    base + QStringLiteral("/../share/orvalis/") + name};
    // The build-tree place is tried before the installed one.
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    return candidates.first();
}

} // namespace core
