// Jet's Format for dates and numbers, and jet_format.
#include "platform/db/SqlFunctions.h"

#include "platform/db/SqlFunctionsShared.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace platform::db::jet {

using namespace sqlfn;

// --- Format --------------------------------------------------------------------------------------

QString formatDate(const QDateTime &dt, const QString &format) {
    const QLocale loc;
    // Named formats are matched on the trimmed, lower-cased text, so "Short Date" and " short date
    // " both match. The custom branch below reads the original `format`, so quoted text and the
    // case of AM/PM are kept as written.
    const QString f = format.trimmed().toLower();
    if (f == QLatin1String("general date"))
        return localeDateText(dt);
    if (f == QLatin1String("long date"))
        return loc.toString(dt.date(), QLocale::LongFormat);
    if (f == QLatin1String("medium date"))
        return loc.toString(dt.date(), QStringLiteral("dd-MMM-yy"));
    if (f == QLatin1String("short date"))
        return loc.toString(dt.date(), QLocale::ShortFormat);
    if (f == QLatin1String("long time"))
        return loc.toString(dt.time(), timeFormatWithoutZone(loc));
    if (f == QLatin1String("medium time"))
        return loc.toString(dt.time(), QStringLiteral("hh:mm AP"));
    if (f == QLatin1String("short time"))
        return dt.time().toString(QStringLiteral("HH:mm"));

    // Custom pattern: the Jet letters, read left to right. "m" after an hour is minutes.
    const bool twelveHour = f.contains(QLatin1String("am/pm")) || f.contains(QLatin1String("a/p"));
    // `lastWasHour` records whether the last letter token was an hour. It lets "h:mm" read "mm" as
    // minutes.
    QString out;
    bool lastWasHour = false;
    const int n = int(format.size());
    // Counts how many characters from `i` on equal `ch`, ignoring case. The result is always at
    // least 1 because `format[i]` itself matches, so "yyyy" at 0 gives 4.
    auto run = [&](int i, QChar ch) {
        int j = i;
        while (j < n && format[j].toLower() == ch)
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = format[i].toLower();
        // AM/PM is tested before the letter runs so that its a, m and p are never read as date
        // letters. The case of its first character sets the output case, so "am/pm" at 15:00 gives
        // "pm".
        if (format.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool pm = dt.time().hour() >= 12;
            const bool upper = format[i].isUpper();
            out += pm ? (upper ? QStringLiteral("PM") : QStringLiteral("pm"))
                      : (upper ? QStringLiteral("AM") : QStringLiteral("am"));
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            const bool pm = dt.time().hour() >= 12;
            out += format[i].isUpper() ? QString(pm ? u'P' : u'A') : QString(pm ? u'p' : u'a');
            i += 3;
            continue;
        }
        // A trailing backslash with nothing after it falls through to the final else and is copied
        // as itself.
        if (c == u'\\' && i + 1 < n) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        // A quote with no closing quote takes the rest of the pattern as literal text.
        if (c == u'"') {
            const int j = int(format.indexOf(u'"', i + 1));
            out += format.mid(i + 1, (j < 0 ? n : j) - i - 1);
            i = j < 0 ? n : j + 1;
            continue;
        }
        // Only the token letters gather into runs. Every other character has length 1 and is
        // copied by the final else.
        const int len =
            (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's' || c == u'q' || c == u'w')
                ? run(i, c)
                : 1;
        bool minutes = false;
        // One or two m's may mean minutes, but "mmm" and longer are always month names.
        // Non-letters are skipped to find the next letter: "mm:ss" gives minutes, "mm/dd" gives a
        // month, and "h:mm" gives minutes through `lastWasHour`.
        if (c == u'm' && len <= 2) {
            // Minutes when an hour came before or seconds follow.
            int k = i + len;
            while (k < n && !format[k].isLetter())
                ++k;
            minutes = lastWasHour || (k < n && format[k].toLower() == u's');
        }
        const QDate d = dt.date();
        const QTime t = dt.time();
        // "yyy" and longer give a four-digit year, "yy" gives 2024 as "24", and a single "y" gives
        // the day of the year.
        if (c == u'y') {
            if (len >= 3)
                out += QString::number(d.year()).rightJustified(4, u'0');
            else if (len == 2)
                out += QString::number(d.year() % 100).rightJustified(2, u'0');
            else
                out += QString::number(d.dayOfYear());
        } else if (c == u'm' && !minutes) {
            // "mmmm" gives the long month name and "mmm" the short one. "m" and "mm" give the
            // number padded to the run, so March with "mm" is "03".
            if (len >= 4)
                out += loc.monthName(d.month(), QLocale::LongFormat);
            else if (len == 3)
                out += loc.monthName(d.month(), QLocale::ShortFormat);
            else
                out += QString::number(d.month()).rightJustified(len, u'0');
        } else if (c == u'm' || c == u'n') {
            // "n" of any run, and "m" taken as minutes, pad to at most two digits; "nnn" gives
            // "05" but uses up three characters.
            out += QString::number(t.minute()).rightJustified(std::min(len, 2), u'0');
        } else if (c == u'd') {
            // Six d's give the locale long date and five the short date. Four and three give the
            // weekday name, and one or two give the day number.
            if (len >= 6)
                out += loc.toString(d, QLocale::LongFormat);
            else if (len == 5)
                out += loc.toString(d, QLocale::ShortFormat);
            else if (len == 4)
                out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (len == 3)
                out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(d.day()).rightJustified(len, u'0');
        } else if (c == u'h') {
            // The 12-hour clock applies when "am/pm" or "a/p" appears anywhere in the pattern.
            // Hour 0 becomes 12, 13 becomes 1 and 12 stays 12.
            int h = t.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += QString::number(h).rightJustified(std::min(len, 2), u'0');
        } else if (c == u's') {
            out += QString::number(t.second()).rightJustified(std::min(len, 2), u'0');
        } else if (c == u'q') {
            // The quarter comes from the month: months 1 to 3 give 1 and months 10 to 12 give 4.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (c == u'w') {
            // QDate counts Monday as 1 and Sunday as 7, so `% 7 + 1` gives Sunday 1, Monday 2 and
            // Saturday 7. "ww" gives QDate's ISO week number.
            out += len >= 2 ? QString::number(d.weekNumber()) : QString::number(d.dayOfWeek() % 7 + 1);
        } else {
            out += format[i];
        }
        // Only letters change the flag, so the colon in "h:mm" keeps it set. Any other letter
        // clears it.
        if (c.isLetter())
            lastWasHour = c == u'h';
        i += len;
    }
    return out;
}

