// The jet_* text functions: cutting, searching, replacing and building texts.
#include "platform/db/Collations.h"
#include "platform/db/SqlFunctionsShared.h"

#include <QRegularExpression>
#include <cmath>

namespace platform::db::jet::sqlfn {

namespace {

template <typename F> void textFn(sqlite3_context *ctx, sqlite3_value *v, F f) {
    if (isNull(v))
        return sqlite3_result_null(ctx);
    resultText(ctx, f(argText(v)));
}

} // namespace

void fnUCase(sqlite3_context *ctx, int, sqlite3_value **argv) {
    textFn(ctx, argv[0], [](const QString &s) { return s.toUpper(); });
}
void fnLCase(sqlite3_context *ctx, int, sqlite3_value **argv) {
    textFn(ctx, argv[0], [](const QString &s) { return s.toLower(); });
}
void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv) {
    textFn(ctx, argv[0], [](QString s) {
        qsizetype a = 0, b = s.size();
        while (a < b && s[a] == u' ')
            ++a;
        while (b > a && s[b - 1] == u' ')
            --b;
        return s.mid(a, b - a);
    });
}
void fnLTrim(sqlite3_context *ctx, int, sqlite3_value **argv) {
    textFn(ctx, argv[0], [](QString s) {
        qsizetype a = 0;
        while (a < s.size() && s[a] == u' ')
            ++a;
        return s.mid(a);
    });
}
void fnRTrim(sqlite3_context *ctx, int, sqlite3_value **argv) {
    textFn(ctx, argv[0], [](QString s) {
        qsizetype b = s.size();
        while (b > 0 && s[b - 1] == u' ')
            --b;
        return s.left(b);
    });
}

namespace {

std::optional<qint64> argCount(sqlite3_context *ctx, sqlite3_value *v, qint64 least) {
    const auto n = argNumber(v);
    if (!n || std::isnan(*n) || std::nearbyint(*n) < double(least)) {
        invalidCall(ctx);
        return std::nullopt;
    }
    // A count beyond any text length acts as "all"; converting a huge double would be undefined.
    return std::nearbyint(*n) >= 2147483647.0 ? qint64(2147483647) : qint64(std::nearbyint(*n));
}

// Left and Right: the text cut to a count of at least 0; Null stays Null.
template <typename Cut> void cutText(sqlite3_context *ctx, sqlite3_value **argv, Cut cut) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const auto n = argCount(ctx, argv[1], 0))
        resultText(ctx, cut(argText(argv[0]), *n));
}
} // namespace

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv) {
    cutText(ctx, argv, [](const QString &s, qint64 n) { return s.left(n); });
}
void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv) {
    cutText(ctx, argv, [](const QString &s, qint64 n) { return s.right(n); });
}
void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const auto start = argCount(ctx, argv[1], 1);
    if (!start)
        return;
    qint64 len = -1;
    if (argc > 2) {
        const auto n = argCount(ctx, argv[2], 0);
        if (!n)
            return;
        len = *n;
    }
    const QString s = argText(argv[0]);
    resultText(ctx, *start > s.size() ? QString() : s.mid(*start - 1, len));
}
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// InStr([start,] text, sought [, compare]): 1-based, 0 when absent; compare 0 is binary,
// otherwise case-blind as every text comparison of the database.
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qint64 start = 1;
    int first = 0;
    if (argc >= 3) {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        const auto s = argCount(ctx, argv[0], 1);
        if (!s)
            return;
        start = *s;
        first = 1;
    }
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4) {
        const auto c = argNumber(argv[3]);
        if (c && *c == 0)
            cs = Qt::CaseSensitive;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(ctx);
    const QString hay = argText(argv[first]), needle = argText(argv[first + 1]);
    if (start > hay.size() + 1)
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, hay.indexOf(needle, start - 1, cs) + 1);
}

