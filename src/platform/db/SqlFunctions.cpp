// The jet_* SQL functions' arguments and results, the number functions, and the table that
// registers every function on a connection.
#include "platform/db/SqlFunctions.h"

#include "platform/db/Collations.h"
#include "platform/db/JetSql.h"
#include "platform/db/LocaleDate.h"

#include "platform/db/SqlFunctionsShared.h"
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace platform::db::jet {

using namespace sqlfn;

// --- SQL functions -------------------------------------------------------------------------------

namespace sqlfn {

QString argText(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return localeNumberText(sqlite3_value_double(v));
    default: return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context *ctx, const QString &s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double d) {
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

void typeMismatch(sqlite3_context *ctx) { sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1); }

void invalidCall(sqlite3_context *ctx) { sqlite3_result_error(ctx, "Invalid procedure call or argument.", -1); }

// True when one of the first `n` arguments is Null (the function's answer is then Null).
bool anyNull(sqlite3_value **argv, int n) { return std::any_of(argv, argv + n, isNull); }

std::optional<double> argNumber(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return std::nullopt;
    default: {
        const QString s = argText(v).trimmed();
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(s, &ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    }
}

std::optional<QDateTime> argDate(sqlite3_value *v) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) { // a day number counted from 1899-12-30
        const double serial = sqlite3_value_double(v);
        if (!(std::abs(serial) < 3e6)) // beyond any date a day number can give (and NaN)
            return std::nullopt;
        const double days = std::floor(serial);
        const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
        return QDateTime(d, QTime(0, 0).addSecs(int(std::lround((serial - days) * 86400.0))));
    }
    if (type == SQLITE_NULL)
        return std::nullopt;
    const QString s = argText(v).trimmed();
    if (auto dt = parseStoredDate(s))
        return dt;
    if (auto local = LocaleDate::parse(s))
        return local;
    if (auto lit = parseDateLiteral(s))
        return parseStoredDate(*lit);
    return std::nullopt;
}

} // namespace sqlfn

namespace {

void fnCat(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]) && isNull(argv[1]))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]) + argText(argv[1]));
}

// Jet rounds the operands of \ and Mod to whole numbers first (half to even).
std::optional<qint64> roundedArg(sqlite3_value *v) {
    const auto d = argNumber(v);
    if (!d)
        return std::nullopt;
    return qint64(std::nearbyint(*d));
}

// Jet's \ and Mod work on Long values: an operand outside that range overflows.
bool inLongRange(sqlite3_value *v) {
    const auto d = argNumber(v);
    return !d || (!std::isnan(*d) && std::nearbyint(*d) >= -2147483648.0 && std::nearbyint(*d) <= 2147483647.0);
}

// \ and Mod: Null when either side is Null; a division by zero is an error.
template <typename Op> void wholeNumberDivision(sqlite3_context *ctx, sqlite3_value **argv, Op op) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    if (!inLongRange(argv[0]) || !inLongRange(argv[1]))
        return sqlite3_result_error(ctx, "Overflow.", -1);
    const auto a = roundedArg(argv[0]), b = roundedArg(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    if (*b == 0)
        return sqlite3_result_error(ctx, "Division by zero.", -1);
    sqlite3_result_int64(ctx, op(*a, *b));
}

void fnIntDiv(sqlite3_context *ctx, int, sqlite3_value **argv) {
    wholeNumberDivision(ctx, argv, [](qint64 a, qint64 b) { return a / b; });
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv) {
    wholeNumberDivision(ctx, argv, [](qint64 a, qint64 b) { return a % b; });
}

