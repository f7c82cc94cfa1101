#pragma once
// Per-test environment: a fresh temporary data folder, the shared state zeroed, the settings
// store emptied. Derive fixtures from OrvalisTest.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

// The folder of this test; removed when the test ends. Ends without "/".
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Clears every key of the per-user settings store.
void clearSettings();

// Copies the shipped empty catalogue to `path` (for tests that need a real catalogue file).
void copyEmptyCatalogue(const QString &path);

// An SQLite database of another program: a table of its own and none of the catalogue's.
void writeForeignDatabase(const QString &path);
// The empty catalogue with its schema page garbled behind the file header: still an SQLite
// file, but one whose tables cannot be read.
void writeDamagedCatalogue(const QString &path);

// Writes bytes to a file, creating its folder.
void writeFile(const QString &path, const QByteArray &bytes);

// Files and folders below `root` named by raw bytes, such as Latin-1 names that are not UTF-8:
// Qt cannot name them, so the temporary folder's own removal would leave them behind. They are
// removed, the last made first, when this goes.
class RawNames {
public:
    explicit RawNames(const QString &root) : root_(root) {}
    ~RawNames();
    RawNames(const RawNames &) = delete;
    RawNames &operator=(const RawNames &) = delete;
    // A folder for a name that ends in "/", else a file holding `bytes`; its folder must stand.
    void put(const QByteArray &relative, const QByteArray &bytes = "x");

private:
    QString root_;
    QList<QByteArray> paths_;
};

} // namespace testenv

class OrvalisTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    testenv::TempFolder tmp;
};
