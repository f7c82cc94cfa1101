/*
 * Keeps one process-wide table from a window or procedure name to its opener. set adds, replaces
 * or removes an entry, and has and open look one up. The editor's mode is handed over through the
 * shared application state.
 */
#include "songlist/OtherWindows.h"

#include "core/AppState.h"

#include <QHash>

namespace songlist {

namespace {
QHash<QString, OtherWindows::Opener> &openers() {
    // A function-local static, made on first use.
    static QHash<QString, OtherWindows::Opener> map;
    return map;
}
} // namespace

void OtherWindows::set(const QString &name, Opener opener) {
    if (opener)
        openers().insert(name, std::move(opener));
    else
        openers().remove(name);
}

bool OtherWindows::has(const QString &name) { return openers().contains(name); }

bool OtherWindows::open(const QString &name, const QString &caption) {
    // A copy: the opener may register or remove openers while it runs.
    const Opener opener = openers().value(name);
    if (!opener)
        return false;
    opener(caption);
    return true;
}

void OtherWindows::clear() { openers().clear(); }

void OtherWindows::setEditorOnExistingRecord(bool existing) { core::g().EditingExistingRecord = existing; }

} // namespace songlist
