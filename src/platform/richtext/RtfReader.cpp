/*
 * Drives the RTF parser over raw bytes. run scans the input once: braces go to open and close,
 * backslashes to control, and other bytes to byte, rawHigh or hexByte, which route each character
 * by the destination of the innermost group. Each group on stack_ starts as a copy of its parent,
 * so formatting is inherited and undone when the group closes; past kMaxDepth, opens are only
 * counted in flat_. Pictures and font entries are completed when their group closes or, for
 * unclosed groups, in finish. RtfReader's static functions wrap the parser, tell RTF from plain
 * text and decode plain bytes.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfParser.h"

#include "platform/richtext/CodePages.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace platform::richtext::rtfread {

namespace {

bool isHex(uchar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// hexValue assumes isHex passed: c | 0x20 lowers 'A'–'F', so 'B' becomes 'b' and gives 11.
int hexValue(uchar c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isAlpha(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
bool isBlank(uchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

} // namespace

void Parser::problem(const QString &what, qsizetype at) {
    // At most kMaxProblems entries plus one summary line are kept; the call after the limit adds
    // the notice, and later calls add nothing.
    if (problems_.size() < kMaxProblems)
        problems_.append({what, at});
    else if (problems_.size() == kMaxProblems)
        problems_.append({QStringLiteral("more problems were found and not listed"), at});
}

QList<ReadProblem> Parser::run() {
    // One edit block: the document's layout and listeners see one change, not one per run.
    cur_.beginEditBlock();
    // Leading blanks are skipped only here; after this, CR and LF are dropped but spaces and tabs
    // reach byte as text.
    while (i_ < n_ && isBlank(p_[i_]))
        ++i_;
    while (i_ < n_) {
        const uchar c = p_[i_];
        if (c == '{') {
            ++i_;
            open();
        } else if (c == '}') {
            ++i_;
            close();
        } else if (c == '\\') {
            control();
        } else if (c == '\r' || c == '\n') {
            ++i_;
        } else if (c >= 0x80 && utf8_) {
            rawHigh();
        } else {
            ++i_;
            byte(c);
        }
    }
    finish();
    cur_.endEditBlock();
    return problems_;
}

void Parser::open() {
    flushLead();
    flushHigh();
    skip_ = 0;
    // At kMaxDepth no Group is pushed; flat_ counts the extra opens so their closes are told apart
    // from real ones, and the problem is reported once.
    if (stack_.size() >= size_t(kMaxDepth)) {
        ++flat_;
        if (!flatReported_) {
            problem(QStringLiteral("groups nested deeper than %1 are read flat").arg(kMaxDepth), i_ - 1);
            flatReported_ = true;
        }
        return;
    }
    // The first group starts from defaults and every other one copies its parent, so formatting
    // set inside a group is dropped when close pops it.
    stack_.push_back(stack_.empty() ? Group{} : top());
    pendingStar_ = false;
}

void Parser::close() {
    flushLead();
    flushHigh();
    skip_ = 0;
    pendingStar_ = false;
    if (flat_ > 0) {
        // word records a destination opened inside a flat group at the flat_ level in force. When
        // that level closes, a picture it started is finished and the saved group state is put
        // back.
        if (flat_ == flatRestoreLevel_) {
            if (top().dest == Dest::Picture)
                finishPicture();
            top() = flatRestore_;
            flatRestoreLevel_ = 0;
        }
        --flat_;
        return;
    }
    if (stack_.size() > 1) {
        const int depth = int(stack_.size());
        // pictDepth_ is the stack size when \pict opened, so the picture ends when that group
        // closes, not an inner one.
        if (depth == pictDepth_)
            finishPicture();
        // A last font entry with no closing ';' is still kept.
        if (top().dest == Dest::FontTable && fontId_ >= 0 && !font_.name.isEmpty())
            finishFont();
        stack_.pop_back();
        return;
    }
    if (stack_.empty())
        return; // a stray brace before the document: nothing to close
    // The bottom group is never popped: its brace ends the document only when blanks alone follow,
    // and otherwise the rest of the input is read inside it.
    if (onlyBlanksFollow(i_)) {
        closed_ = true;
        i_ = n_; // the document's own end
        return;
    }
    problem(QStringLiteral("a closing brace ended the document early; the rest is read as part of it"), i_ - 1);
}

bool Parser::onlyBlanksFollow(qsizetype from) const {
    for (qsizetype k = from; k < n_; ++k)
        if (!isBlank(p_[k]))
            return false;
    return true;
}

void Parser::control() {
    const qsizetype at = i_;
    if (i_ + 1 >= n_) {
        problem(QStringLiteral("a lone backslash is kept as text"), at);
        ++i_;
        put(u'\\');
        return;
    }
    const uchar c = p_[i_ + 1];
    if (isAlpha(c)) {
        qsizetype k = i_ + 1;
        while (k < n_ && isAlpha(p_[k]))
            ++k;
        const QByteArrayView name(reinterpret_cast<const char *>(p_ + i_ + 1), k - i_ - 1);
        bool neg = false;
        // A minus counts only before a digit, so "\li-x" reads as the word li with no parameter,
        // and the '-' is read as text.
        if (k + 1 < n_ && p_[k] == '-' && isDigit(p_[k + 1])) {
            neg = true;
            ++k;
        }
        const qsizetype digitsAt = k;
        qint64 value = 0;
        while (k < n_ && isDigit(p_[k])) {
            // Digits past the 18th are consumed but not added, so value cannot overflow qint64;
            // such a parameter is refused below anyway.
            if (k - digitsAt < 18)
                value = value * 10 + (p_[k] - '0');
            ++k;
        }
        const qsizetype digits = k - digitsAt;
        // One space after a word is its delimiter and is dropped; further spaces are text.
        if (k < n_ && p_[k] == ' ')
            ++k;
        i_ = k;
        if (name.size() > kMaxWordLetters) {
            problem(QStringLiteral("a control word longer than %1 letters is skipped").arg(kMaxWordLetters), at);
            // The word is passed on as the unknown word "?", so it still uses up one fallback unit
            // and, after \*, turns the group into a skipped one.
            word("?", false, 0, at);
            return;
        }
        if (digits > kMaxParamDigits) {
            problem(QStringLiteral("a parameter longer than %1 digits is skipped").arg(kMaxParamDigits), at);
            word("?", false, 0, at);
            return;
        }
        // A 10-digit parameter can exceed int: \f9999999999 reads as INT_MAX, so later int casts
        // stay in range.
        value = std::clamp<qint64>(neg ? -value : value, INT_MIN, INT_MAX);
        word(name, digits > 0, value, at);
        return;
    }
    if (c == '\'') {
        // Without two hex digits, the backslash and quote become text and the bytes after them are
        // read normally.
        if (i_ + 3 < n_ && isHex(p_[i_ + 2]) && isHex(p_[i_ + 3])) {
            const uchar b = uchar(hexValue(p_[i_ + 2]) * 16 + hexValue(p_[i_ + 3]));
            i_ += 4;
            hexByte(b);
            return;
        }
        problem(QStringLiteral("a \\' without two hex digits is kept as text"), at);
        i_ += 2;
        put(u'\\');
        put(u'\'');
        return;
    }
    if (c == '\r' || c == '\n') {
        i_ += 2;
        word("par", false, 0, at);
        return;
    }
    // A backslash before a control character, a space, a digit or a byte of 0x7F or above is kept
    // as a character, and the next byte is read on its own.
    if (c < 0x21 || c >= 0x7F || isDigit(c)) {
        problem(QStringLiteral("a lone backslash is kept as text"), at);
        ++i_;
        put(u'\\');
        return;
    }
    i_ += 2;
    symbol(c, at);
}

void Parser::symbol(uchar c, qsizetype at) {
    Q_UNUSED(at);
    // \* marks only the next word; open, close and wordInGroup clear it.
    if (c == '*') {
        pendingStar_ = true;
        return;
    }
    if (skip_ > 0) {
        flushLead();
        --skip_;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': put(c); return;
    case '~': put(0x00A0); return;
    case '_': put(0x2011); return;
    default: break;
    }
    // \- (optional hyphen), \: and other symbols: nothing to show.
    flushLead();
}

void Parser::binary(qint64 count) {
    // The count is clamped to the bytes left, so a huge or negative \bin cannot read past the
    // input. The bytes are kept only inside a picture; elsewhere they are stepped over and never
    // read as RTF.
    const qint64 take = std::clamp<qint64>(count, 0, n_ - i_);
    if (top().dest == Dest::Picture && !(skip_ > 0))
        pictData_.append(reinterpret_cast<const char *>(p_ + i_), take);
    i_ += take;
}

void Parser::hexByte(uchar b) {
    if (skip_ > 0) {
        flushLead();
        --skip_;
        return;
    }
    const Dest d = top().dest;
    if (d == Dest::Text || d == Dest::FontTable) {
        const int cp = codePage();
        // The lead byte and this trail byte are decoded as a pair in the code page the lead
        // arrived under, and may give more than one UTF-16 unit.
        if (lead_ >= 0) {
            const QString s = codepages::decodePair(leadCp_, uchar(lead_), b);
            lead_ = -1;
            flushHigh();
            for (QChar ch : s)
                putText(ch.unicode());
            return;
        }
        // A lead byte of a double-byte code page waits for its trail byte, which may come as \'hh
        // or as a raw byte.
        if (codepages::isLeadByte(cp, b)) {
            flushHigh();
            lead_ = b;
            leadCp_ = cp;
            return;
        }
        put(codepages::decodeByte(cp, b).unicode());
    }
    // \'hh elsewhere (colour or picture data) means nothing.
}

void Parser::byte(uchar c) {
    const Dest d = top().dest;
    if (d == Dest::Picture) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (isHex(c)) {
            // pictNibble_ holds an odd leftover digit across calls, so hex split by line ends
            // still joins into whole bytes.
            if (pictNibble_ < 0) {
                pictNibble_ = hexValue(c);
            } else {
                pictData_.append(char(pictNibble_ * 16 + hexValue(c)));
                pictNibble_ = -1;
            }
            // The rest of a run of hex digits without the general path.
            while (i_ < n_ && isHex(p_[i_])) {
                const int v = hexValue(p_[i_++]);
                if (pictNibble_ < 0) {
                    pictNibble_ = v;
                } else {
                    pictData_.append(char(pictNibble_ * 16 + v));
                    pictNibble_ = -1;
                }
            }
        } else if (c != ' ' && c != '\t' && !pictBadHex_) {
            pictBadHex_ = true;
            problem(
                QStringLiteral("picture data holds characters that are not hex digits; the picture is kept as read"),
                i_ - 1);
        }
        return;
    }
    if (d == Dest::ColorTable) {
        if (c == ';') {
            // An entry with no \red, \green or \blue, such as the leading ';', is the automatic
            // colour and is stored as nullopt. A missing component of any other entry reads as 0.
            if (red_ < 0 && green_ < 0 && blue_ < 0)
                colors_.append(std::nullopt);
            else
                colors_.append(QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
            red_ = green_ = blue_ = -1;
        }
        return;
    }
    if (d == Dest::Skip) {
        if (skip_ > 0)
            --skip_;
        return;
    }
    // A ';' right after a lead byte is its trail byte, not the end of a font name.
    if (d == Dest::FontTable && c == ';' && lead_ < 0) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        finishFont();
        return;
    }
    if (c == '\t') {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        put(u'\t');
        return;
    }
    if (c < 0x20 || c == 0x7F)
        return; // control characters in the file are no text
    // A byte of 0x80 or above, and any byte that follows a lead byte, goes through the code page.
    if (lead_ >= 0 || c >= 0x80) {
        hexByte(c);
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    put(c);
}

void Parser::rawHigh() {
    // A character of RTF that came as text: the UTF-8 sequence is the character itself.
    const uchar c = p_[i_];
    // The lead byte gives the sequence length, and continuation bytes are taken only in the
    // 10xxxxxx form. A cut-off sequence or a stray continuation byte therefore ends early and
    // decodes to U+FFFD.
    const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    qsizetype end = i_ + 1;
    while (end < n_ && end < i_ + len && (p_[end] & 0xC0) == 0x80)
        ++end;
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(p_ + i_), end - i_);
    i_ = end;
    const Dest d = top().dest;
    if (d == Dest::Picture) {
        if (!pictBadHex_) {
            pictBadHex_ = true;
            problem(
                QStringLiteral("picture data holds characters that are not hex digits; the picture is kept as read"),
                i_ - 1);
        }
        return;
    }
    // A whole UTF-8 character counts as one fallback unit.
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (d != Dest::Text && d != Dest::FontTable)
        return;
    flushLead();
    for (QChar ch : s)
        putText(ch.unicode());
}

void Parser::finish() {
    flushLead();
    flushHigh();
    if (flat_ > 0)
        flat_ = 0;
    // Only the document's own closing brace sets closed_; otherwise every group still on the stack
    // is reported as unclosed.
    const int open = closed_ ? 0 : int(stack_.size());
    // An unclosed picture is cut back to its group and finished, so its data is still put in the
    // document.
    if (pictDepth_ >= 0) {
        while (int(stack_.size()) > pictDepth_)
            stack_.pop_back();
        finishPicture();
    }
    if (!stack_.empty() && top().dest == Dest::FontTable && fontId_ >= 0)
        finishFont();
    if (open > 0)
        problem(open == 1 ? QStringLiteral("the document's group is not closed; it ends at the end of the text")
                          : QStringLiteral("%1 groups are not closed; they end at the end of the text").arg(open),
                n_);
    flushRun();
    // Unless a \par closed the last block, that block takes the alignment of the innermost group
    // left open when it is not left-aligned.
    if (!paraPending_ && !stack_.empty() && top().align != Qt::AlignLeft) {
        QTextBlockFormat bf;
        bf.setAlignment(top().align);
        cur_.setBlockFormat(bf);
    }
}

} // namespace platform::richtext::rtfread

namespace platform::richtext {

namespace {

// Matches "{\rtf" after leading spaces, tabs and line ends, for bytes and UTF-16 text alike.
template <typename View> bool startsRtf(const View &v) {
    qsizetype k = 0;
    while (k < v.size() && (v[k] == ' ' || v[k] == '\t' || v[k] == '\r' || v[k] == '\n'))
        ++k;
    static const char sig[] = "{\\rtf";
    for (int j = 0; j < 5; ++j)
        if (k + j >= v.size() || v[k + j] != sig[j])
            return false;
    return true;
}

} // namespace

using rtfread::Parser;

bool RtfReader::isRtf(QByteArrayView bytes) { return startsRtf(bytes); }
bool RtfReader::isRtf(QStringView text) { return startsRtf(text); }

QList<ReadProblem> RtfReader::read(QByteArrayView rtf, RichTextDocument &doc, bool highBytesAreUtf8) {
    Parser parser(rtf, doc, highBytesAreUtf8);
    return parser.run();
}

void RtfReader::readPlain(const QString &text, QTextDocument &doc) {
    QString t = text;
    // CR LF is replaced first and a lone CR after, so "a\r\nb" gives one break, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QTextCursor c(&doc);
    c.beginEditBlock();
    c.insertText(t);
    c.endEditBlock();
}

QString RtfReader::plainFromBytes(const QByteArray &bytes) {
    // Stateless decoding lets hasError report any invalid sequence in the buffer. One bad sequence
    // makes the whole file read byte by byte as code page 1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(codepages::decodeByte(1252, uchar(c)));
    return out;
}

} // namespace platform::richtext
