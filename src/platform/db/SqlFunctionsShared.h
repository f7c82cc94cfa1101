#pragma once
// What the files of the jet_* SQL functions share: the stored date text, reading arguments and
// giving results, and the functions SqlFunctions.cpp's registration table names.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <sqlite3.h>

namespace platform::db::jet::sqlfn {

// --- the stored date text (SqlValueText.cpp) ---------------------------------------------------

QString storedText(const QDate &d, const QTime &t);
bool storedDateParts(const char *s, int n, int (&v)[6]);
QString timeFormatWithoutZone(const QLocale &loc);

// --- arguments and results (SqlFunctions.cpp) --------------------------------------------------

QString argText(sqlite3_value *v);
bool isNull(sqlite3_value *v);
void resultText(sqlite3_context *ctx, const QString &s);
void resultNumber(sqlite3_context *ctx, double d);
void typeMismatch(sqlite3_context *ctx);
void invalidCall(sqlite3_context *ctx);
bool anyNull(sqlite3_value **argv, int n);
std::optional<double> argNumber(sqlite3_value *v);
std::optional<QDateTime> argDate(sqlite3_value *v);
std::optional<QDateTime> storedDateArg(sqlite3_value *v); // SqlDateFunctions.cpp

// A function of one argument that `read` takes (a number, a date): Null gives Null, a value it
// cannot take a type mismatch; otherwise f(value) gives the result.
template <typename Read, typename F> void onArg(sqlite3_context *ctx, sqlite3_value *v, Read read, F f) {
    if (isNull(v))
        return sqlite3_result_null(ctx);
    const auto value = read(v);
    if (!value)
        return typeMismatch(ctx);
    f(*value);
}
template <typename F> void onNumber(sqlite3_context *ctx, sqlite3_value *v, F f) { onArg(ctx, v, argNumber, f); }
template <typename F> void onDate(sqlite3_context *ctx, sqlite3_value *v, F f) { onArg(ctx, v, argDate, f); }

// --- the functions (one signature, as SQLite calls them) ---------------------------------------

// SqlValueText.cpp
void fnLike(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv);

// SqlFormatFunctions.cpp
void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv);

// SqlDateFunctions.cpp
// Year, Month, Day, Hour, Minute and Second: one part of a date.
template <int (*Part)(const QDateTime &)> void fnPartOfDate(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onDate(ctx, argv[0], [ctx](const QDateTime &d) { sqlite3_result_int(ctx, Part(d)); });
}
int yearOf(const QDateTime &d);
int monthOf(const QDateTime &d);
int dayOf(const QDateTime &d);
int hourOf(const QDateTime &d);
int minuteOf(const QDateTime &d);
int secondOf(const QDateTime &d);
void fnDate(sqlite3_context *ctx, int, sqlite3_value **);
void fnNow(sqlite3_context *ctx, int, sqlite3_value **);
void fnTime(sqlite3_context *ctx, int, sqlite3_value **);
void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDateSerial(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnCDate(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnMonthName(sqlite3_context *ctx, int argc, sqlite3_value **argv);

// SqlTextFunctions.cpp
void fnUCase(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnLCase(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnLTrim(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnRTrim(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnChr(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnAsc(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnString(sqlite3_context *ctx, int, sqlite3_value **argv);
void fnStrComp(sqlite3_context *ctx, int argc, sqlite3_value **argv);

} // namespace platform::db::jet::sqlfn
