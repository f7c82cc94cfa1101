/*
 * Reads and writes tblSettings rows on the program's open catalogue. Each read opens a recordset
 * through Opened, which closes it on every way out, and maps the current row into a SettingsRow.
 * Every write goes through writeFirst, which first checks through alreadyHolds whether the row
 * already has the values and otherwise adds or edits. Lookups bind type and name as parameters;
 * the notes and LASTNOTE calls open fixed selects. Each call that reaches the database throws
 * DbError when no catalogue is open.
 */
#include "core/SettingsRows.h"

#include "core/AppState.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace core {

using platform::db::Database;
using platform::db::DbError;
using platform::db::Recordset;

namespace {

// Checked on every call, so a catalogue closed between calls gives a DbError instead of a
// statement on no database.
Database &db() {
    if (!g().Db || !g().Db->isOpen())
        throw DbError(platform::db::err::GeneralError, QStringLiteral("The catalogue database is not open."));
    return *g().Db;
}

// The statements of this file with the type and name bound, so no name a user gives (a filter's,
// a note's) can change what a statement reads or writes.
const QString kByType = QStringLiteral("Select * from tblSettings Where Type=?");
const QString kByTypeAndName = QStringLiteral("Select * from tblSettings Where Type=? and Name=?");

// Closes the recordset on every way out. The reads open snapshots: they ask the same few
// statements again and again (each choice in the list of saved filters), which a snapshot
// keeps prepared.
struct Opened {
    explicit Opened(const QString &sql, const QVariantList &values = {},
                    platform::db::RecordsetType type = platform::db::RecordsetType::Dynaset)
        : rs(values.isEmpty() ? db().openRecordset(sql, type) : db().openRecordset(sql, values, type)) {}
    // Errors from close are dropped: an exception leaving a destructor while another is already
    // unwinding would end the program.
    ~Opened() {
        try {
            rs->close();
        } catch (...) {
        }
    }
    Recordset *operator->() const { return rs.get(); }
    std::unique_ptr<Recordset> rs;
};

// A field the select lacks and a Null value both read as "".
QString text(const Recordset &rs, const QString &field) {
    const int ordinal = rs.fieldOrdinal(field);
    if (ordinal < 0)
        return {};
    const QVariant v = rs.value(ordinal);
    return v.isNull() ? QString() : v.toString();
}

// Unlike text, a field the select lacks gives nullopt; the notes select has no Setting1, so its
// rows carry nullopt there.
std::optional<QString> optionalText(const Recordset &rs, const QString &field) {
    const int ordinal = rs.fieldOrdinal(field);
    if (ordinal < 0)
        return std::nullopt;
    const QVariant v = rs.value(ordinal);
    return v.isNull() ? QString() : v.toString();
}

SettingsRow rowOf(const Recordset &rs) {
    return SettingsRow{text(rs, QStringLiteral("Type")), text(rs, QStringLiteral("Name")),
                       optionalText(rs, QStringLiteral("Setting1")), optionalText(rs, QStringLiteral("Setting8"))};
}

std::optional<SettingsRow> firstRow(const QString &sql, const QVariantList &values = {}) {
    Opened rs(sql, values, platform::db::RecordsetType::Snapshot);
    // An empty result gives nullopt before moveFirst, which has no row to move to.
    if (rs->recordCount() <= 0)
        return std::nullopt;
    rs->moveFirst();
    return rowOf(*rs.rs);
}

} // namespace

