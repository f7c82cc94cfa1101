#pragma once
// Other programs with a catalogue open, each a connection of its own. OtherWriter is one in the
// middle of a change: it holds the catalogue's write lock (as an SQLite shell after BEGIN
// IMMEDIATE) until it commits, is released or goes. Reading the catalogue goes on meanwhile;
// writing waits for the lock or fails. OtherReader has read the catalogue once and is idle (as a
// second copy of the program showing the grid), and may write to it later. Both have the
// catalogue's collations, as another copy of the program has.
#include "platform/db/Collations.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

class OtherConnection {
public:
    ~OtherConnection() { release(); }
    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;

    // The other program is done: a change left open is undone and the catalogue closed.
    void release() {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Runs SQL on the other connection; false when it fails.
    bool run(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

protected:
    OtherConnection(const QString &catalogue, const char *firstSql) {
        if (sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot open " + catalogue.toStdString());
        platform::db::jet::registerCollations(db_);
        if (!run(firstSql))
            throw std::runtime_error("cannot open " + catalogue.toStdString() + " as another program");
    }
    sqlite3 *db_ = nullptr;
};

class OtherWriter : public OtherConnection {
public:
    explicit OtherWriter(const QString &catalogue) : OtherConnection(catalogue, "BEGIN IMMEDIATE") {}
};

class OtherReader : public OtherConnection {
public:
    explicit OtherReader(const QString &catalogue) : OtherConnection(catalogue, "SELECT count(*) FROM sqlite_master") {}
};
