// The jet_* date functions and date arithmetic (+ and - with dates).
#include "platform/db/SqlFunctionsShared.h"

#include <QLocale>
#include <cmath>

namespace platform::db::jet::sqlfn {

int yearOf(const QDateTime &d) { return d.date().year(); }
int monthOf(const QDateTime &d) { return d.date().month(); }
int dayOf(const QDateTime &d) { return d.date().day(); }
int hourOf(const QDateTime &d) { return d.time().hour(); }
int minuteOf(const QDateTime &d) { return d.time().minute(); }
int secondOf(const QDateTime &d) { return d.time().second(); }

void fnDate(sqlite3_context *ctx, int, sqlite3_value **) {
    resultText(ctx, storedText(QDate::currentDate(), QTime(0, 0)));
}
void fnNow(sqlite3_context *ctx, int, sqlite3_value **) {
    const QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, storedText(now.date(), now.time()));
}

// --- date arithmetic and date functions ----------------------------------------------------------

// A value that is a date: a stored date text (a date field, a #literal#, Date(), DateAdd ...).
std::optional<QDateTime> storedDateArg(sqlite3_value *v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    int parts[6];
    if (!storedDateParts(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v), parts))
        return std::nullopt;
    return QDateTime(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5]));
}

namespace {

void resultDate(sqlite3_context *ctx, const QDateTime &dt) {
    const QDate d = dt.date();
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return sqlite3_result_error(ctx, "Overflow.", -1);
    resultText(ctx, storedText(d, dt.time()));
}

// Seconds between two dates and times (local clock, no time zone: a day is always 86,400 s).
qint64 secondsBetween(const QDateTime &a, const QDateTime &b) {
    return a.date().daysTo(b.date()) * 86400 +
           (b.time().msecsSinceStartOfDay() - a.time().msecsSinceStartOfDay()) / 1000;
}

QDateTime plusSeconds(const QDateTime &dt, qint64 secs) {
    const qint64 total = dt.time().msecsSinceStartOfDay() / 1000 + secs;
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return QDateTime(dt.date().addDays(days), QTime(0, 0).addSecs(int(rest)));
}

// + and - as Jet computes them: a date plus or minus a number of days (fractions are times) is a
// date, a date minus a date the days between them; texts added are joined; other operands are
// numbers. SQLite would read a stored date "2026-..." as the number 2026.
void arithmetic(sqlite3_context *ctx, sqlite3_value **argv, bool subtract) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto da = storedDateArg(argv[0]), db = storedDateArg(argv[1]);
    if (da || db) {
        if (da && db) {
            if (!subtract)
                return typeMismatch(ctx);
            return resultNumber(ctx, double(secondsBetween(*db, *da)) / 86400.0);
        }
        const auto n = argNumber(da ? argv[1] : argv[0]);
        if (!n || !std::isfinite(*n) || std::fabs(*n) > 4e6)
            return typeMismatch(ctx);
        if (db && subtract) // a number minus a date: the difference of their day numbers
            return resultNumber(ctx, *n - double(secondsBetween(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), *db)) /
                                              86400.0);
        const qint64 secs = qint64(std::llround(*n * 86400.0));
        return resultDate(ctx, plusSeconds(da ? *da : *db, subtract ? -secs : secs));
    }
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    if (!subtract && ta == SQLITE_TEXT && tb == SQLITE_TEXT)
        return resultText(ctx, argText(argv[0]) + argText(argv[1]));
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_int64 r = 0;
        if (!(subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    const auto a = argNumber(argv[0]), b = argNumber(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    const double r = subtract ? *a - *b : *a + *b;
    if (ta == SQLITE_FLOAT || tb == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, r);
    resultNumber(ctx, r);
}

} // namespace

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv) { arithmetic(ctx, argv, false); }
void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv) { arithmetic(ctx, argv, true); }