void fnPow(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto a = argNumber(argv[0]), b = argNumber(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    resultNumber(ctx, std::pow(*a, *b));
}
void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (!isNull(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Val: the number at the start of a text, blanks ignored; 0 when there is none.
void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    QString s = argText(argv[0]);
    s.remove(QRegularExpression(QStringLiteral("[ \t\r\n]")));
    static const QRegularExpression num(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    const auto m = num.match(s);
    if (!m.hasMatch())
        return sqlite3_result_int(ctx, 0);
    QString t = m.captured(0);
    t.replace(u'd', u'e').replace(u'D', u'e');
    resultNumber(ctx, t.toDouble());
}

void convertInteger(sqlite3_context *ctx, sqlite3_value *v, qint64 lo, qint64 hi) {
    onNumber(ctx, v, [=](double d) {
        const double r = std::nearbyint(d); // half to even, as Jet rounds
        if (r < double(lo) || r > double(hi))
            return sqlite3_result_error(ctx, "Overflow.", -1);
        sqlite3_result_int64(ctx, qint64(r));
    });
}

void fnCInt(sqlite3_context *ctx, int, sqlite3_value **argv) { convertInteger(ctx, argv[0], -32768, 32767); }
void fnCLng(sqlite3_context *ctx, int, sqlite3_value **argv) {
    convertInteger(ctx, argv[0], -2147483648LL, 2147483647LL);
}
void fnCDbl(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onNumber(ctx, argv[0], [ctx](double d) { sqlite3_result_double(ctx, d); });
}
void fnAbs(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    onNumber(ctx, argv[0], [ctx](double d) { resultNumber(ctx, std::fabs(d)); });
}
// Int and Fix: a whole number stays as it is; other numbers are cut down by `cut`.
template <typename Cut> void wholePart(sqlite3_context *ctx, sqlite3_value *v, Cut cut) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, v);
    onNumber(ctx, v, [ctx, cut](double d) { resultNumber(ctx, cut(d)); });
}
void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv) {
    wholePart(ctx, argv[0], [](double d) { return std::floor(d); });
}
// --- functions a filter may call ----------------------------------------------------------------
// A Null argument gives Null, except where a function exists to look at Null (IsNull, IsNumeric,
// IsDate, Nz, and IIf, Switch and Choose, which pass their chosen value on).

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const int type = sqlite3_value_type(argv[0]);
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (type == SQLITE_TEXT && !storedDateArg(argv[0])) {
        const QString t = argText(argv[0]).trimmed();
        numeric = !t.isEmpty() && argNumber(argv[0]).has_value();
    }
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

void fnCBool(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString t = argText(argv[0]).trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, -1);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 0);
    }
    onNumber(ctx, argv[0], [ctx](double n) { sqlite3_result_int(ctx, n != 0 ? -1 : 0); });
}

// Round to `places` decimals, an exact half to the even neighbour (2.5 gives 2, -2.5 gives -2).
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    const auto d = argNumber(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    int places = 0;
    if (argc > 1) {
        const auto p = argNumber(argv[1]);
        if (!p || *p < 0 || *p > 15)
            return invalidCall(ctx);
        places = int(*p);
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(ctx, argv[0]);
    const double scale = std::pow(10.0, places);
    const double x = *d * scale;
    if (!std::isfinite(x))
        return sqlite3_result_double(ctx, *d);
    const double lower = std::floor(x);
    const double diff = x - lower;
    double r;
    // A value printed with a half (2.675 is 2.67499999...) counts as the half it was typed as.
    if (std::fabs(diff - 0.5) < 1e-9 * std::max(1.0, std::fabs(x)))
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    else
        r = std::round(x);
    const double result = r / scale;
    if (places == 0)
        return resultNumber(ctx, result);
    sqlite3_result_double(ctx, result);
}

void fnFix(sqlite3_context *ctx, int, sqlite3_value **argv) {
    wholePart(ctx, argv[0], [](double d) { return std::trunc(d); });
}

void fnSgn(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onNumber(ctx, argv[0], [ctx](double d) { sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0)); });
}

// Str: a number as text with a leading blank where the sign would stand (always "." for decimals).
void fnStr(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onNumber(ctx, argv[0], [ctx, argv](double d) {
        const QString digits = sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                                   ? QString::number(sqlite3_value_int64(argv[0]))
                                   : QString::number(d, 'g', 15);
        resultText(ctx, d < 0 ? digits : u' ' + digits);
    });
}

// The position Choose takes: its index rounded; Null (no choice) when there is none.
void fnChooseIndex(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onNumber(ctx, argv[0], [ctx](double n) {
        if (!(std::fabs(n) < 1e9))
            return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, qint64(std::nearbyint(n)));
    });
}

