/*
 * Translates between the SQLite C interface and the layer's own terms. Result codes and messages
 * become DbError numbers with user-facing text, and statements are prepared, stepped and run with
 * every failure thrown as a DbError. Values cross in both directions under a column Kind taken
 * from the declared type: storedValue and readValue reshape a stored integer, float or text by
 * Kind, while convertForField coerces an assigned value to the field's Kind or refuses it before
 * bindValue binds it. Dates are stored as "yyyy-MM-dd HH:mm:ss" text and booleans as -1 or 0.
 * TableInfo finds columns and indexes by case-insensitive name.
 */
#include "platform/db/DbInternal.h"

#include "platform/db/LocaleDate.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlFunctions.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace platform::db::detail {

namespace {

// Returns the text after the first occurrence of prefix, trimmed, or an empty string when the
// prefix is absent: "no such column: Title" with "no such column:" gives "Title".
QString between(const QString &msg, const QString &prefix) {
    const qsizetype i = msg.indexOf(prefix);
    return i < 0 ? QString() : msg.mid(i + prefix.size()).trimmed();
}

} // namespace

DbError sqliteError(sqlite3 *db, int rc, [[maybe_unused]] const QString &sql) {
    // The connection's message is specific to the failure; without a connection only the code's
    // generic text is available.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Masking with 0xff reduces an extended code to its primary code: SQLITE_CONSTRAINT_UNIQUE
    // (2067) gives SQLITE_CONSTRAINT (19). The cases inside still compare the full rc, which holds
    // an extended code only when the caller passed one.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            return DbError(errn::NullNotAllowed,
                           QStringLiteral("The field cannot contain a Null value (%1).").arg(msg));
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_ROWID)
            return DbError(err::DuplicateKey,
                           QStringLiteral("The changes you requested to the table were not successful because they "
                                          "would create duplicate values in the index, primary key, or relationship."));
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
            return DbError(
                errn::RelatedRecordRequired,
                QStringLiteral("You cannot add or change a record because a related record is required (%1).")
                    .arg(msg));
        // A check, a trigger's RAISE or any other rule: the rule's own text says what was refused.
        return DbError(errn::ValidationRule,
                       QStringLiteral("The value is prohibited by a rule of the table: %1").arg(msg));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError(err::DatabaseDamaged,
                       QStringLiteral("Unrecognized database format. The file is damaged or is not a catalogue."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbError(errn::Locked, QStringLiteral("Could not update; currently locked."));
    case SQLITE_READONLY:
        return DbError(errn::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    case SQLITE_FULL: return DbError(errn::DiskFull, QStringLiteral("Not enough space on disk."));
    case SQLITE_IOERR: {
        // A write the disk refused for want of room (or of the user's quota, or because the file
        // may grow no further) is a full disk to the user, whichever call met it. The database
        // does not always keep the failed call's error number; that call was the last to fail,
        // so the thread's own number is the next best.
        const int kept = db ? sqlite3_system_errno(db) : 0;
        // errno is read only when the connection kept no system error of its own.
        const int sys = kept != 0 ? kept : errno;
        if (sys == ENOSPC || sys == EDQUOT || sys == EFBIG)
            return DbError(errn::DiskFull, QStringLiteral("Not enough space on disk."));
        return DbError(errn::DiskError, QStringLiteral("Disk or network error."));
    }
    case SQLITE_CANTOPEN: return DbError(err::FileNotFound, QStringLiteral("Could not open the database file."));
    case SQLITE_MISMATCH: return DbError(3464, QStringLiteral("Data type mismatch in criteria expression."));
    default: break;
    }
    // Codes not mapped above, plain SQLITE_ERROR among them, are sorted by the leading words of
    // SQLite's message.
    if (msg.startsWith(QLatin1String("no such column:")))
        return DbError(err::TooFewParameters,
                       QStringLiteral("Too few parameters. Expected 1. Unknown field name: '%1'.")
                           .arg(between(msg, QStringLiteral("no such column:"))));
    if (msg.startsWith(QLatin1String("no such table:")))
        return DbError(errn::NoSuchTable, QStringLiteral("Cannot find the input table or query '%1'.")
                                              .arg(between(msg, QStringLiteral("no such table:"))));
    if (msg.startsWith(QLatin1String("no such function:")) ||
        msg.startsWith(QLatin1String("wrong number of arguments")))
        return DbError(errn::NoSuchFunction, QStringLiteral("Undefined function in expression: %1.").arg(msg));
    if (msg.startsWith(QLatin1String("ambiguous column name:")))
        return DbError(errn::AmbiguousField,
                       QStringLiteral("The specified field '%1' could refer to more than one table listed in the "
                                      "FROM clause of your SQL statement.")
                           .arg(between(msg, QStringLiteral("ambiguous column name:"))));
    // A chain of too many terms, or conditions nested too deep for the engine's parser.
    if (msg.startsWith(QLatin1String("Expression tree is too large")) ||
        msg.contains(QLatin1String("parser stack overflow")))
        return DbError(err::QueryTooComplex, tooComplexDescription());
    // These checks run after the more specific ones above, so an unknown column is never reported
    // as a syntax error.
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")) ||
        msg.contains(QLatin1String("unrecognized token")) || msg.contains(QLatin1String("misuse of")))
        return DbError(err::SyntaxError, QStringLiteral("Syntax error in query expression (%1).").arg(msg));
    // Any other message keeps SQLite's own text under GeneralError, which checkCatalogueTables
    // treats as a damaged catalogue.
    return DbError(err::GeneralError, msg);
}

