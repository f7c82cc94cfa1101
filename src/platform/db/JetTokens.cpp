/*
 * Turns Jet SQL text into a flat vector of tokens for the translator, and writes texts and names
 * back out as SQLite literals. tokenize walks the text once and chooses a branch by each token's
 * first character: quoted string, bracketed name, #date#, number, ? placeholder, identifier or
 * operator. Any malformed piece goes to fail, which throws a DbError syntax error that quotes the
 * source trimmed and cut by shortened. The vector always ends with an End token whose pos is the
 * text length. isReserved tests a word against a fixed set of Jet keywords, ignoring case.
 */
#include "platform/db/JetTokens.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlFunctions.h"

#include <QSet>
#include <sqlite3.h>

namespace platform::db::jet::parsing {

// With the default limit of 255, a 300-character text becomes its first 255 characters plus "...",
// 258 in all; a text of exactly limit characters comes back unchanged.
QString shortened(const QString &text, int limit) {
    return text.size() > limit ? text.left(limit) + QStringLiteral("...") : text;
}

[[noreturn]] void fail(const QString &problem, const QString &source) {
    throw DbError(
        err::SyntaxError,
        QStringLiteral("Syntax error (%1) in query expression '%2'.").arg(problem, shortened(source.trimmed())));
}

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

// Token.pos is the QString index, in UTF-16 units, where the token starts; whitespace between
// tokens is skipped and never stored.
std::vector<Token> tokenize(const QString &s, bool params) {
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // Either quote opens a string that only the same quote closes. A doubled quote inside
        // stands for one, and the other quote kind is plain text, so 'it''s' gives it's and "say
        // 'hi'" gives say 'hi'.
        if (c == u'"' || c == u'\'') {
            QString v;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                v += s[j++];
            }
            if (!closed)
                fail(QStringLiteral("missing closing quote in string"), s);
            t.type = Tok::String;
            t.text = v;
            // j is on the closing quote, so reading resumes just past it.
            i = j + 1;
        } else if (c == u'[') {
            // The name runs to the first ] with no escape, so a bracketed name can never hold a ];
            // [Order Date] gives QIdent "Order Date".
            const int j = int(s.indexOf(u']', i + 1));
            if (j < 0)
                fail(QStringLiteral("missing ] after name"), s);
            t.type = Tok::QIdent;
            t.text = s.mid(i + 1, j - i - 1);
            // A name of only spaces is refused, but spaces inside or around a non-blank name are
            // kept as written.
            if (t.text.trimmed().isEmpty())
                fail(QStringLiteral("empty name in []"), s);
            i = j + 1;
        } else if (c == u'#') {
            const int j = int(s.indexOf(u'#', i + 1));
            if (j < 0)
                fail(QStringLiteral("missing # after date"), s);
            // The text between the two # goes to parseDateLiteral, and the date text it returns
            // becomes the token text.
            const auto dt = parseDateLiteral(s.mid(i + 1, j - i - 1));
            if (!dt)
                fail(QStringLiteral("invalid date #%1#").arg(s.mid(i + 1, j - i - 1)), s);
            t.type = Tok::Date;
            t.text = *dt;
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit() &&
                                   (out.empty() || (out.back().type != Tok::Ident && out.back().type != Tok::QIdent &&
                                                    out.back().text != QLatin1String(")"))))) {
            // A leading dot starts a number only when a digit follows and the previous token is
            // not a name or ")". So after = the text .5 is the number 0.5, but after a name x it
            // is the operator "." and then the number 5.
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when at least one digit follows the optional sign. For
            // "1e+" j stays on the e, and the check below refuses it as '1e'.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // Digits followed directly by a letter or _ are refused; the message shows one
            // character past the digits, so "12abc" reports '12a'.
            if (j < n && isIdentStart(s[j]))
                fail(QStringLiteral("invalid number '%1'").arg(s.mid(i, j - i + 1)), s);
            t.type = Tok::Number;
            t.text = s.mid(i, j - i);
            // ".5" is stored as "0.5".
            if (t.text.startsWith(u'.'))
                t.text.prepend(u'0');
            i = j;
        } else if (c == u'?' && params) {
            t.type = Tok::Param;
            ++i;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            // One trailing $ belongs to the name, as in Left$.
            if (j < n && s[j] == u'$') // Left$, Mid$ ...
                ++j;
            t.type = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            // At the end of the text, two holds only one character, which cannot match any
            // two-character operator.
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("--") || two == QLatin1String("/*") || two == QLatin1String("*/"))
                fail(QStringLiteral("comments are not allowed"), s);
            t.type = Tok::Op;
            // Two-character operators are tried first, so "<=" is never split into "<" and "=".
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                two == QLatin1String("!=")) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("=<>+-*/\\^&(),.!;").contains(c)) {
                t.text = c;
                ++i;
            } else {
                fail(QStringLiteral("invalid character '%1'").arg(c), s);
            }
        }
        out.push_back(std::move(t));
    }
    // The End token lets a parser read one token ahead without checking bounds.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