QString formatNumber(double d, const QString &format) {
    QLocale loc;
    const QString f = format.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("general number"))
        return localeNumberText(d);
    // Both formats use two decimals. "fixed" drops group separators and "standard" keeps the
    // locale's grouping, so in an English locale 1234.5 gives "1234.50" against "1,234.50".
    if (f == QLatin1String("fixed")) {
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(d, 'f', 2);
    }
    if (f == QLatin1String("standard"))
        return loc.toString(d, 'f', 2);
    // 0.125 gives "12.50%".
    if (f == QLatin1String("percent"))
        return loc.toString(d * 100, 'f', 2) + u'%';
    if (f == QLatin1String("currency"))
        return loc.toCurrencyString(d);
    if (f == QLatin1String("scientific"))
        return loc.toString(d, 'E', 2);
    // Any non-zero value, negative ones included, gives the first word.
    if (f == QLatin1String("yes/no"))
        return d != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (f == QLatin1String("true/false"))
        return d != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (f == QLatin1String("on/off"))
        return d != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    // Custom: "0", "0.00", "#,##0.0", with an optional "%" and literal text around.
    const int first = int(f.indexOf(QRegularExpression(QStringLiteral("[0#]"))));
    // A pattern with no 0 or # is returned as it stands, and the number does not appear in it.
    if (first < 0)
        return format;
    int last = first;
    // The digit section runs from the first 0 or # over the contiguous "0#,." characters. In
    // "#,##0.00 kg" it is "#,##0.00", and " kg" stays literal.
    while (last < f.size() && QStringLiteral("0#,.").contains(f[last]))
        ++last;
    const QString numPart = f.mid(first, last - first);
    const int dot = int(numPart.indexOf(u'.'));
    // Every character after the dot counts as a decimal: "0.00" has the dot at 1 and size 4, which
    // gives 2.
    const int decimals = dot < 0 ? 0 : int(numPart.size()) - dot - 1;
    const bool percent = f.contains(u'%');
    // Group separators appear only when a comma stands in the integer part of the section, so
    // "0.00" shows 1234.5 as "1234.50".
    if (!numPart.left(dot < 0 ? numPart.size() : dot).contains(u','))
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
    QString num = loc.toString(percent ? d * 100 : d, 'f', decimals);
    const QString intDigits = numPart.left(dot < 0 ? numPart.size() : dot);
    // An integer part made only of '#' drops a lone leading zero: 0.25 with "#.00" gives ".25".
    if (!intDigits.contains(u'0') && num.startsWith(QLatin1String("0")) && num.size() > 1)
        num.remove(0, 1); // "#.##" shows .5
    // Text around the digit section is taken from the original `format`, so its case is kept.
    return format.left(first) + num + format.mid(last);
}

