// What the RTF reader puts into the document: characters in the font of their script, runs,
// paragraphs and cells, the font table's entries and pictures.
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

// Characters of East Asian scripts, their punctuation and full-width forms.
bool eastAsian(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Characters of the right-to-left scripts: Hebrew, Arabic and their neighbours, and their
// presentation forms.
bool rightToLeft(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The state character `c` shows in. A character of a right-to-left or East Asian script takes
// the associated values of its kind wherever it stands (a writer may leave \ltrch or \loch in
// force before it); other letters, digits and marks keep the main ones (a writer may leave \dbch
// in force for a whole paragraph, and a mark stays in the font of its letter); blanks,
// punctuation and symbols, and both halves of a surrogate pair, follow what the text says it is.
CharState shown(const Group &g, char16_t c) {
    const Associated &a = g.assoc;
    CharState s = g.chr;
    if (a.rtlFont == Associated::kNone && a.rtlHalfPoints == 0 && a.dbFont == Associated::kNone)
        return s;
    const bool weak = QChar::isSpace(c) || QChar::isPunct(c) || QChar::isSymbol(c) || QChar::isSurrogate(c);
    if (rightToLeft(c) || (a.rtl && weak && !eastAsian(c))) {
        if (a.rtlFont != Associated::kNone)
            s.font = a.rtlFont;
        if (a.rtlHalfPoints > 0)
            s.halfPoints = a.rtlHalfPoints;
    } else if (a.dbFont != Associated::kNone && (eastAsian(c) || (a.dbch && weak))) {
        s.font = a.dbFont;
    }
    return s;
}

} // namespace

void Parser::put(char32_t c) {
    if (c > 0xFFFF) {
        putText(QChar::highSurrogate(c));
        putText(QChar::lowSurrogate(c));
        return;
    }
    flushLead();
    flushHigh();
    putText(char16_t(c));
}

// A character of text as it stands: surrogate halves arrive here already paired.
void Parser::putText(char16_t c) {
    const Dest d = top().dest;
    if (d == Dest::FontTable) {
        font_.name += QChar(c);
        return;
    }
    if (d == Dest::ShapeName) {
        shapeProperty_ += QChar(c);
        return;
    }
    if (d != Dest::Text)
        return;
    if (paraPending_)
        startBlock();
    if (cellPending_) {
        cellPending_ = false;
        putText(u'\t');
    }
    const CharState s = shown(top(), c);
    if (!run_.isEmpty() && !(runState_ == s))
        flushRun();
    if (run_.isEmpty())
        runState_ = s;
    run_.append(QChar(c));
}

void Parser::flushLead() {
    if (lead_ < 0)
        return;
    const QChar ch = codepages::decodeByte(leadCp_, uchar(lead_));
    lead_ = -1;
    putText(ch.unicode());
}

void Parser::flushHigh() {
    if (!high_)
        return;
    high_ = 0;
    putText(0xFFFD);
}

void Parser::flushRun() {
    if (run_.isEmpty())
        return;
    cur_.insertText(run_, format(runState_));
    run_.clear();
}

void Parser::startBlock() {
    flushRun();
    paraPending_ = false;
    cur_.insertBlock(QTextBlockFormat(), format(paraChar_));
}

void Parser::paragraph() {
    flushLead();
    flushHigh();
    cellPending_ = false;
    if (paraPending_)
        startBlock();
    flushRun();
    if (top().align != Qt::AlignLeft) {
        QTextBlockFormat bf;
        bf.setAlignment(top().align);
        cur_.setBlockFormat(bf);
    }
    const CharState s = shown(top(), u'\u2029');
    if (cur_.block().length() == 1)
        cur_.setBlockCharFormat(format(s));
    paraPending_ = true;
    paraChar_ = s;
}

void Parser::finishFont() {
    // The vector holds at least half of its slots' fonts, plus a few numbers skipped.
    constexpr size_t kDenseGap = 1024;
    if (fontId_ >= 0 && !findFont(fontId_)) {
        QString name = font_.name.trimmed();
        if (!name.isEmpty()) {
            const size_t id = size_t(fontId_);
            if (id < denseFonts_.size() || id < 2 * denseCount_ + kDenseGap) {
                if (id >= denseFonts_.size())
                    denseFonts_.resize(id + 1);
                denseFonts_[id] = FontEntry{std::move(name), font_.codePage};
                ++denseCount_;
            } else {
                fonts_.insert(fontId_, FontEntry{std::move(name), font_.codePage});
            }
        }
    }
    clearFont();
    fontId_ = -1;
}

// A font the table named (an empty name stands for none).
const FontEntry *Parser::findFont(int id) const {
    if (id >= 0 && size_t(id) < denseFonts_.size() && !denseFonts_[size_t(id)].name.isEmpty())
        return &denseFonts_[size_t(id)];
    const auto it = fonts_.constFind(id);
    return it == fonts_.cend() ? nullptr : &*it;
}

// The entry being read starts empty; its name keeps its buffer, so a table of many fonts costs
// no allocation per character.
void Parser::clearFont() {
    font_.name.resize(0);
    font_.codePage = 0;
}

void Parser::finishPicture() {
    pictDepth_ = -1;
    // The picture takes the place where its group stands, in the group's enclosing formatting.
    Picture pic;
    QSizeF own; // the picture's own size in twips, when known
    const QByteArray &k = pictKind_;
    if (k == "pngblip" || k == "jpegblip") {
        pic.kind = k == "pngblip" ? PictureKind::Png : PictureKind::Jpeg;
        pic.bytes = pictData_;
        if (const QSize header = PictureStore::ownSize(pictData_); header.isValid() && !header.isEmpty())
            pic.pixels = header;
        else
            pic.pixels = QSize(int(std::clamp<qint64>(picw_, 0, 100000)), int(std::clamp<qint64>(pich_, 0, 100000)));
    } else if (k == "dibitmap" || k == "wbitmap") {
        std::optional<Picture> made =
            k == "dibitmap" ? PictureStore::fromDib(pictData_)
                            : PictureStore::fromWbitmap(pictData_, int(std::clamp<qint64>(picw_, 0, 100000)),
                                                        int(std::clamp<qint64>(pich_, 0, 100000)), int(wbmBits_),
                                                        int(std::clamp<qint64>(wbmWidthBytes_, 0, 1 << 20)));
        if (made) {
            pic = *made;
        } else {
            pic.kind = PictureKind::Other;
            pic.bytes = pictData_;
            pic.words = pictWords_;
        }
    } else {
        pic.kind = PictureKind::Other;
        pic.bytes = pictData_;
        pic.words = pictWords_;
    }
    if (pic.kind != PictureKind::Other && !pic.pixels.isEmpty())
        own = QSizeF(pic.pixels) * 15.0;
    else if (picw_ > 0 && pich_ > 0 && (k == "wmetafile" || k == "emfblip" || k == "pmmetafile"))
        own = QSizeF(picw_ * 1440.0 / 2540.0, pich_ * 1440.0 / 2540.0); // HIMETRIC
    else if (picw_ > 0 && pich_ > 0)
        own = QSizeF(picw_ * 15.0, pich_ * 15.0);
    else
        own = QSizeF(480, 480);
    QSizeF twips = (goalw_ > 0 && goalh_ > 0) ? QSizeF(goalw_, goalh_) : own;
    const double sx = (scalex_ > 0 && scalex_ <= 10000) ? scalex_ / 100.0 : 1.0;
    const double sy = (scaley_ > 0 && scaley_ <= 10000) ? scaley_ / 100.0 : 1.0;
    // A size past 100 inches is held to it with its aspect kept: it is shown held to the room the
    // text has, and the aspect is all of it that shows.
    twips = QSizeF(twips.width() * sx, twips.height() * sy);
    const double over = std::max({1.0, twips.width() / 144000.0, twips.height() / 144000.0});
    twips = QSizeF(std::max(twips.width() / over, 15.0), std::max(twips.height() / over, 15.0));

    const QString name = doc_.pictures().add(std::move(pic));
    // The group of \pict is being closed: its parent's formatting is the picture's. A shape's
    // picture stands where the shape stands, in the formatting of the text around it.
    size_t outerAt = stack_.size() >= 2 ? stack_.size() - 2 : stack_.size() - 1;
    const bool ofShape = stack_[outerAt].dest == Dest::ShapeValue;
    while (ofShape && outerAt > 0 && stack_[outerAt].dest != Dest::Text)
        --outerAt;
    if (stack_[outerAt].dest != Dest::Text)
        return;
    if (ofShape)
        shapePicture_ = true;
    const CharState outer = shown(stack_[outerAt], u'\uFFFC');
    if (paraPending_)
        startBlock();
    if (cellPending_) {
        cellPending_ = false;
        putText(u'\t');
    }
    flushRun();
    QTextCharFormat f = format(outer);
    f.merge(RichTextDocument::imageFormat(name, twips));
    cur_.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

int Parser::codePage() {
    const int f = top().chr.font < 0 ? deff_ : top().chr.font;
    if (top().dest == Dest::FontTable)
        return font_.codePage > 0 ? font_.codePage : docCp_;
    const FontEntry *it = findFont(f);
    if (it && it->codePage > 0)
        return it->codePage;
    return docCp_;
}

QString Parser::family(int font) {
    const FontEntry *it = findFont(font < 0 ? deff_ : font);
    if (!it)
        it = findFont(deff_);
    return it ? it->name : doc_.defaultFont().family();
}

const QTextCharFormat &Parser::format(const CharState &s) {
    if (fmtValid_ && s == fmtState_)
        return fmt_;
    QTextCharFormat f;
    // The family also as a plain text property, as the box's own font command sets it: the
    // document finds an existing format by a hash that ignores a list of families, so with the
    // list alone every new font would be compared with all formats before it.
    const QString name = family(s.font);
    f.setFontFamilies(QStringList{name});
    f.setProperty(QTextFormat::FontFamily, name);
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    if (s.color > 0 && s.color < colors_.size() && colors_[s.color])
        f.setForeground(*colors_[s.color]);
    fmt_ = f;
    fmtState_ = s;
    fmtValid_ = true;
    return fmt_;
}

} // namespace platform::richtext::rtfread