// Example: O'Brien becomes 'O''Brien'.
QString SettingsRows::quoted(const QString &text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SettingsRows::selectSql(const QString &type) {
    return QStringLiteral("Select * from tblSettings Where Type=") + quoted(type);
}

QString SettingsRows::selectSql(const QString &type, const QString &name) {
    return selectSql(type) + QStringLiteral(" and Name=") + quoted(name);
}

std::optional<SettingsRow> SettingsRows::readRow(const QString &type) { return firstRow(kByType, {type}); }

std::optional<QString> SettingsRows::readName(const QString &type) {
    const auto row = readRow(type);
    if (!row)
        return std::nullopt;
    return row->name;
}

namespace {

// Whether the select gives one row only and it already holds every value the write would set,
// compared exactly (letter case counts). Read through a snapshot, which keeps its statement
// prepared, so a view that writes the same row each time it is shown reads it and writes nothing.
bool alreadyHolds(const QString &sql, const QVariantList &values, const SettingsRow &row) {
    Opened rs(sql, values, platform::db::RecordsetType::Snapshot);
    // No row must be added, and with several rows the first alone cannot show the result, so both
    // cases go on to the write.
    if (rs->recordCount() != 1)
        return false;
    rs->moveFirst();
    const auto same = [&](const QString &field, const QString &value) {
        const int ordinal = rs->fieldOrdinal(field);
        if (ordinal < 0)
            return false;
        const QVariant v = rs->value(ordinal);
        // A Null field never matches, not even an empty value.
        return !v.isNull() && v.toString() == value;
    };
    return same(QStringLiteral("Type"), row.type) && same(QStringLiteral("Name"), row.name) &&
           (!row.setting1 || same(QStringLiteral("Setting1"), *row.setting1)) &&
           (!row.setting8 || same(QStringLiteral("Setting8"), *row.setting8));
}

// The add-or-edit order on the rows a select gives. A row that already holds the values is left
// as it is: it ends as the write would leave it.
void writeFirst(const QString &sql, const QVariantList &values, const SettingsRow &row) {
    if (alreadyHolds(sql, values, row))
        return;
    Opened rs(sql, values);
    // No matching row means a new one; otherwise the first row found is edited and any others stay
    // as they are.
    if (rs->recordCount() == 0) {
        rs->addNew();
    } else {
        rs->moveFirst();
        rs->edit();
    }
    rs->setValue(QStringLiteral("Type"), row.type);
    rs->setValue(QStringLiteral("Name"), row.name);
    if (row.setting1)
        rs->setValue(QStringLiteral("Setting1"), *row.setting1);
    if (row.setting8)
        rs->setValue(QStringLiteral("Setting8"), *row.setting8);
    rs->update();
}

} // namespace

void SettingsRows::writeBySelect(const QString &sql, const SettingsRow &row) { writeFirst(sql, {}, row); }

// Only the type is bound, so the first row of the kind is edited whatever its Name; writeNamed
// binds the name as well.
void SettingsRows::write(const SettingsRow &row) { writeFirst(kByType, {row.type}, row); }

void SettingsRows::deleteKind(const QString &type) {
    db().execute(QStringLiteral("Delete * from tblSettings Where Type=?"), QVariantList{type});
}

void SettingsRows::writeBool(const QString &type, bool value) {
    write(type, value ? QStringLiteral("True") : QStringLiteral("False"));
}

std::optional<bool> SettingsRows::readBool(const QString &type) {
    const auto name = readName(type);
    if (!name)
        return std::nullopt;
    const QString t = name->trimmed();
    // Example: " true " gives true; "-1" gives true because it is a number other than 0; "0" gives
    // false; "yes" gives nullopt.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0.0;
    return std::nullopt;
}

std::optional<qint64> SettingsRows::readNumber(const QString &type) {
    const auto name = readName(type);
    if (!name)
        return std::nullopt;
    const QString t = name->trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    // The bounds keep the cast within qint64, whose largest value is about 9.22e18; a larger
    // number gives nullopt.
    if (ok && d >= -9.2e18 && d <= 9.2e18)
        return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<SettingsRow> SettingsRows::readNamed(const QString &type, const QString &name) {
    return firstRow(kByTypeAndName, {type, name});
}

void SettingsRows::writeNamed(const SettingsRow &row) { writeFirst(kByTypeAndName, {row.type, row.name}, row); }

void SettingsRows::deleteNamed(const QString &type, const QString &name) {
    db().execute(QStringLiteral("Delete * from tblSettings Where Type=? and Name=?"), QVariantList{type, name});
}

QStringList SettingsRows::names(const QString &type) {
    QStringList result;
    Opened rs(kByType, {type}, platform::db::RecordsetType::Snapshot);
    if (rs->recordCount() <= 0)
        return result;
    // One name per row, in the order the database returns them; a Null Name reads as "".
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        result << text(*rs.rs, QStringLiteral("Name"));
    return result;
}

QStringList SettingsRows::filterNames() { return names(QString::fromLatin1(Filter)); }

std::optional<QString> SettingsRows::filterCriteria(const QString &name) {
    const auto row = readNamed(QString::fromLatin1(Filter), name);
    if (!row)
        return std::nullopt;
    // A Null Setting8 already reads as ""; value_or covers a row read without that field.
    return row->setting8.value_or(QString());
}

void SettingsRows::saveFilter(const QString &name, const QString &criteria) {
    writeNamed(SettingsRow{QString::fromLatin1(Filter), name, {}, criteria});
}

bool SettingsRows::renameFilter(const QString &oldName, const QString &newName) {
    // Renames only the first row of the old name; the new name is written as given.
    Opened rs(kByTypeAndName, {QString::fromLatin1(Filter), oldName});
    if (rs->recordCount() <= 0)
        return false;
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("Name"), newName);
    rs->update();
    return true;
}

bool SettingsRows::deleteFilter(const QString &name) {
    // Older catalogues may hold twins of one name: the row a lookup finds is the one that goes.
    Opened rs(kByTypeAndName, {QString::fromLatin1(Filter), name});
    if (rs->recordCount() <= 0)
        return false;
    rs->moveFirst();
    rs->deleteRecord();
    return true;
}

QString SettingsRows::notesSql() {
    // The notes list comes sorted by Name, so notes() returns them by title.
    return QStringLiteral("Select Type, Name, Setting8 from tblSettings Where Type='NOTE' Order by Name");
}

QString SettingsRows::noteCriteria(const QString &title) {
    return QStringLiteral("Type='Note' And Name=") + quoted(title);
}

QString SettingsRows::lastNoteReadSql() { return QStringLiteral("Select Name from tblSettings Where Type='LASTNOTE'"); }

QString SettingsRows::lastNoteWriteSql() {
    return QStringLiteral("Select Name, Type from tblSettings Where Type='LASTNOTE'");
}

QList<SettingsRow> SettingsRows::notes() {
    QList<SettingsRow> result;
    Opened rs(notesSql());
    if (rs->recordCount() <= 0)
        return result;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        result << rowOf(*rs.rs);
    return result;
}

std::optional<QString> SettingsRows::noteText(const QString &title) {
    Opened rs(notesSql());
    if (rs->recordCount() <= 0)
        return std::nullopt;
    // The title is bound, so a title with an apostrophe still finds its row; noMatch tells whether
    // any row fit.
    rs->findFirst(QStringLiteral("Type='Note' And Name=?"), {title});
    if (rs->noMatch())
        return std::nullopt;
    return text(*rs.rs, QStringLiteral("Setting8"));
}

void SettingsRows::saveNote(const QString &title, const QString &richText) {
    writeNamed(SettingsRow{QString::fromLatin1(Note), title, {}, richText});
}

std::optional<QString> SettingsRows::lastNote() {
    // No values are bound, so the fixed LASTNOTE select opens as it stands.
    const auto row = firstRow(lastNoteReadSql());
    if (!row)
        return std::nullopt;
    return row->name;
}

void SettingsRows::setLastNote(const QString &listIndex) {
    // Only Type and Name are set, which are the two fields the LASTNOTE write select lists.
    writeBySelect(lastNoteWriteSql(), SettingsRow{QString::fromLatin1(LastNote), listIndex, {}, {}});
}

} // namespace core