namespace sqlfn {

namespace {

// Whether a Format pattern is for dates: a named date format, or a custom pattern with date
// letters and no digit placeholders.
bool isDateFormat(const QString &fmt) {
    const QString f = fmt.trimmed().toLower();
    static const QStringList numberNames = {
        QStringLiteral("general number"), QStringLiteral("currency"),   QStringLiteral("fixed"),
        QStringLiteral("standard"),       QStringLiteral("percent"),    QStringLiteral("scientific"),
        QStringLiteral("yes/no"),         QStringLiteral("true/false"), QStringLiteral("on/off")};
    // Named number formats contain date letters ("currency" has n and y), so they must be rejected
    // before the letter test.
    if (numberNames.contains(f))
        return false;
    // This catches "general date", "long time" and the other named date formats.
    if (f.endsWith(QLatin1String(" date")) || f.endsWith(QLatin1String(" time")))
        return true;
    static const QRegularExpression dateLetters(QStringLiteral("[dmyhnsqw]"));
    // "dd/mm/yyyy" counts as a date format, while "0 days" and "#,##0" count as number formats
    // because of their placeholders.
    return dateLetters.match(f).hasMatch() && !f.contains(u'0') && !f.contains(u'#');
}

} // namespace

void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // The one-argument form runs with an empty format.
    const QString fmt = argc > 1 ? argText(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        // An empty format returns the value's own text: integer digits, or the locale number text
        // for a double.
        if (fmt.isEmpty())
            return resultText(ctx, argText(argv[0]));
        // A date pattern applied to a number reads the number as a day number.
        if (isDateFormat(fmt)) {
            // The number is read as a day count from 1899-12-30. A magnitude of 3e6 or more gives
            // no date, and the call then ends in a type-mismatch error.
            const auto dt = argDate(argv[0]);
            if (!dt)
                return typeMismatch(ctx);
            return resultText(ctx, formatDate(*dt, fmt));
        }
        return resultText(ctx, formatNumber(d, fmt));
    }
    const QString text = argText(argv[0]);
    // A stored date text is formatted as a date before any number reading, even when the pattern
    // is a number pattern.
    if (auto dt = parseStoredDate(text.trimmed()))
        return resultText(ctx, fmt.isEmpty() ? localeDateText(*dt) : formatDate(*dt, fmt));
    if (fmt.isEmpty())
        return resultText(ctx, text);
    bool ok = false;
    // A plain number parse is tried before argDate's locale date and date-literal parsing.
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        return resultText(ctx, formatNumber(d, fmt));
    if (auto dt = argDate(argv[0]))
        return resultText(ctx, formatDate(*dt, fmt));
    // Text that is neither a date nor a number comes back unchanged rather than raising an error.
    resultText(ctx, text);
}

} // namespace sqlfn

} // namespace platform::db::jet