namespace {

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

std::optional<Interval> intervalArg(sqlite3_value *v) {
    const QString t = argText(v).trimmed().toLower();
    // Laid out by hand: the interval names, several a line.
    // clang-format off
    static const std::pair<const char *, Interval> names[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter},   {"m", Interval::Month},   {"y", Interval::DayOfYear},
        {"d", Interval::Day},     {"w", Interval::Weekday},   {"ww", Interval::Week},   {"h", Interval::Hour},
        {"n", Interval::Minute},  {"s", Interval::Second},
    };
    // clang-format on
    for (const auto &[name, iv] : names)
        if (t == QLatin1String(name))
            return iv;
    return std::nullopt;
}

// The first day of the week argument (1 = Sunday ... 7 = Saturday); 0 takes the default, Sunday.
std::optional<int> firstDayArg(int argc, sqlite3_value **argv, int at) {
    if (argc <= at || isNull(argv[at]))
        return 1;
    const auto n = argNumber(argv[at]);
    if (!n || *n < 0 || *n > 7)
        return std::nullopt;
    return *n == 0 ? 1 : int(*n);
}

// 1 for the first day of the week, 7 for the last.
int weekdayOf(const QDate &d, int firstDay) {
    const int sunday0 = d.dayOfWeek() % 7; // Sunday 0 ... Saturday 6
    return (sunday0 - (firstDay - 1) + 7) % 7 + 1;
}

} // namespace

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(argv, 3))
        return sqlite3_result_null(ctx);
    const auto iv = intervalArg(argv[0]);
    const auto n = argNumber(argv[1]);
    const auto dt = argDate(argv[2]);
    if (!iv || !n || !std::isfinite(*n) || std::fabs(*n) > 4e9)
        return invalidCall(ctx);
    if (!dt)
        return typeMismatch(ctx);
    const qint64 k = qint64(std::trunc(*n));
    switch (*iv) {
    // Months and years keep the day when the month has it, else the month's last day.
    case Interval::Year: return resultDate(ctx, QDateTime(dt->date().addYears(int(k)), dt->time()));
    case Interval::Quarter: return resultDate(ctx, QDateTime(dt->date().addMonths(int(k * 3)), dt->time()));
    case Interval::Month: return resultDate(ctx, QDateTime(dt->date().addMonths(int(k)), dt->time()));
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return resultDate(ctx, plusSeconds(*dt, k * 86400));
    case Interval::Week: return resultDate(ctx, plusSeconds(*dt, k * 7 * 86400));
    case Interval::Hour: return resultDate(ctx, plusSeconds(*dt, k * 3600));
    case Interval::Minute: return resultDate(ctx, plusSeconds(*dt, k * 60));
    case Interval::Second: return resultDate(ctx, plusSeconds(*dt, k));
    }
}

// DateDiff counts the boundaries crossed between the two dates: from 31 December to 1 January is
// one year; "ww" counts the first days of the week (Sundays by default), "w" whole weeks.
void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argv, 3))
        return sqlite3_result_null(ctx);
    const auto iv = intervalArg(argv[0]);
    const auto firstDay = firstDayArg(argc, argv, 3);
    if (!iv || !firstDay)
        return invalidCall(ctx);
    const auto a = argDate(argv[1]), b = argDate(argv[2]);
    if (!a || !b)
        return typeMismatch(ctx);
    const QDate da = a->date(), db = b->date();
    const qint64 days = da.daysTo(db);
    const auto floorDiv = [](qint64 x, qint64 y) { return x / y - ((x % y != 0) && ((x < 0) != (y < 0))); };
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    qint64 r = 0;
    switch (*iv) {
    case Interval::Year: r = db.year() - da.year(); break;
    case Interval::Quarter: r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3); break;
    case Interval::Month: r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: r = days; break;
    case Interval::Weekday: r = days / 7; break;
    case Interval::Week: {
        const auto weekStart = [&](const QDate &d) { return base.date().daysTo(d) - (weekdayOf(d, *firstDay) - 1); };
        r = (weekStart(db) - weekStart(da)) / 7;
        break;
    }
    case Interval::Hour: r = floorDiv(secondsBetween(base, *b), 3600) - floorDiv(secondsBetween(base, *a), 3600); break;
    case Interval::Minute: r = floorDiv(secondsBetween(base, *b), 60) - floorDiv(secondsBetween(base, *a), 60); break;
    case Interval::Second: r = secondsBetween(*a, *b); break;
    }
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto iv = intervalArg(argv[0]);
    const auto firstDay = firstDayArg(argc, argv, 2);
    if (!iv || !firstDay)
        return invalidCall(ctx);
    const auto dt = argDate(argv[1]);
    if (!dt)
        return typeMismatch(ctx);
    const QDate d = dt->date();
    const QTime t = dt->time();
    int r = 0;
    switch (*iv) {
    case Interval::Year: r = d.year(); break;
    case Interval::Quarter: r = (d.month() - 1) / 3 + 1; break;
    case Interval::Month: r = d.month(); break;
    case Interval::DayOfYear: r = d.dayOfYear(); break;
    case Interval::Day: r = d.day(); break;
    case Interval::Weekday: r = weekdayOf(d, *firstDay); break;
    // The week holding 1 January is week 1.
    case Interval::Week: r = (d.dayOfYear() - 1 + weekdayOf(QDate(d.year(), 1, 1), *firstDay) - 1) / 7 + 1; break;
    case Interval::Hour: r = t.hour(); break;
    case Interval::Minute: r = t.minute(); break;
    case Interval::Second: r = t.second(); break;
    }
    sqlite3_result_int(ctx, r);
}