namespace {

// Appends the UTF-8 bytes of one code point; a lone surrogate gets the three-byte form that no
// valid text holds.
void appendUtf8(QByteArray &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        // Code points above 0xFFFF arrive here only from a surrogate pair that sqlString joined.
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// O'Neil becomes 'O''Neil'. Text holding a NUL or an unpaired surrogate goes to the byte form
// below.
QString sqlString(const QString &v) {
    if (v.isValidUtf16() && !v.contains(QChar(0))) {
        QString r = v;
        r.replace(u'\'', QLatin1String("''"));
        return u'\'' + r + u'\'';
    }
    // SQL text reaches SQLite as UTF-8 and ends at its first NUL, and a lone surrogate has no
    // UTF-8 form (the conversion makes it "?", which Like takes for any character). Such a text
    // goes in as its bytes, so it compares equal to and matches only itself: nothing stored.
    QByteArray bytes;
    // Pairs of surrogates are joined into one code point; a lone surrogate or a NUL is encoded as
    // it stands. So "a", NUL, "b" gives X'610062'.
    for (qsizetype i = 0; i < v.size(); ++i) {
        char32_t c = v[i].unicode();
        if (v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(v[i], v[i + 1]);
            ++i;
        }
        appendUtf8(bytes, c);
    }
    // The hex blob literal is cast to TEXT so that it compares as a text value.
    return QStringLiteral("CAST(X'") + QString::fromLatin1(bytes.toHex()) + QStringLiteral("' AS TEXT)");
}

// A name stays bare only when it is ASCII letters, digits and _, starts with a letter or _, and
// sqlite3_keyword_check does not know it. Otherwise it is double-quoted with inner " doubled:
// Title stays bare, Order becomes "Order", My Song becomes "My Song", and an empty name becomes
// "".
QString sqlName(const QString &name) {
    bool plain = !name.isEmpty() && name[0].unicode() < 128 && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_')))
            plain = false;
    if (plain) {
        // All the characters are ASCII here, so toLatin1 keeps them as they are.
        const QByteArray b = name.toLatin1();
        if (!sqlite3_keyword_check(b.constData(), int(b.size())))
            return name;
    }
    QString r = name;
    r.replace(u'"', QLatin1String("\"\""));
    return u'"' + r + u'"';
}

bool isReserved(const QString &w) {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),    QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("LIKE"),     QStringLiteral("BETWEEN"),
        QStringLiteral("IN"),     QStringLiteral("IS"),     QStringLiteral("ORDER"),    QStringLiteral("GROUP"),
        QStringLiteral("BY"),     QStringLiteral("HAVING"), QStringLiteral("AS"),       QStringLiteral("ON"),
        QStringLiteral("JOIN"),   QStringLiteral("INNER"),  QStringLiteral("OUTER"),    QStringLiteral("UNION"),
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),   QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("SET"),    QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"),
        QStringLiteral("MOD"),    QStringLiteral("EXISTS"), QStringLiteral("ASC"),      QStringLiteral("DESC"),
        QStringLiteral("XOR"),    QStringLiteral("EQV"),    QStringLiteral("IMP"),      QStringLiteral("TOP"),
        QStringLiteral("ALL"),    QStringLiteral("DROP"),   QStringLiteral("CREATE"),   QStringLiteral("ALTER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
    };
    // The word is uppercased first, so select, Select and SELECT are all reserved; the set is
    // built once, on the first call.
    return words.contains(w.toUpper());
}

} // namespace platform::db::jet::parsing
