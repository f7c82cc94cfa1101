/*
 * Implements the per-test helpers: the temporary folder, the settings wipe, files that stand for a
 * fresh, foreign or damaged catalogue, and the creation and removal of files named by raw bytes.
 * It also holds the SetUp and TearDown of OrvalisTest.
 */
#include "common/TestEnv.h"

#include "core/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

TempFolder::TempFolder() { dir_.setAutoRemove(true); }

void clearSettings() {
    // The organization and application names match those that main sets, so this is the store the
    // program itself reads; sync writes the cleared store out at once.
    QSettings s("Orvalis", "Orvalis");
    s.clear();
    s.sync();
}

void copyEmptyCatalogue(const QString &path) {
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(ORVALIS_EMPTY_CATALOGUE), path))
        throw std::runtime_error("cannot copy the empty catalogue to " + path.toStdString());
    // QFile::copy keeps the source's permissions, so the owner is given write access to let tests
    // change the catalogue.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void writeForeignDatabase(const QString &path) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    // The table is created only when the open succeeded; the handle is closed in either case
    // before any failure is thrown.
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "CREATE TABLE bookmarks (url TEXT); INSERT INTO bookmarks VALUES ('x');",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!made)
        throw std::runtime_error("cannot write a database at " + path.toStdString());
}

void writeDamagedCatalogue(const QString &path) {
    copyEmptyCatalogue(path);
    QFile f(path);
    // Offset 100 is just past SQLite's 100-byte file header, so the header stays valid while the
    // schema bytes that follow it are overwritten.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(100) || f.write(QByteArray(400, '\x5a')) != 400)
        throw std::runtime_error("cannot damage " + path.toStdString());
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

RawNames::~RawNames() {
    // Walks in reverse so that the files inside a folder are removed before the folder itself;
    // names ending in "/" are folders.
    for (auto it = paths_.crbegin(); it != paths_.crend(); ++it)
        it->endsWith('/') ? ::rmdir(it->constData()) : ::unlink(it->constData());
}

void RawNames::put(const QByteArray &relative, const QByteArray &bytes) {
    const QByteArray path = QFile::encodeName(root_) + relative;
    paths_ << path;
    if (relative.endsWith('/')) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.constData();
        return;
    }
    // O_EXCL makes the call fail when the name already exists, so an entry left over from earlier
    // is reported instead of being overwritten.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

} // namespace testenv

void OrvalisTest::SetUp() {
    // Resetting both before and after each test keeps state from one test out of the next.
    core::resetState();
    testenv::clearSettings();
}

void OrvalisTest::TearDown() { core::resetState(); }
