// The music import's small rules: the extensions it takes, the numbers and texts it finishes,
// and the texts of its boxes.
#include "import/MusicImport.h"

#include "core/mCommon.h"

#include <QTime>

#include <utility>

namespace import {

// Only the last four characters count, lower-cased: "Song.MP3" gives ".mp3". A name ending in
// "flac" has no dot in those four, so "flac" is turned into ".flac" before the lookup; any name
// ending in those four letters therefore counts as ".flac".
QString acceptedExtension(const QString &itemName) {
    QString tail = itemName.right(4).toLower();
    if (tail == QLatin1String("flac"))
        tail = QStringLiteral(".flac");
    static const QStringList accepted = {QStringLiteral(".mp3"), QStringLiteral(".m4a"), QStringLiteral(".wma"),
                                         QStringLiteral(".wav"), QStringLiteral(".aac"), QStringLiteral(".flac"),
                                         QStringLiteral(".ogg"), QStringLiteral(".mp4")};
    return accepted.contains(tail) ? tail : QString();
}

QString extensionFromTypeText(const QString &typeText, const QString &folder, const QString &itemName) {
    // Laid out by hand: the type texts and their extensions, in columns.
    // clang-format off
    static const std::pair<const char *, const char *> table[] = {
        {"mp3", ".mp3"}, {"mp4", ".m4a"},  {"m4a", ".m4a"}, {"mpeg-4 audio", ".m4a"}, {"windows media audio", ".wma"},
        {"wma", ".wma"}, {"wav", ".wav"},  {"ogg", ".ogg"}, {"aac", ".aac"},          {"flac", ".flac"}};
    // clang-format on
    const QString type = typeText.toLower();
    // The first table key found anywhere in the lower-cased type text wins, in table order.
    // "MPEG-4 Audio" matches none of the short keys and gives ".m4a" through "mpeg-4 audio"; "MP4
    // Video" gives ".m4a" through "mp4" before "video" is ever tried.
    for (const auto &[key, ext] : table)
        if (type.contains(QLatin1String(key)))
            return QString::fromLatin1(ext);
    if (type.contains(QLatin1String("video"))) {
        // The item name has no extension here, so each candidate is appended to it and tried on
        // disk; the first one that exists is returned.
        for (const char *ext : {".m4a", ".ogg", ".flac"})
            if (mCommon::FileExists(folder + itemName + QLatin1String(ext)))
                return QString::fromLatin1(ext);
    }
    return {};
}

// Blanks are skipped, and the first character that fits no rule ends the number. For example " -1
// 2.5.3x" collects "-12.5" and stops at the second "."; a sign after digits ends it too, so "1-2"
// gives 1.
double leadingNumber(const QString &text) {
    QString number;
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (number.isEmpty() && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            number += c;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    return digits ? number.toDouble() : 0.0;
}

QString finishedBitRate(const QVariant &stored) {
    const QString text = stored.isNull() ? QString() : stored.toString();
    // A text with no leading number counts as 0 and is prefixed too: "kbps" becomes "0kbps". Only
    // numbers below 99 are padded, so "99" and "128kbps" stay as they are.
    if (!text.isEmpty() && leadingNumber(text) < 99)
        return QLatin1Char('0') + text;
    return text;
}

// Rounding can give 86400 in the last half second before midnight.
int secondsSinceMidnight(const QTime &time) { return qRound(time.msecsSinceStartOfDay() / 1000.0); }

// Assumes a run shorter than a day. For example, a start of 86390 (23:59:50) and an end of 15 give
// -86375 + 86400 = 25.
int elapsedSeconds(int start, int end) {
    const int seconds = end - start;
    return seconds < 0 ? seconds + 86400 : seconds;
}

// Lines are joined with CRLF. The paragraph on names that are not valid UTF-8 gets a blank line
// before it. Minutes are truncated: 125 seconds reads "125 seconds (about 2 min.)". "second" is
// singular only for exactly 1.
QString doneText(long added, long present, int seconds, const QString &undecodable) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Number of songs added to database: ") + QString::number(added) + crlf +
           QStringLiteral("Number of songs not added because they were already in database: ") +
           QString::number(present) + crlf + (undecodable.isEmpty() ? QString() : crlf + undecodable + crlf) + crlf +
           QStringLiteral("Total elapsed time: ") + QString::number(seconds) +
           (seconds == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds")) + QStringLiteral(" (about ") +
           QString::number(seconds / 60) + QStringLiteral(" min.)") + crlf + crlf +
           QStringLiteral("After loading many songs, it is a good idea to choose Compact Database from the File "
                          "menu.  This will remove unused space from your database file.");
}

QString undecodableText(long files, long folders, const QStringList &firstNames, NotDone notDone) {
    // The empty result tells doneText to leave the paragraph out.
    if (files == 0 && folders == 0)
        return {};
    QStringList counts;
    if (files > 0)
        counts << QString::number(files) +
                      (files == 1 ? QStringLiteral(" music file") : QStringLiteral(" music files"));
    if (folders > 0)
        counts << QString::number(folders) + (folders == 1 ? QStringLiteral(" folder with all it holds")
                                                           : QStringLiteral(" folders with all they hold"));
    QString text =
        (notDone == NotDone::Added
             ? QStringLiteral("Not added because their names are not valid UTF-8 (rename them to add them): ")
             : QStringLiteral("Not played because their names are not valid UTF-8 (rename them to play "
                              "them): ")) +
        counts.join(QStringLiteral(", "));
    // The total passed to listedNames counts files and folders together, for example "3 music
    // files, 1 folder with all it holds" and then up to five names.
    return text + listedNames(firstNames, files + folders);
}

QString listedNames(const QStringList &firstNames, long total) {
    QString text;
    for (const QString &name : firstNames)
        text += QStringLiteral("\r\n    ") + name;
    // With 7 passed over and 5 names listed, the text ends "... and 2 more"; when no more than the
    // listed names were passed over, that line is left out.
    if (const long more = total - firstNames.size(); more > 0)
        text += QStringLiteral("\r\n    ... and ") + QString::number(more) + QStringLiteral(" more");
    return text;
}

QString escapedName(const QByteArray &name) {
    const auto *b = reinterpret_cast<const unsigned char *>(name.constData());
    const qsizetype n = name.size();
    QString out;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        // The length of the sequence this byte starts, and the range its second byte must be
        // in: no overlong forms, no surrogates, nothing above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0x20 && c < 0x7F)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // The lead bytes E0 and F0 raise the lower bound to exclude overlong forms. ED lowers
            // the upper bound to exclude surrogates, and F4 lowers it to stay at or below
            // U+10FFFF.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        bool whole = length > 0 && i + length <= n;
        for (int k = 1; whole && k < length; ++k)
            whole = k == 1 ? b[i + k] >= low && b[i + k] <= high : (b[i + k] & 0xC0) == 0x80;
        if (whole) {
            out += QString::fromUtf8(name.constData() + i, length);
            i += length;
        } else {
            out += QStringLiteral("\\x") + QStringLiteral("%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
            ++i;
        }
    }
    return out;
}

QString refusedText(long notAdded, const QString &catalogue, const QString &reason, long added, long present) {
    const QString crlf = QStringLiteral("\r\n");
    // Unlike doneText, this text gives no elapsed time and no paragraph on names that are not
    // valid UTF-8.
    return QString::number(notAdded) + QStringLiteral(" songs were not added: the catalogue ") + catalogue +
           QStringLiteral(" cannot be written (") + reason + QStringLiteral(").") + crlf + crlf +
           QStringLiteral("Number of songs added to database: ") + QString::number(added) + crlf +
           QStringLiteral("Number of songs not added because they were already in database: ") +
           QString::number(present);
}

} // namespace import