void throwSqlite(sqlite3 *db, int rc, const QString &sql) { throw sqliteError(db, rc, sql); }

Stmt prepare(sqlite3 *db, const QString &sql, bool persistent) {
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    // Only the first statement in sql is compiled; the tail pointer is not requested, so anything
    // after it is ignored. SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and
    // reused.
    const int rc =
        sqlite3_prepare_v3(db, u.constData(), int(u.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &s, nullptr);
    if (rc != SQLITE_OK) {
        // A partly built statement is finalized before the throw, since no Stmt will own it.
        if (s)
            sqlite3_finalize(s);
        throwSqlite(db, rc, sql);
    }
    if (!s) // only blanks or a comment
        throw DbError(err::SyntaxError, QStringLiteral("Invalid SQL statement: '%1'.").arg(sql));
    return Stmt(s);
}

// The same as prepare, but any failure gives an empty Stmt instead of an exception, and the
// database's error is not read. Blank text also yields a Stmt that holds no statement.
Stmt tryPrepare(sqlite3 *db, const QString &sql, bool persistent) {
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(db, u.constData(), int(u.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &s, nullptr) !=
        SQLITE_OK) {
        if (s)
            sqlite3_finalize(s);
        return Stmt();
    }
    return Stmt(s);
}

bool step(sqlite3 *db, sqlite3_stmt *s, const QString &sql) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built before sqlite3_reset, so it reflects the failed step. The reset then
    // leaves the statement ready to run again. When the caller gave no text, the statement's own
    // SQL is used.
    const DbError e =
        sqliteError(db, sqlite3_extended_errcode(db), sql.isEmpty() ? QString::fromUtf8(sqlite3_sql(s)) : sql);
    sqlite3_reset(s);
    throw e;
}

void exec(sqlite3 *db, const QString &sql) {
    char *errmsg = nullptr;
    // sqlite3_exec runs every statement in sql in turn and stops at the first failure.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &errmsg);
    if (errmsg)
        sqlite3_free(errmsg);
    // The error comes from the connection's extended code, not from errmsg, which has already been
    // freed.
    if (rc != SQLITE_OK)
        throwSqlite(db, sqlite3_extended_errcode(db), sql);
}