// Date(), Now() and Time() are registered deterministic too: SQLite then computes them once per
// run of a statement instead of once per row, which is also how Jet reads the clock for a query.
struct FnReg {
    const char *name;
    int nArg;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

// Laid out by hand: the functions' registrations, three a line.
// clang-format off
const FnReg kRegs[] = {
    {"jet_like", 2, fnLike, true},     {"jet_cat", 2, fnCat, true},       {"jet_idiv", 2, fnIntDiv, true},
    {"jet_mod", 2, fnMod, true},       {"jet_pow", 2, fnPow, true},       {"jet_ucase", 1, fnUCase, true},
    {"jet_lcase", 1, fnLCase, true},   {"jet_left", 2, fnLeft, true},     {"jet_right", 2, fnRight, true},
    {"jet_mid", 2, fnMid, true},       {"jet_mid", 3, fnMid, true},       {"jet_len", 1, fnLen, true},
    {"jet_trim", 1, fnTrim, true},     {"jet_ltrim", 1, fnLTrim, true},   {"jet_rtrim", 1, fnRTrim, true},
    {"jet_instr", 2, fnInStr, true},   {"jet_instr", 3, fnInStr, true},   {"jet_instr", 4, fnInStr, true},
    {"jet_nz", 1, fnNz, true},         {"jet_nz", 2, fnNz, true},         {"jet_val", 1, fnVal, true},
    {"jet_year", 1, fnPartOfDate<yearOf>, true}, {"jet_month", 1, fnPartOfDate<monthOf>, true},
    {"jet_day", 1, fnPartOfDate<dayOf>, true},
    {"jet_date", 0, fnDate, true},     {"jet_now", 0, fnNow, true},      {"jet_format", 1, fnFormat, true},
    {"jet_format", 2, fnFormat, true}, {"jet_cstr", 1, fnCStr, true},     {"jet_cint", 1, fnCInt, true},
    {"jet_clng", 1, fnCLng, true},     {"jet_cdbl", 1, fnCDbl, true},     {"jet_abs", 1, fnAbs, true},
    {"jet_int", 1, fnInt, true},
    {"jet_add", 2, fnAdd, true},       {"jet_sub", 2, fnSub, true},       {"jet_dateadd", 3, fnDateAdd, true},
    {"jet_datediff", 3, fnDateDiff, true}, {"jet_datediff", 4, fnDateDiff, true},
    {"jet_datepart", 2, fnDatePart, true}, {"jet_datepart", 3, fnDatePart, true},
    {"jet_dateserial", 3, fnDateSerial, true}, {"jet_cdate", 1, fnCDate, true},
    {"jet_datevalue", 1, fnDateValue, true}, {"jet_timevalue", 1, fnTimeValue, true},
    {"jet_isdate", 1, fnIsDate, true}, {"jet_weekday", 1, fnWeekday, true}, {"jet_weekday", 2, fnWeekday, true},
    {"jet_hour", 1, fnPartOfDate<hourOf>, true}, {"jet_minute", 1, fnPartOfDate<minuteOf>, true},
    {"jet_second", 1, fnPartOfDate<secondOf>, true},
    {"jet_time", 0, fnTime, true},     {"jet_monthname", 1, fnMonthName, true},
    {"jet_monthname", 2, fnMonthName, true},
    {"jet_isnumeric", 1, fnIsNumeric, true}, {"jet_cbool", 1, fnCBool, true},
    {"jet_replace", 3, fnReplace, true}, {"jet_replace", 4, fnReplace, true}, {"jet_replace", 5, fnReplace, true},
    {"jet_replace", 6, fnReplace, true}, {"jet_round", 1, fnRound, true}, {"jet_round", 2, fnRound, true},
    {"jet_fix", 1, fnFix, true},       {"jet_sgn", 1, fnSgn, true},       {"jet_str", 1, fnStr, true},
    {"jet_chr", 1, fnChr, true},       {"jet_asc", 1, fnAsc, true},       {"jet_space", 1, fnSpace, true},
    {"jet_string", 2, fnString, true}, {"jet_strcomp", 2, fnStrComp, true}, {"jet_strcomp", 3, fnStrComp, true},
    {"jet_chooseindex", 1, fnChooseIndex, true},
};
// clang-format on

} // namespace

void registerSqlFunctions(sqlite3 *db) {
    for (const FnReg &r : kRegs)
        sqlite3_create_function_v2(db, r.name, r.nArg, SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, r.fn, nullptr, nullptr, nullptr);
}

void registerFunctions(sqlite3 *db) {
    // A double-quoted word is always a name here: an unknown one must fail, not turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerCollations(db);
    registerSqlFunctions(db);
}

} // namespace platform::db::jet
