/*
 * Turns the stored dates and date-times into the text the editor's boxes show, using the locale's
 * short date with a four-digit year. It also checks a duration typed as two-digit hours, minutes
 * and seconds, and upper-cases a typed letter that starts a word.
 */
#include "editor/EditorText.h"

#include "import/SongFields.h"
#include "platform/db/LocaleDate.h"

#include <QLocale>

namespace editor {

namespace {

// Keeps the locale's short date format but widens a two-digit year: "dd/MM/yy" becomes
// "dd/MM/yyyy", while a format that already holds "yyyy" is left as it is.
QString fourDigitYearFormat(const QLocale &loc) {
    QString f = loc.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// Gives an invalid QDateTime for a value that is neither a date-time nor a date, and the callers
// then show that value through its own toString.
QDateTime asDateTime(const QVariant &value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return {};
}

} // namespace

QString shortDate(const QDate &date) {
    const QLocale loc;
    return loc.toString(date, fourDigitYearFormat(loc));
}

// A time of midnight shows as the date alone. A time with seconds shows in the seconds format, so
// 14:05:30 keeps its :30, and 14:05:00 uses the short time.
QString dateBoxText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return {};
    const QDateTime dt = asDateTime(value);
    if (!dt.isValid())
        return value.toString();
    QString out = shortDate(dt.date());
    const QTime t = dt.time();
    if (t.second() != 0) // the short time would drop them, and the save with it
        out += QLatin1Char(' ') + QLocale().toString(t, platform::db::LocaleDate::secondsTimeFormat(QLocale()));
    else if (t != QTime(0, 0))
        out += QLatin1Char(' ') + QLocale().toString(t, QLocale::ShortFormat);
    return out;
}

QString dateTimeText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return {};
    const QDateTime dt = asDateTime(value);
    if (!dt.isValid())
        return value.toString();
    return shortDate(dt.date()) + QLatin1Char(' ') + QLocale().toString(dt.time(), QLocale::ShortFormat);
}

// For "00:03:47" the pieces 00, 03 and 47 are numbers and the colons sit at positions 2 and 5, so
// only the seconds are left to check. "00:03:75" gives Seconds, and "3:47" gives Format because
// "3:" is no number.
DurationProblem durationProblem(const QString &text) {
    // Pieces past the end of the text are empty, and an empty piece is no number.
    const bool numbers =
        import::isNumeric(text.mid(0, 2)) && import::isNumeric(text.mid(3, 2)) && import::isNumeric(text.right(2));
    if (!numbers || text.mid(2, 1) != QLatin1String(":") || text.mid(5, 1) != QLatin1String(":"))
        return DurationProblem::Format;
    const auto seconds = import::numericValue(text.right(2));
    if (seconds && qRound64(*seconds) > 59)
        return DurationProblem::Seconds;
    return DurationProblem::None;
}

// keyAscii is a character code, and anything outside a to z is returned unchanged.
int properCaseKey(const QString &textBefore, int keyAscii) {
    if (keyAscii < 'a' || keyAscii > 'z')
        return keyAscii;
    // A lowercase letter at the start of the box or after a space is made uppercase by subtracting
    // 32: 'b' (98) becomes 'B' (66).
    if (textBefore.isEmpty() || textBefore.endsWith(QLatin1Char(' ')))
        return keyAscii - 32;
    return keyAscii;
}

} // namespace editor