Kind kindFromDecl(const char *declType) {
    // An expression column has no declared type, so it gets a null or empty one and is Unknown.
    if (!declType || !*declType)
        return Kind::Unknown;
    const QByteArray t = QByteArray(declType).toUpper();
    // The tests run in order and the first match wins: "DATETIME" is a Date, "YESNO" a Bool,
    // "INTEGER" a Long, "CURRENCY" a Double and "VARCHAR" a Text. Only the whole word "BIT" counts
    // as Bool.
    if (t.contains("DATE") || t.contains("TIME"))
        return Kind::Date;
    if (t.contains("BOOL") || t.contains("YESNO") || t == "BIT")
        return Kind::Bool;
    if (t.contains("INT") || t.contains("COUNTER") || t.contains("LONG"))
        return Kind::Long;
    if (t.contains("DOUB") || t.contains("REAL") || t.contains("FLOA") || t.contains("SINGLE") ||
        t.contains("CURRENCY") || t.contains("NUMERIC") || t.contains("DECIMAL"))
        return Kind::Double;
    if (t.contains("TEXT") || t.contains("CHAR") || t.contains("MEMO") || t.contains("CLOB"))
        return Kind::Text;
    return Kind::Unknown;
}

namespace {

// "yyyy-MM-dd HH:mm:ss" written directly for a four-digit year (every date a song gets), as the
// format parser would write it; false for other years, which go through the parser.
template <typename Char> bool fourDigitDate(const QDateTime &dt, Char (&out)[19]) {
    if (!dt.isValid())
        return false;
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int y = d.year();
    // A fixed four-digit slot cannot hold other years, so they are left to Qt's formatter.
    if (y < 1000 || y > 9999)
        return false;
    // Writes value right to left as exactly `digits` digits: put(5, 1, 2) writes "01" at positions
    // 5 and 6.
    const auto put = [&out](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = Char('0' + value % 10);
    };
    // 2020-01-05 07:08:09 fills all 19 characters as "2020-01-05 07:08:09", with no terminator.
    put(0, y, 4);
    out[4] = Char('-');
    put(5, d.month(), 2);
    out[7] = Char('-');
    put(8, d.day(), 2);
    out[10] = Char(' ');
    put(11, t.hour(), 2);
    out[13] = Char(':');
    put(14, t.minute(), 2);
    out[16] = Char(':');
    put(17, t.second(), 2);
    return true;
}

// A date bound as the text it is stored as; Null when it is no date. Every Update of a song
// binds one, so the usual case makes no string on the heap.
void bindDate(sqlite3_stmt *s, int idx, const QDateTime &dt) {
    if (!dt.isValid()) { // no date: Null rather than an empty text
        sqlite3_bind_null(s, idx);
        return;
    }
    char out[19];
    if (fourDigitDate(dt, out)) {
        // The length is given explicitly because the buffer has no NUL. SQLITE_TRANSIENT makes
        // SQLite copy the stack buffer before it goes out of scope.
        sqlite3_bind_text(s, idx, out, 19, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray u = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(s, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

} // namespace

QString dateText(const QDateTime &dt) {
    char16_t out[19];
    // Gives the same text bindDate stores, so a date compared or written as text matches the
    // stored form.
    if (fourDigitDate(dt, out))
        return QString(reinterpret_cast<const QChar *>(out), 19);
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// "yyyy-MM-dd HH:mm:ss" (or the date alone) read without the cost of a format parser.
std::optional<QDateTime> fastStoredDate(const unsigned char *p, int n) {
    auto digits = [&](int at, int count) -> int {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (i >= n || p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    // The length is checked before p[4] and p[7] are read, so a short text is never read past its
    // end.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return std::nullopt;
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return std::nullopt;
    int h = 0, mi = 0, s = 0;
    // With a time, at least 19 bytes are needed and anything after the seconds is ignored:
    // "2020-01-05T07:08:09.5" reads as 07:08:09. Without a time the text must be exactly 10 bytes.
    if (n >= 19 && (p[10] == ' ' || p[10] == 'T') && p[13] == ':' && p[16] == ':') {
        h = digits(11, 2);
        mi = digits(14, 2);
        s = digits(17, 2);
        if (h < 0 || mi < 0 || s < 0)
            return std::nullopt;
    } else if (n != 10) {
        return std::nullopt;
    }
    // A date and time in local time costs a time-zone look-up to build (some microseconds, more
    // than the rest of a row): the same stored text is converted once.
    thread_local std::unordered_map<quint64, QDateTime> memo;
    // Packs the six fields as decimal digits: 2020-01-05 07:08:09 becomes 20200105070809.
    const quint64 key =
        ((((quint64(y) * 100 + quint64(mo)) * 100 + quint64(d)) * 100 + quint64(h)) * 100 + quint64(mi)) * 100 +
        quint64(s);
    // The cache is checked before validation. Invalid dates are never inserted, so a hit is always
    // valid.
    if (const auto it = memo.find(key); it != memo.end())
        return it->second;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Clearing at 65536 entries bounds memory. The map is thread_local, so threads never share it
    // and no lock is needed.
    if (memo.size() >= 65536)
        memo.clear();
    return memo.emplace(key, QDateTime(date, time)).first->second;
}

// The years a stored date can have: the reader parses four digits, and there is no year 0.
bool storableYear(int year) { return year >= 1 && year <= 9999; }

// A date serial (days since 30 December 1899, the time as the fraction); nullopt for a serial
// that is no number or names a day outside the storable years.
std::optional<QDateTime> fromOleDate(double serial) {
    constexpr double kFirst = -693593.0; // 1 January of the year 1
    constexpr double kPast = 2958466.0;  // 1 January 10000
    // The bounds keep the result in years 1 to 9999 and reject NaN and infinities before any date
    // arithmetic.
    if (!std::isfinite(serial) || serial < kFirst || serial >= kPast)
        return std::nullopt;
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // The whole part counts days and the fraction's magnitude is the time after midnight: -1.25 is
    // 29 December 1899 at 06:00.
    const double days = std::trunc(serial);
    const double frac = std::fabs(serial - days);
    // The time is rounded to whole seconds: a fraction of 0.5 gives 43200 s, which is 12:00.
    const QDateTime dt = base.addDays(qint64(days)).addMSecs(qint64(std::llround(frac * 86400.0) * 1000));
    if (!dt.isValid() || !storableYear(dt.date().year()))
        return std::nullopt;
    return dt;
}

// A date serial read from a date field as the date it stands for, or as the number it is.
QVariant storedSerial(double serial, const QVariant &asStored) {
    const auto dt = fromOleDate(serial);
    // A serial outside the storable years stays the number it was stored as.
    return dt ? QVariant(*dt) : asStored;
}

std::optional<QDateTime> parseDateText(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QByteArray u = t.toUtf8();
    // The stored form is tried first because it is the fastest and most common.
    if (auto d = fastStoredDate(reinterpret_cast<const unsigned char *>(u.constData()), int(u.size())))
        return d;
    // Typed text reads in the user's locale order first ("05/01/2020" is 5 January under en_GB);
    // what the locale does not read (a month name, a time alone) is read as Jet reads a literal.
    if (auto d = LocaleDate::parse(t))
        return d;
    if (auto s = jet::parseDateLiteral(t)) {
        if (auto d = jet::parseStoredDate(*s))
            return d;
    }
    // ISO text is the last resort, after the locale and Jet readings.
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

std::optional<double> parseNumber(const QString &text) {
    // Booleans read as Jet's numbers: "True" gives -1 and "false" gives 0.
    if (const auto n = numberFromText(text))
        return n;
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return -1.0;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0.0;
    return std::nullopt;
}

double oleDate(const QDateTime &dt) {
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // Whole days from the base plus the time as a fraction of a day: 1900-01-01 12:00 gives 2 +
    // 0.5 = 2.5.
    return double(base.daysTo(dt)) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

// The same mapping as readValue, applied to values already fetched from a row.
QVariant storedValue(int type, qint64 i, double d, const unsigned char *p, int n, Kind kind) {
    switch (type) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER:
        if (kind == Kind::Bool)
            return QVariant(i != 0);
        if (kind == Kind::Double)
            return QVariant(double(i));
        if (kind == Kind::Text)
            return QVariant(QString::number(i));
        // An integer under a Date column is read as a day serial; one outside the storable range
        // stays the integer.
        if (kind == Kind::Date)
            return storedSerial(double(i), QVariant(i));
        return QVariant(i);
    case SQLITE_FLOAT:
        if (kind == Kind::Bool)
            return QVariant(d != 0);
        if (kind == Kind::Text)
            return QVariant(QString::number(d, 'g', 15));
        if (kind == Kind::Date)
            return storedSerial(d, QVariant(d));
        return QVariant(d);
    case SQLITE_BLOB: return QVariant(QByteArray(reinterpret_cast<const char *>(p), n));
    default:
        if (kind == Kind::Date) {
            if (auto dt = fastStoredDate(p, n))
                return QVariant(*dt);
        }
        // Text that is not in the stored date form comes back as the text itself.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(p), n));
    }
}

QVariant readValue(sqlite3_stmt *s, int col, Kind kind) {
    const int t = sqlite3_column_type(s, col);
    switch (t) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(s, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0);
        if (kind == Kind::Double)
            return QVariant(double(v));
        if (kind == Kind::Text)
            return QVariant(QString::number(v));
        if (kind == Kind::Date)
            return storedSerial(double(v), QVariant(v));
        return QVariant(v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(s, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0);
        if (kind == Kind::Text)
            return QVariant(QString::number(v, 'g', 15));
        if (kind == Kind::Date)
            return storedSerial(v, QVariant(v));
        return QVariant(v);
    }
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(s, col)), sqlite3_column_bytes(s, col)));
    default: {
        // The text is fetched before its byte count, so the count is the UTF-8 length of that
        // text.
        const auto *p = sqlite3_column_text(s, col);
        const int n = sqlite3_column_bytes(s, col);
        if (kind == Kind::Date) {
            if (auto d = fastStoredDate(p, n))
                return QVariant(*d);
        }
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(p), n));
    }
    }
}

void bindValue(sqlite3_stmt *s, int idx, const QVariant &v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, idx);
        return;
    }
    switch (v.typeId()) {
    // True is stored as -1, matching the -1 that parseNumber gives for "True".
    case QMetaType::Bool: sqlite3_bind_int64(s, idx, v.toBool() ? -1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: sqlite3_bind_int64(s, idx, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(s, idx, v.toDouble()); return;
    case QMetaType::QDateTime: bindDate(s, idx, v.toDateTime()); return;
    case QMetaType::QDate:
        // An invalid date binds Null through bindDate instead of a midnight of no day.
        bindDate(s, idx, v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime());
        return;
    // A time alone is bound as that time on 30 December 1899, the day serials count from.
    case QMetaType::QTime: bindDate(s, idx, QDateTime(QDate(1899, 12, 30), v.toTime())); return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    // QString, QChar and any other type are bound as their text.
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(s, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

namespace {

// A value assigned to a field, with what it is, and the refusal of one the field cannot take.
struct Assigned {
    // Holds references to the caller's value and field name, so it must not outlive the
    // convertForField call that makes it.
    Assigned(const QVariant &value, const QString &field)
        : v(value), fieldName(field), type(value.typeId()),
          isText(type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar),
          isDate(type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime),
          isBool(type == QMetaType::Bool) {}

    [[noreturn]] void refuse() const {
        throw DbError(errn::ConversionError,
                      QStringLiteral("Data type conversion error: '%1' cannot be stored in the field '%2'.")
                          .arg(v.toString(), fieldName));
    }
    // A date or a time alone as a date and time: a time is one of the day the dates count from.
    QDateTime asDateTime() const {
        if (type == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (type == QMetaType::QTime)
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        return v.toDateTime();
    }
    // A text's number; nothing for a text of blanks, which stores Null; a text that is no number
    // is refused.
    std::optional<double> textNumber() const {
        // A blank text stores Null rather than being refused.
        if (v.toString().trimmed().isEmpty())
            return std::nullopt;
        const auto n = parseNumber(v.toString());
        if (!n)
            refuse();
        return n;
    }

    const QVariant &v;
    const QString &fieldName;
    const int type;
    const bool isText, isDate, isBool;
};

QVariant toText(const Assigned &a) {
    // A boolean becomes "-1" or "0", the same numbers it is bound as.
    if (a.isBool)
        return QString(a.v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
    if (a.isDate)
        return dateText(a.asDateTime());
    if (a.type == QMetaType::Double || a.type == QMetaType::Float)
        return QString::number(a.v.toDouble(), 'g', 15);
    return a.v.toString();
}

QVariant toLong(const Assigned &a) {
    const QVariant &v = a.v;
    // Int and LongLong are taken whole without passing through a double.
    if (a.type == QMetaType::Int)
        return QVariant(qint64(*static_cast<const int *>(v.constData())));
    if (a.type == QMetaType::LongLong)
        return v;
    if (a.isBool)
        return QVariant(qint64(v.toBool() ? -1 : 0));
    // A date becomes its serial rounded to the nearest day, so 12:00 on day 2 (2.5) gives 2.
    if (a.isDate)
        return QVariant(qint64(std::nearbyint(oleDate(a.asDateTime()))));
    double d = 0;
    if (a.isText) {
        const auto n = a.textNumber();
        if (!n)
            return QVariant();
        d = *n;
    } else {
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok)
            a.refuse();
        // Unsigned and long integers keep their exact value rather than the double's rounding.
        if (a.type == QMetaType::LongLong || a.type == QMetaType::Int || a.type == QMetaType::UInt ||
            a.type == QMetaType::ULongLong || a.type == QMetaType::Long)
            return QVariant(v.toLongLong());
    }
    // 9.2e18 lies just under the largest qint64 (about 9.22e18), so the cast below cannot
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        a.refuse();
    // Under the default rounding mode "12.5" gives 12 and "13.5" gives 14.
    return QVariant(qint64(std::nearbyint(d))); // Jet rounds half to even
}

QVariant toDouble(const Assigned &a) {
    const QVariant &v = a.v;
    if (a.isBool)
        return QVariant(v.toBool() ? -1.0 : 0.0);
    if (a.isDate)
        return QVariant(oleDate(a.asDateTime()));
    if (a.isText) {
        const auto n = a.textNumber();
        // A blank text gives Null, not zero.
        return n ? QVariant(*n) : QVariant();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        a.refuse(); // no field holds NaN or an infinity
    return QVariant(d);
}

QVariant toDate(const Assigned &a) {
    const QVariant &v = a.v;
    // A date is stored as a text the reader parses back; one it could not is refused.
    const auto storable = [&](const QDateTime &dt) {
        // The text written back has a four-digit year and no year 0, so any year outside 1 to 9999
        // could not be read again.
        if (!storableYear(dt.date().year()))
            a.refuse();
        return QVariant(dt);
    };
    if (a.isDate) {
        const QDateTime dt = a.asDateTime();
        if (!dt.isValid())
            return QVariant(); // no date at all
        return storable(dt);
    }
    if (a.isText) {
        if (v.toString().trimmed().isEmpty())
            return QVariant();
        if (auto d = parseDateText(v.toString()))
            return storable(*d);
        // Text that no parser reads is refused, not stored as Null.
        a.refuse();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        a.refuse();
    // A number is taken as a day serial; fromOleDate has already limited it to storable years.
    if (const auto dt = fromOleDate(d))
        return QVariant(*dt);
    a.refuse();
}

QVariant toBool(const Assigned &a) {
    const QVariant &v = a.v;
    if (a.isBool)
        return v;
    if (a.isText) {
        const QString t = v.toString().trimmed();
        // Yes/On and No/Off are matched in any case; other text must be a number, so "True" (-1)
        // becomes true.
        if (t.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const auto n = parseNumber(t);
        if (!n)
            a.refuse();
        return QVariant(*n != 0);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        a.refuse();
    return QVariant(d != 0);
}

} // namespace

QVariant convertForField(const QVariant &v, Kind kind, const QString &fieldName) {
    // Null in any field stays Null, and no refusal is raised.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const Assigned a(v, fieldName);
    switch (kind) {
    case Kind::Text: return toText(a);
    case Kind::Long: return toLong(a);
    case Kind::Double: return toDouble(a);
    case Kind::Date: return toDate(a);
    case Kind::Bool: return toBool(a);
    case Kind::Unknown: break;
    }
    // An Unknown column still stores a date in the stored text form; every other value passes
    // through unchanged.
    if (a.isDate)
        return dateText(a.asDateTime());
    return v;
}

std::optional<QString> comparedLiteral(const QString &text, Kind kind) {
    // Text and Unknown columns compare as text, so no literal is made for them.
    if (kind != Kind::Long && kind != Kind::Double && kind != Kind::Date && kind != Kind::Bool)
        return std::nullopt;
    QVariant v;
    try {
        // A number compares unrounded: "13.5" is no Long's value.
        v = convertForField(text, kind == Kind::Long ? Kind::Double : kind, QString());
    } catch (const DbError &) {
        return std::nullopt; // not that kind of value: it compares as the text it is
    }
    // Blank text converts to Null and has no literal.
    if (v.isNull())
        return std::nullopt;
    switch (kind) {
    case Kind::Date: return u'\'' + dateText(v.toDateTime()) + u'\'';
    case Kind::Bool: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default: {
        const double d = v.toDouble();
        // A whole number below 9e15, which a double holds exactly, prints without a fraction:
        // "12.0" gives "12". Other numbers use 17 significant digits, enough to read back the same
        // double.
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    }
}

QString quoteName(const QString &name) {
    QString r = name;
    // Each embedded quote is doubled: a"b becomes "a""b".
    r.replace(u'"', QLatin1String("\"\""));
    return u'"' + r + u'"';
}

int TableInfo::column(const QString &n) const {
    // Returns the first case-insensitive match, or -1 when no column has the name.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const IndexInfo *TableInfo::index(const QString &n) const {
    for (const auto &ix : indexes)
        if (ix.name.compare(n, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

QStringList TableInfo::keyColumns() const {
    // A table with an integer row key uses that key alone.
    if (!integerKey.isEmpty())
        return {integerKey};
    const IndexInfo *best = nullptr;
    for (const auto &ix : indexes) {
        if (!ix.unique)
            continue;
        bool allLong = true;
        for (const auto &c : ix.columns) {
            const int ci = column(c);
            // A column the table lacks also disqualifies the index.
            if (ci < 0 || columns[size_t(ci)].kind != Kind::Long)
                allLong = false;
        }
        if (!allLong)
            continue;
        // The first qualifying unique index is kept unless one named PrimaryKey, in any case,
        // comes later. With no qualifying index the list is empty.
        if (!best || ix.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0)
            best = &ix;
    }
    return best ? best->columns : QStringList();
}

void bindNamed(sqlite3_stmt *s, int base, const QVariantList &values) {
    const int last = sqlite3_bind_parameter_count(s);
    // Values fill parameters base+1 onward; values past the statement's last parameter are not
    // bound. With base 2, three values go to parameters 3, 4 and 5.
    for (int i = 0; i < int(values.size()) && base + i + 1 <= last; ++i)
        bindValue(s, base + i + 1, values[i]);
}

void checkParamCount(const jet::Placeholders &marks, const QVariantList &values) {
    // Too few values reports how many were expected. Too many values, or more than kMaxParams,
    // gets the separate invalid-argument error.
    if (marks.count > int(values.size()))
        throw DbError(err::TooFewParameters, QStringLiteral("Too few parameters. Expected %1.").arg(marks.count));
    if (marks.count < int(values.size()) || values.size() > kMaxParams)
        throw DbError(
            3001,
            QStringLiteral("Invalid argument: %1 values given for %2 parameters.").arg(values.size()).arg(marks.count));
}

} // namespace platform::db::detail

namespace platform::db {

std::optional<double> numberFromText(const QString &text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Text is read as a C-locale number first ("1.5"), then in the user's locale ("1,5" under a
    // German locale).
    double d = t.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    // "inf" and "nan" read as numbers, but no field holds them.
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

} // namespace platform::db
