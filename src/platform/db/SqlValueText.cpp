// Dates and numbers as the user's locale shows them, the stored date text, and Like, which
// compares a value as it is shown (jet_like, jet_cstr).
#include "platform/db/SqlFunctions.h"

#include "platform/db/Collations.h"
#include "platform/db/LocaleDate.h"
#include "platform/db/SqlFunctionsShared.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace platform::db::jet {

using namespace sqlfn;

// --- dates and numbers as text -----------------------------------------------------------------

namespace {

// Widens a year written with two digits or fewer: below 30 it falls in the 2000s, otherwise in the
// 1900s, so 29 gives 2029 and 30 gives 1930. With three or more digits the number is kept, so
// "020" stays year 20.
int fullYear(int y, int digits) {
    if (digits > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

} // namespace

namespace sqlfn {

// Builds the stored form "yyyy-MM-dd HH:mm:ss", 19 characters, the exact shape looksStoredDate and
// storedDateParts read back. Both date readers below end in this text.
QString storedText(const QDate &d, const QTime &t) {
    return d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace sqlfn

namespace {

// Dates written with a month name ("2 Jan 2020", "January 2, 2020", "2-Jan-20"), in English as
// Jet reads them or in the user's language, with an optional time.
std::optional<QString> monthNameDate(const QString &text) {
    // Forms are tried in order and the first that gives a valid date wins. Commas are removed
    // first, so "January 2, 2020" is read by "MMMM d yyyy".
    static const char *const dateForms[] = {"d MMM yyyy", "d MMMM yyyy", "MMM d yyyy", "MMMM d yyyy",
                                            "d-MMM-yyyy", "d-MMMM-yyyy", "d MMM yy",   "d-MMM-yy"};
    QString t = text;
    t.remove(u',');
    QString timePart;
    // A trailing time, with optional seconds and AM/PM letters, is cut off with its leading spaces
    // before the date forms are tried, and is read on its own below.
    static const QRegularExpression timeTail(QStringLiteral(R"(\s+(\d{1,2}:\d{1,2}(:\d{1,2})?\s*([AaPp][Mm]?)?)$)"));
    if (const auto tm = timeTail.match(t); tm.hasMatch()) {
        timePart = tm.captured(1);
        t.chop(tm.capturedLength(0));
    }
    // The C locale comes first, so English month names are read whatever the user's language. The
    // default locale is tried only when no form fits in English.
    for (const QLocale &loc : {QLocale::c(), QLocale()}) {
        for (const char *form : dateForms) {
            QDate d = loc.toDate(t, QLatin1String(form));
            if (!d.isValid())
                continue;
            // For a two-digit-year form, only the last two digits of the year Qt chose are kept
            // and widened by fullYear. So "2-Jan-20" lands in 2020, as a numeric date would.
            if (QByteArrayView(form).endsWith("yy") && !QByteArrayView(form).endsWith("yyyy"))
                d = QDate(fullYear(d.year() % 100, 2), d.month(), d.day());
            QTime time(0, 0);
            if (!timePart.isEmpty()) {
                // The time reuses parseDateLiteral's rules by prefixing a fixed date; mid(11)
                // skips "yyyy-MM-dd " and keeps "HH:mm:ss". An unreadable time rejects the whole
                // text rather than trying further forms.
                const auto withTime = parseDateLiteral(QStringLiteral("1/1/2000 ") + timePart);
                if (!withTime)
                    return std::nullopt;
                time = QTime::fromString(withTime->mid(11), QStringLiteral("HH:mm:ss"));
            }
            return storedText(d, time);
        }
    }
    return std::nullopt;
}

} // namespace

// Reads a typed date, time or both into the stored text. The regex wants three numbers joined by
// one repeated separator (the \2 back-reference), then an optional time. Both halves are optional,
// so an empty text would match, and it is refused first. Text the regex does not take, such as one
// with a month name, goes to monthNameDate with its spaces collapsed.
std::optional<QString> parseDateLiteral(const QString &text) {
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*(?:(\d{1,4})([/.-])(\d{1,2})\2(\d{1,4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*(AM|PM|A|P)?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (!m.hasMatch())
        return monthNameDate(text.simplified());
    // A time alone is stored on 1899-12-30, so "14:05" gives "1899-12-30 14:05:00".
    QDate date(1899, 12, 30);
    if (m.capturedLength(1)) {
        const QString a = m.captured(1), sep = m.captured(2), b = m.captured(3), c = m.captured(4);
        int y, mo, d;
        // A first number of three or four digits means year-month-day, and a dot means
        // day.month.year. Otherwise the order is month/day/year, swapped when the month cannot be
        // one: "25/12/2020" has month 25 and day 12, so it becomes 2020-12-25.
        if (a.size() > 2) {
            y = a.toInt();
            mo = b.toInt();
            d = c.toInt();
        } else if (sep == QLatin1String(".")) {
            d = a.toInt();
            mo = b.toInt();
            y = fullYear(c.toInt(), int(c.size()));
        } else {
            mo = a.toInt();
            d = b.toInt();
            y = fullYear(c.toInt(), int(c.size()));
            if (mo > 12 && d <= 12)
                std::swap(mo, d);
        }
        // QDate refuses impossible days such as 2/30/2020, and the text is then not a date.
        date = QDate(y, mo, d);
        if (!date.isValid())
            return std::nullopt;
    }
    QTime time(0, 0, 0);
    // With AM/PM the hour must be 1 to 12. PM adds 12 except to 12, and 12 AM becomes 0, so "12:30
    // AM" is 00:30 and "1:05 P" is 13:05. Without AM/PM the hour is read as 24-hour.
    if (m.capturedLength(5)) {
        int h = m.captured(5).toInt();
        const QString ampm = m.captured(8).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return std::nullopt;
            if (ampm.startsWith(u'P') && h != 12)
                h += 12;
            else if (ampm.startsWith(u'A') && h == 12)
                h = 0;
        }
        // An hour above 23, or minutes or seconds above 59, make QTime invalid, and the text is
        // refused.
        time = QTime(h, m.captured(6).toInt(), m.capturedLength(7) ? m.captured(7).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return storedText(date, time);
}

namespace {

// Checks only the shape: 10 characters for a date alone or 19 with a time, with digits where the
// template has d and the same separators elsewhere. Since n is at most 19, the template's 20 bytes
// are never overrun. Values such as month 13 pass here; storedDateParts checks them.
bool looksStoredDate(const char *s, int n) {
    if (n != 10 && n != 19)
        return false;
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < n; ++i) {
        if (shape[i] == 'd') {
            if (s[i] < '0' || s[i] > '9')
                return false;
        } else if (s[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace sqlfn {

// The numbers of a stored date text; false when the text is not one.
bool storedDateParts(const char *s, int n, int (&v)[6]) {
    if (!looksStoredDate(s, n))
        return false;
    // Reads a fixed run of characters already known to be digits from the shape check; num(5, 2)
    // on "2020-07-15" is 7.
    const auto num = [s](int at, int len) {
        int r = 0;
        for (int i = 0; i < len; ++i)
            r = r * 10 + (s[at + i] - '0');
        return r;
    };
    v[0] = num(0, 4);
    v[1] = num(5, 2);
    v[2] = num(8, 2);
    // A date without a time reads as midnight.
    v[3] = n == 19 ? num(11, 2) : 0;
    v[4] = n == 19 ? num(14, 2) : 0;
    v[5] = n == 19 ? num(17, 2) : 0;
    // A well-shaped but impossible text such as "2020-02-30" fails here, so Like and CStr treat it
    // as plain text.
    return QDate::isValid(v[0], v[1], v[2]) && QTime::isValid(v[3], v[4], v[5]);
}

// Drops the time-zone fields (runs of t standing as a word) and the spaces before them from the
// locale's long time format, so a shown time carries no zone. For example, "h:mm:ss AP t" becomes
// "h:mm:ss AP".
QString timeFormatWithoutZone(const QLocale &loc) {
    QString f = loc.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral(R"(\s*\bt+\b)"));
    f.remove(zone);
    return f.trimmed();
}

} // namespace sqlfn

namespace {

// Dates and numbers as the locale shows them, dates with four-digit years. The locale's formats
// are read once, so a Like over many rows does not parse a format per row.
class DisplayFormat {
public:
    // Uses the default locale. The date and time formats are compiled into item lists here, and
    // the decimal point, minus sign and AM/PM texts are kept as UTF-8, so formatting a row only
    // walks the lists.
    DisplayFormat() {
        compile(LocaleDate::shortDateFormat(loc_), date_);
        compile(timeFormatWithoutZone(loc_), time_);
        decimal_ = loc_.decimalPoint().toUtf8();
        minus_ = loc_.negativeSign().toUtf8();
        am_ = loc_.amText().toUtf8();
        pm_ = loc_.pmText().toUtf8();
    }

    // A small fixed buffer: Like formats one date per row without touching the heap.
    struct Buf {
        // add drops anything past 160 bytes instead of writing beyond the array, so an overlong
        // date is cut short.
        char data[160];
        int n = 0;
        void add(const char *s, int len) {
            len = std::min(len, int(sizeof data) - n);
            std::memcpy(data + n, s, size_t(len));
            n += len;
        }
        void add(const QByteArray &b) { add(b.constData(), int(b.size())); }
        void add(char c) { add(&c, 1); }
    };

    // The time is added only when it is not midnight: "2020-01-02 00:00:00" shows as the date
    // alone, while "2020-01-02 08:00:00" shows the date, a space and the time.
    void dateText(const int (&v)[6], Buf &out) const {
        append(out, date_, v);
        if (v[3] || v[4] || v[5]) {
            out.add(' ');
            append(out, time_, v);
        }
    }

    QByteArray dateText(const int (&v)[6]) const {
        Buf b;
        dateText(v, b);
        return QByteArray(b.data, b.n);
    }

    QByteArray numberText(double d) const { return numberUtf8(d, decimal_, minus_); }

    // The shortest text that reads back as d, with the locale's decimal point and minus sign.
    static QByteArray numberUtf8(double d, const QByteArray &decimal, const QByteArray &minus) {
        // std::to_chars with no format writes the shortest text that reads back as d; 64 bytes
        // hold any double.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        QByteArray out;
        for (const char *p = buf; p < r.ptr; ++p) {
            // Only a minus in the first position is the sign; one inside an exponent, such as
            // "1e-07", stays ASCII. With a comma as decimal point, -1.5 becomes "-1,5" with the
            // locale's minus.
            if (*p == '.')
                out += decimal;
            else if (*p == '-' && p == buf)
                out += minus;
            else
                out += *p;
        }
        return out;
    }

private:
    // One step of a compiled format: a field letter with its width (the length of its run, such as
    // 4 for "yyyy"), or for L a text copied as it stands.
    struct FormatItem {
        char kind; // d M y h H m s z, A / a (AM/PM, am/pm), L (literal)
        int width;
        QByteArray literal;
    };

    // Splits a Qt-style format into items. Text in single quotes is literal, and '' inside it
    // gives one quote; AP or ap becomes an AM/PM item; a run of one field letter becomes one item;
    // any other character becomes a one-character literal.
    static void compile(const QString &f, std::vector<FormatItem> &out) {
        const bool hasAmPm = f.contains(QLatin1String("AP"), Qt::CaseInsensitive);
        for (int i = 0; i < f.size();) {
            const QChar c = f[i];
            if (c == u'\'') {
                int j = i + 1;
                QString lit;
                while (j < f.size()) {
                    if (f[j] == u'\'') {
                        if (j + 1 < f.size() && f[j + 1] == u'\'') {
                            lit += u'\'';
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    lit += f[j++];
                }
                out.push_back({'L', 0, lit.isEmpty() ? QByteArray("'") : lit.toUtf8()});
                // Steps past the closing quote; an unclosed quote takes the rest of the format and
                // ends the loop.
                i = j + 1;
                continue;
            }
            if ((c == u'A' || c == u'a') && i + 1 < f.size() && (f[i + 1] == u'P' || f[i + 1] == u'p')) {
                out.push_back({c == u'A' ? 'A' : 'a', 0, {}});
                i += 2;
                continue;
            }
            if (QStringLiteral("dMyhHmsz").contains(c)) {
                int j = i;
                while (j < f.size() && f[j] == c)
                    ++j;
                char kind = char(c.unicode());
                // When the format has no AP anywhere, an h run is shown as a 24-hour hour.
                if (kind == 'h' && !hasAmPm)
                    kind = 'H';
                out.push_back({kind, j - i, {}});
                i = j;
                continue;
            }
            out.push_back({'L', 0, QString(c).toUtf8()});
            ++i;
        }
    }

    // Left-pads with zeros up to width and never cuts: 7 with width 2 gives "07", and 2020 with
    // width 2 stays "2020".
    static void number(Buf &out, int v, int width) {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        for (int k = int(r.ptr - buf); k < width; ++k)
            out.add('0');
        out.add(buf, int(r.ptr - buf));
    }

    void append(Buf &out, const std::vector<FormatItem> &items, const int (&v)[6]) const {
        for (const FormatItem &p : items) {
            switch (p.kind) {
            case 'd':
                // d or dd is the day number; ddd and longer give the weekday name, short for three
                // letters and long for more.
                if (p.width <= 2)
                    number(out, v[2], p.width);
                else
                    out.add(loc_.dayName(QDate(v[0], v[1], v[2]).dayOfWeek(),
                                         p.width == 3 ? QLocale::ShortFormat : QLocale::LongFormat)
                                .toUtf8());
                break;
            case 'M':
                if (p.width <= 2)
                    number(out, v[1], p.width);
                else
                    out.add(loc_.monthName(v[1], p.width == 3 ? QLocale::ShortFormat : QLocale::LongFormat).toUtf8());
                break;
            case 'y':
                // yyyy writes the year padded to four digits; any shorter run writes its last two
                // digits, so 2005 with "yy" gives "05".
                if (p.width >= 4)
                    number(out, v[0], 4);
                else
                    number(out, v[0] % 100, 2);
                break;
            case 'H': number(out, v[3], std::min(p.width, 2)); break;
            // Uses the 12-hour clock: hours 0 and 12 show as 12, and hour 13 shows as 1.
            case 'h': number(out, v[3] % 12 == 0 ? 12 : v[3] % 12, std::min(p.width, 2)); break;
            case 'm': number(out, v[4], std::min(p.width, 2)); break;
            case 's': number(out, v[5], std::min(p.width, 2)); break;
            // The parts carry whole seconds only, so milliseconds are written as a single 0.
            case 'z': out.add('0'); break;
            case 'A': out.add(v[3] < 12 ? am_ : pm_); break;
            case 'a': out.add((v[3] < 12 ? am_ : pm_).toLower()); break;
            default: out.add(p.literal); break;
            }
        }
    }

    QLocale loc_;
    std::vector<FormatItem> date_, time_;
    QByteArray decimal_, minus_, am_, pm_;
};

} // namespace

// Turns a stored date text back into a QDateTime; text not in the stored shape, or naming an
// impossible day, gives nothing.
std::optional<QDateTime> parseStoredDate(const QString &text) {
    const QByteArray b = text.toLatin1();
    int v[6];
    if (!storedDateParts(b.constData(), int(b.size()), v))
        return std::nullopt;
    return QDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]));
}

// Builds a new DisplayFormat, so the locale's formats are read on each call, and midnight shows as
// the date alone.
QString localeDateText(const QDateTime &dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int v[6] = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    return QString::fromUtf8(DisplayFormat().dateText(v));
}

// Needs only the decimal point and minus sign, so it skips the format compiling that
// DisplayFormat's constructor does.
QString localeNumberText(double d) {
    const QLocale loc;
    return QString::fromUtf8(DisplayFormat::numberUtf8(d, loc.decimalPoint().toUtf8(), loc.negativeSign().toUtf8()));
}

// --- Like ----------------------------------------------------------------------------------------

namespace {

// A pattern step: Lit for a folded character c, One for ?, Many for *, Digit for #, and Set for a
// bracket list of inclusive ranges, negated by a leading !.
struct PatElem {
    enum Kind { Lit, One, Many, Digit, Set } kind = Lit;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};
using Pattern = std::vector<PatElem>;

// Decodes and case-folds the whole pattern up front. decodeUtf8 advances i past each character,
// and n bytes give at most n code points, so the reserve is enough.
std::vector<char32_t> foldedCodePoints(const char *s, int n) {
    std::vector<char32_t> out;
    out.reserve(size_t(n));
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    for (int i = 0; i < n;)
        out.push_back(foldCase(decodeUtf8(p, n, i)));
    return out;
}

// Bracket contents are folded like the rest, so sets are case-blind, and *, ? and # inside
// brackets are plain characters.
Pattern compilePattern(const char *s, int n) {
    const std::vector<char32_t> cps = foldedCodePoints(s, n);
    // Where the last ] stands: a [ after it is a literal without a scan, so a pattern of many
    // unclosed [ compiles in linear time.
    size_t lastClose = cps.size();
    for (size_t k = cps.size(); k-- > 0;)
        if (cps[k] == ']') {
            lastClose = k;
            break;
        }
    Pattern pat;
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        PatElem e;
        if (c == '*') {
            // Adjacent stars are merged, so "a**b" compiles as "a*b" and the matcher never meets
            // two stars in a row.
            if (!pat.empty() && pat.back().kind == PatElem::Many)
                continue;
            e.kind = PatElem::Many;
        } else if (c == '?') {
            e.kind = PatElem::One;
        } else if (c == '#') {
            e.kind = PatElem::Digit;
        } else if (c == '[') {
            size_t j = i + 1;
            // When there is no ] at or after this point, the scan is skipped and the [ falls to
            // the unclosed case.
            if (lastClose == cps.size() || lastClose < j)
                j = cps.size();
            while (j < cps.size() && cps[j] != ']')
                ++j;
            if (j >= cps.size()) { // an unclosed [ is taken as itself
                e.c = c;
            } else {
                size_t k = i + 1;
                // ! negates only when something follows it before the ]: "[!]" is a set holding !
                // itself, while "[!a]" matches everything but a.
                if (k < j && cps[k] == '!' && j - k > 1) {
                    e.negated = true;
                    ++k;
                }
                if (k == j) { // [] matches nothing: drop it
                    i = j;
                    continue;
                }
                e.kind = PatElem::Set;
                for (; k < j; ++k) {
                    // A dash between two characters makes a range in either order, so "[z-a]"
                    // equals "[a-z]". A dash first or last, as in "[a-]", is a member.
                    if (k + 2 < j && cps[k + 1] == '-') {
                        e.ranges.emplace_back(std::min(cps[k], cps[k + 2]), std::max(cps[k], cps[k + 2]));
                        k += 2;
                    } else {
                        e.ranges.emplace_back(cps[k], cps[k]);
                    }
                }
                i = j;
            }
        } else {
            e.c = c;
        }
        pat.push_back(std::move(e));
    }
    return pat;
}

// Many never matches a single character here; matchPattern handles it before calling this.
bool matchOne(const PatElem &e, char32_t c) {
    switch (e.kind) {
    case PatElem::Lit: return e.c == c;
    case PatElem::One: return true;
    case PatElem::Digit: return c >= '0' && c <= '9';
    case PatElem::Set: {
        bool in = false;
        for (const auto &[lo, hi] : e.ranges)
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        return in != e.negated;
    }
    case PatElem::Many: return false;
    }
    return false;
}

// An ASCII byte is lowered inline and advances one byte; any other byte starts a UTF-8 character
// that is decoded and folded with foldCase.
inline char32_t foldedAt(const unsigned char *s, int n, int &i) {
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return (b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    return foldCase(decodeUtf8(s, n, i));
}

// Matches UTF-8 text against a pattern, folding as it reads (no copy of the value).
bool matchPattern(const Pattern &pat, const char *text, int n) {
    // Walks text and pattern together, remembering only the last star and where the text stood
    // when it was reached. On a mismatch, the star takes one more character and matching resumes
    // after it: "a*b" against "axb" fails at x, the star absorbs x, and then b matches.
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    constexpr size_t none = std::numeric_limits<size_t>::max();
    size_t p = 0, starP = none;
    int v = 0, starV = 0;
    while (v < n) {
        if (p < pat.size() && pat[p].kind == PatElem::Many) {
            // A star that ends the pattern accepts the rest of the text at once.
            if (p + 1 == pat.size())
                return true;
            starP = p++;
            starV = v;
            continue;
        }
        int nv = v;
        const char32_t c = foldedAt(s, n, nv);
        if (p < pat.size() && matchOne(pat[p], c)) {
            ++p;
            v = nv;
        } else if (starP != none) {
            p = starP + 1;
            // Moves the star's start on by one whole UTF-8 character, not one byte.
            foldedAt(s, n, starV);
            v = starV;
        } else {
            return false;
        }
    }
    // The text is used up, so only trailing stars may remain, since each can match nothing.
    while (p < pat.size() && pat[p].kind == PatElem::Many)
        ++p;
    return p == pat.size();
}

} // namespace

// Compares the value as given, without the locale display that fnLike applies, and compiles the
// pattern on each call.
bool jetLike(const QString &value, const QString &pattern) {
    const QByteArray v = value.toUtf8(), p = pattern.toUtf8();
    return matchPattern(compilePattern(p.constData(), int(p.size())), v.constData(), int(v.size()));
}

// --- the functions that show a value as text ---------------------------------------------------

namespace sqlfn {

namespace {

// Calls f(utf8, size) with the text Like and CStr see: numbers and stored dates as the locale
// shows them, other text as it is.
template <typename F> auto withDisplayText(sqlite3_value *v, const DisplayFormat &fmt, F f) {
    // Integers are written as plain digits by to_chars, and doubles take the locale's decimal
    // point. Text in the stored date shape is shown in the locale's date format, and other text
    // passes as it is. The date buffer lives on this stack, so f must not keep the pointer after
    // it returns.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
        return f(buf, int(r.ptr - buf));
    }
    case SQLITE_FLOAT: {
        const QByteArray b = fmt.numberText(sqlite3_value_double(v));
        return f(b.constData(), int(b.size()));
    }
    default: {
        const char *s = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        int parts[6];
        if (storedDateParts(s, n, parts)) {
            DisplayFormat::Buf b;
            fmt.dateText(parts, b);
            return f(b.data, b.n);
        }
        return f(s, n);
    }
    }
}

// Builds a new DisplayFormat, reading the locale, for each value it shows.
QByteArray displayUtf8(sqlite3_value *v) {
    return withDisplayText(v, DisplayFormat(), [](const char *s, int n) { return QByteArray(s, n); });
}

// The compiled pattern and the locale's formats, kept by SQLite for the statement's run.
struct LikeAux {
    Pattern pattern;
    DisplayFormat format;
};

} // namespace

// The pattern goes through the same display conversion as the value, so a numeric or date pattern
// is compared in its shown form. Its compiled form is kept as SQLite auxiliary data on argument 1,
// which SQLite may keep between rows while that argument is constant; otherwise a new one is built
// for each row.
void fnLike(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(argv, 2))
        return sqlite3_result_null(ctx);
    const auto match = [argv](const LikeAux &aux) {
        return withDisplayText(argv[0], aux.format,
                               [&aux](const char *s, int n) { return matchPattern(aux.pattern, s, n); });
    };
    // Later rows with the same pattern reuse both the compiled pattern and the locale's formats.
    if (const auto *aux = static_cast<const LikeAux *>(sqlite3_get_auxdata(ctx, 1)))
        return sqlite3_result_int(ctx, match(*aux));
    auto *fresh = new LikeAux;
    fresh->pattern = withDisplayText(argv[1], fresh->format, [](const char *s, int n) { return compilePattern(s, n); });
    const bool matched = match(*fresh);
    // SQLite may free it at once (a pattern that is not constant): not used after this call.
    sqlite3_set_auxdata(ctx, 1, fresh, [](void *p) { delete static_cast<LikeAux *>(p); });
    sqlite3_result_int(ctx, matched);
}

// Shows a value as Like sees it: numbers and stored dates in the locale's form and other text
// unchanged; Null stays Null.
void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, QString::fromUtf8(displayUtf8(argv[0])));
}

} // namespace sqlfn

} // namespace platform::db::jet