// DateSerial carries what is out of range: month 13 is January of the next year, day 0 the last
// day of the month before. Years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
void fnDateSerial(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(argv, 3))
        return sqlite3_result_null(ctx);
    const auto y = argNumber(argv[0]), m = argNumber(argv[1]), d = argNumber(argv[2]);
    if (!y || !m || !d)
        return typeMismatch(ctx);
    if (std::fabs(*y) > 10000 || std::fabs(*m) > 120000 || std::fabs(*d) > 4e6)
        return sqlite3_result_error(ctx, "Overflow.", -1);
    int year = int(std::nearbyint(*y));
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    if (year < 100 || year > 9999)
        return invalidCall(ctx);
    const QDate date = QDate(year, 1, 1).addMonths(int(std::nearbyint(*m)) - 1).addDays(qint64(std::nearbyint(*d)) - 1);
    resultDate(ctx, QDateTime(date, QTime(0, 0)));
}

namespace {

// CDate, DateValue and TimeValue: a date, a number of days or a text in the user's locale.
template <typename Part> void convertDate(sqlite3_context *ctx, sqlite3_value *v, Part part) {
    onDate(ctx, v, [ctx, part](const QDateTime &d) { resultDate(ctx, part(d)); });
}

} // namespace

void fnCDate(sqlite3_context *ctx, int, sqlite3_value **argv) {
    convertDate(ctx, argv[0], [](const QDateTime &d) { return d; });
}
void fnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv) {
    convertDate(ctx, argv[0], [](const QDateTime &d) { return QDateTime(d.date(), QTime(0, 0)); });
}
void fnTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv) {
    convertDate(ctx, argv[0], [](const QDateTime &d) { return QDateTime(QDate(1899, 12, 30), d.time()); });
}

void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // A number is not a date to IsDate, though CDate would take it as a day number.
    const int type = sqlite3_value_type(argv[0]);
    const bool date = type == SQLITE_TEXT && argDate(argv[0]).has_value();
    sqlite3_result_int(ctx, date ? -1 : 0);
}

void fnWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto firstDay = firstDayArg(argc, argv, 1);
    if (!firstDay)
        return invalidCall(ctx);
    onDate(ctx, argv[0],
           [ctx, day = *firstDay](const QDateTime &d) { sqlite3_result_int(ctx, weekdayOf(d.date(), day)); });
}

void fnTime(sqlite3_context *ctx, int, sqlite3_value **) {
    resultText(ctx, storedText(QDate(1899, 12, 30), QTime::currentTime()));
}

void fnMonthName(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto m = argNumber(argv[0]);
    if (!m || std::nearbyint(*m) < 1 || std::nearbyint(*m) > 12)
        return invalidCall(ctx);
    const bool abbreviate = argc > 1 && !isNull(argv[1]) && argNumber(argv[1]).value_or(0) != 0;
    resultText(ctx,
               QLocale().monthName(int(std::nearbyint(*m)), abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

} // namespace platform::db::jet::sqlfn