// Replace(text, find, with [, start [, count [, compare]]]): the text from `start` on, with up to
// `count` (-1: every) occurrences replaced; case-blind unless compare is 0.
void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argv, argc))
        return sqlite3_result_null(ctx);
    qint64 start = 1, count = -1;
    if (argc > 3) {
        const auto s = argCount(ctx, argv[3], 1);
        if (!s)
            return;
        start = *s;
    }
    if (argc > 4) {
        const auto c = argNumber(argv[4]);
        if (!c || std::nearbyint(*c) < -1)
            return invalidCall(ctx);
        count = qint64(std::min(std::nearbyint(*c), 2147483647.0));
    }
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc > 5 && argNumber(argv[5]).value_or(1) == 0)
        cs = Qt::CaseSensitive;
    const QString text = argText(argv[0]);
    if (start > text.size())
        return resultText(ctx, QString());
    QString rest = text.mid(start - 1);
    const QString find = argText(argv[1]), with = argText(argv[2]);
    if (find.isEmpty() || count == 0)
        return resultText(ctx, rest);
    QString out;
    qsizetype at = 0;
    for (qint64 done = 0; count < 0 || done < count; ++done) {
        const qsizetype hit = rest.indexOf(find, at, cs);
        if (hit < 0)
            break;
        out += QStringView(rest).mid(at, hit - at);
        out += with;
        at = hit + find.size();
    }
    out += QStringView(rest).mid(at);
    resultText(ctx, out);
}

// Chr of a character code 0 to 255 (Latin-1, as the code page of the catalogue's texts).
void fnChr(sqlite3_context *ctx, int, sqlite3_value **argv) {
    onNumber(ctx, argv[0], [ctx](double n) {
        const double code = std::nearbyint(n);
        if (code < 0 || code > 255)
            return invalidCall(ctx);
        resultText(ctx, QString(QChar(char16_t(code))));
    });
}

// Asc of the first character; an empty text has none, so Asc("") is an invalid call.
void fnAsc(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString t = argText(argv[0]);
    if (t.isEmpty())
        return invalidCall(ctx);
    sqlite3_result_int(ctx, int(t.at(0).unicode()));
}

namespace {

// Texts Space and String build: a filter cannot ask for more than this, so a typo such as
// Space(1e9) fails instead of exhausting memory.
constexpr double kMaxBuiltText = 1 << 20;

std::optional<qint64> builtLength(sqlite3_context *ctx, sqlite3_value *v) {
    const auto n = argNumber(v);
    if (!n) {
        typeMismatch(ctx);
        return std::nullopt;
    }
    const double len = std::nearbyint(*n);
    if (len < 0) {
        invalidCall(ctx);
        return std::nullopt;
    }
    if (len > kMaxBuiltText) {
        sqlite3_result_error(ctx, "Out of memory: the text asked for is too long.", -1);
        return std::nullopt;
    }
    return qint64(len);
}

} // namespace

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (const auto n = builtLength(ctx, argv[0]))
        resultText(ctx, QString(*n, u' '));
}

// String(count, character): the character is a text's first character or a character code.
void fnString(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto n = builtLength(ctx, argv[0]);
    if (!n)
        return;
    QChar c;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const QString t = argText(argv[1]);
        if (t.isEmpty())
            return invalidCall(ctx);
        c = t.at(0);
    } else {
        const auto code = argNumber(argv[1]);
        if (!code)
            return typeMismatch(ctx);
        c = QChar(char16_t(qint64(std::nearbyint(*code)) & 0xff));
    }
    resultText(ctx, QString(*n, c));
}

// StrComp(a, b [, compare]): -1, 0 or 1; compare 0 is binary, otherwise case-blind as every text
// comparison of the catalogue.
void fnStrComp(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const QString a = argText(argv[0]), b = argText(argv[1]);
    const bool binary = argc > 2 && !isNull(argv[2]) && argNumber(argv[2]).value_or(1) == 0;
    const int c = binary ? QString::compare(a, b, Qt::CaseSensitive) : compareText(a, b);
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

} // namespace platform::db::jet::sqlfn
