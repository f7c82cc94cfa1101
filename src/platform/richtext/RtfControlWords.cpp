// The RTF reader's control words: those of the destinations (font and colour tables, pictures,
// shapes), those that open or skip one, and the text's characters and formatting.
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

// Words that open a group whose text is not part of the document.
bool skippedDestination(QByteArrayView w) {
    // Laid out by hand: the skipped destinations, in columns.
    // clang-format off
    static const char *const names[] = {
        "stylesheet", "info",     "header",   "headerl",  "headerr",   "headerf",    "footer",    "footerl",
        "footerr",    "footerf",  "fldinst",  "objdata",  "nonshppict", "pn",        "pntxta",    "pntxtb",
        "xe",         "tc",       "tcn",      "txe",      "annotation", "atnid",     "atnauthor", "atndate",
        "atnref",     "atnparent", "footnote", "ftnsep",  "ftnsepc",   "aftnsep",    "aftnsepc",  "ftncn",
        "aftncn",     "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "themedata",
        "colorschememapping", "datastore", "latentstyles", "xmlnstbl", "pgdsctbl", "template", "private",
        "fchars",     "lchars",   "objclass", "objname",  "bkmkstart", "bkmkend",    "comment",   "filetbl",
        "docvar",     "userprops", "wgrffmtfilter", "mmathPr"};
    // clang-format on
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

// Words that may follow \* and still hold document text.
bool keptDestination(QByteArrayView w) {
    return w == "shppict" || w == "fldrslt" || w == "result" || w == "shprslt" || w == "listtext" || w == "pntext" ||
           w == "field" || w == "object" || w == "shp";
}

bool underlineWord(QByteArrayView w) {
    // Laid out by hand: the underline words, in columns.
    // clang-format off
    static const char *const names[] = {"ul",       "uld",       "uldash",     "uldashd",   "uldashdd",
                                        "uldb",     "ulhwave",   "ulldash",    "ulth",      "ulthd",
                                        "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave",
                                        "ulw",      "ulwave"};
    // clang-format on
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

} // namespace

void Parser::word(QByteArrayView w, bool hasParam, qint64 param, qsizetype at) {
    if (flat_ > 0 && flatRestoreLevel_ == 0) {
        const Group before = top();
        wordInGroup(w, hasParam, param, at);
        if (top().dest != before.dest) {
            flatRestore_ = before;
            flatRestoreLevel_ = flat_;
        }
        return;
    }
    wordInGroup(w, hasParam, param, at);
}

void Parser::wordInGroup(QByteArrayView w, bool hasParam, qint64 param, qsizetype at) {
    flushLead();
    const bool star = std::exchange(pendingStar_, false);
    Group &g = top();
    if (w == "bin") {
        binary(hasParam ? param : 0);
        if (skip_ > 0)
            --skip_;
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    if (w == "u") {
        unicodeWord(g, param);
        return;
    }
    if (w == "uc") {
        g.uc = int(std::clamp<qint64>(param, 0, 16));
        return;
    }
    if (w == "shpinst" && g.dest == Dest::Text) {
        flushHigh();
        g.dest = Dest::Shape;
        shapeProperty_.clear();
        return;
    }
    if (star && !keptDestination(w)) {
        flushHigh();
        g.dest = Dest::Skip;
        return;
    }
    if (skippedDestination(w)) {
        flushHigh();
        g.dest = Dest::Skip;
        return;
    }
    if (destinationWord(g, w, hasParam, param))
        return;

    // Document text and its formatting.
    if (startsDestination(g, w))
        return;
    if (textWord(w))
        return;
    if (formatWord(g, w, hasParam, param))
        return;
    documentWord(w, param, at);
}

// \u: a UTF-16 unit (negative above 32767), then `uc` fallback units to skip.
void Parser::unicodeWord(Group &g, qint64 param) {
    if (g.dest == Dest::Text || g.dest == Dest::FontTable) {
        const qint64 v = param < 0 ? param + 65536 : param;
        const char16_t u = (v < 0 || v > 0xFFFF) ? char16_t(0xFFFD) : char16_t(v);
        if (QChar::isHighSurrogate(u)) {
            flushHigh();
            high_ = u;
        } else if (QChar::isLowSurrogate(u)) {
            if (high_) {
                const char32_t full = QChar::surrogateToUcs4(high_, u);
                high_ = 0;
                put(full);
            } else {
                put(0xFFFD);
            }
        } else {
            put(u);
        }
    }
    skip_ = g.uc;
}

// A word inside a destination other than the document's text: true when the destination took it,
// false when it is read as the text's (the text itself, a shape's picture).
bool Parser::destinationWord(Group &g, QByteArrayView w, bool hasParam, qint64 param) {
    switch (g.dest) {
    case Dest::FontTable:
        if (w == "f") {
            if (fontId_ >= 0 && !font_.name.isEmpty())
                finishFont();
            fontId_ = int(param);
            clearFont();
        } else if (w == "fcharset") {
            if (font_.codePage == 0)
                font_.codePage = codepages::fromCharset(int(param));
        } else if (w == "cpg") {
            font_.codePage = int(param);
        }
        return true;
    case Dest::ColorTable:
        if (w == "red")
            red_ = int(std::clamp<qint64>(param, 0, 255));
        else if (w == "green")
            green_ = int(std::clamp<qint64>(param, 0, 255));
        else if (w == "blue")
            blue_ = int(std::clamp<qint64>(param, 0, 255));
        return true;
    case Dest::Picture: pictureWord(w, hasParam, param); return true;
    case Dest::Shape:
        // Of a shape's properties only its picture is read ("pib"; "fillBlip" repeats it).
        if (w == "sn") {
            g.dest = Dest::ShapeName;
            shapeProperty_.clear();
        } else if (w == "sv") {
            g.dest = shapeProperty_ == QLatin1String("pib") ? Dest::ShapeValue : Dest::Skip;
        }
        return true;
    case Dest::ShapeName: return true;
    case Dest::ShapeValue:
        if (w == "pict")
            break;
        return true;
    case Dest::Skip: return true;
    case Dest::Text: break;
    }
    return false;
}

void Parser::pictureWord(QByteArrayView w, bool hasParam, qint64 param) {
    if (w == "pngblip" || w == "jpegblip" || w == "dibitmap" || w == "wbitmap" || w == "emfblip" || w == "wmetafile" ||
        w == "macpict" || w == "pmmetafile")
        pictKind_ = w.toByteArray();
    else if (w == "picw")
        picw_ = param;
    else if (w == "pich")
        pich_ = param;
    else if (w == "picwgoal")
        goalw_ = param;
    else if (w == "pichgoal")
        goalh_ = param;
    else if (w == "picscalex")
        scalex_ = param;
    else if (w == "picscaley")
        scaley_ = param;
    else if (w == "wbmbitspixel")
        wbmBits_ = param;
    else if (w == "wbmwidthbytes")
        wbmWidthBytes_ = param;
    // Kept for a picture written back as read: its own words only, none that mean text.
    if (w.startsWith("pic") || w.startsWith("wbm") || w.startsWith("blip") || w == "emfblip" || w == "wmetafile" ||
        w == "macpict" || w == "pmmetafile" || w == "dibitmap" || w == "wbitmap")
        pictWords_ += '\\' + w.toByteArray() + (hasParam ? QByteArray::number(param) : QByteArray());
}

// The words in the text that open a destination (the font and colour tables, a shape, a
// picture): true when `w` is one.
bool Parser::startsDestination(Group &g, QByteArrayView w) {
    if (w == "fonttbl") {
        flushHigh();
        g.dest = Dest::FontTable;
        fontId_ = -1;
        return true;
    }
    if (w == "colortbl") {
        flushHigh();
        g.dest = Dest::ColorTable;
        red_ = green_ = blue_ = -1;
        return true;
    }
    if (w == "shp") {
        shapePicture_ = false;
        return true;
    }
    if (w == "shprslt" && shapePicture_) {
        g.dest = Dest::Skip; // the shape's picture stands in the text already
        return true;
    }
    if (w == "pict") {
        flushHigh();
        if (pictDepth_ >= 0) {
            g.dest = Dest::Skip; // a picture inside a picture
            return true;
        }
        g.dest = Dest::Picture;
        pictDepth_ = int(stack_.size());
        pictKind_.clear();
        pictWords_.clear();
        pictData_.clear();
        pictNibble_ = -1;
        pictBadHex_ = false;
        picw_ = pich_ = goalw_ = goalh_ = 0;
        scalex_ = scaley_ = 100;
        wbmBits_ = 1;
        wbmWidthBytes_ = 0;
        return true;
    }
    return false;
}

// The words that stand for text (a paragraph's or a cell's end, a tab, a dash, a quote): true
// when `w` is one.
bool Parser::textWord(QByteArrayView w) {
    if (w == "par" || w == "sect" || w == "row" || w == "nestrow") {
        paragraph();
    } else if (w == "cell" || w == "nestcell") {
        flushHigh();
        cellPending_ = true;
    } else if (w == "tab") {
        put(u'\t');
    } else if (w == "line") {
        put(0x2028);
    } else if (w == "page") {
        put(u'\f');
    } else if (w == "emdash") {
        put(0x2014);
    } else if (w == "endash") {
        put(0x2013);
    } else if (w == "bullet") {
        put(0x2022);
    } else if (w == "lquote") {
        put(0x2018);
    } else if (w == "rquote") {
        put(0x2019);
    } else if (w == "ldblquote") {
        put(0x201C);
    } else if (w == "rdblquote") {
        put(0x201D);
    } else {
        return false;
    }
    return true;
}

// The words that format characters and paragraphs: true when `w` is one.
bool Parser::formatWord(Group &g, QByteArrayView w, bool hasParam, qint64 param) {
    CharState &s = g.chr;
    Associated &a = g.assoc;
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        s = CharState{};
        a = Associated{};
    } else if (w == "f") {
        s.font = int(param);
        if (a.rtl)
            a.rtlFont = s.font;
        else if (a.dbch)
            a.dbFont = s.font;
    } else if (w == "af") {
        if (a.rtl)
            a.rtlFont = int(param);
        else if (a.dbch)
            a.dbFont = int(param);
        else
            s.font = int(param);
    } else if (w == "fs" || w == "afs") {
        if (hasParam && param > 0) {
            const int halfPoints = int(std::clamp<qint64>(param, 2, 3276));
            if (a.rtl)
                a.rtlHalfPoints = halfPoints;
            if (w == "fs" || !a.rtl)
                s.halfPoints = halfPoints;
        }
    } else if (w == "loch" || w == "hich") {
        a.dbch = false;
    } else if (w == "dbch") {
        a.dbch = true;
    } else if (w == "rtlch") {
        a.rtl = true;
    } else if (w == "ltrch") {
        a.rtl = false;
    } else if (w == "b") {
        s.bold = on;
    } else if (w == "i") {
        s.italic = on;
    } else if (w == "strike" || w == "striked") {
        s.strike = on;
    } else if (underlineWord(w)) {
        s.underline = on;
    } else if (w == "ulnone") {
        s.underline = false;
    } else if (w == "cf") {
        s.color = int(param);
    } else if (w == "pard") {
        g.align = Qt::AlignLeft;
    } else if (w == "ql") {
        g.align = Qt::AlignLeft;
    } else if (w == "qc") {
        g.align = Qt::AlignHCenter;
    } else if (w == "qr") {
        g.align = Qt::AlignRight;
    } else if (w == "qj") {
        g.align = Qt::AlignJustify;
    } else {
        return false;
    }
    return true;
}

// The words of the whole document: its code page and default font.
void Parser::documentWord(QByteArrayView w, qint64 param, qsizetype at) {
    if (w == "ansicpg") {
        if (param != 1252 && (param <= 0 || !codepages::known(int(param)))) {
            problem(QStringLiteral("code page %1 is unknown and read as 1252").arg(param), at);
            docCp_ = 1252;
        } else {
            docCp_ = int(param);
        }
    } else if (w == "ansi") {
        docCp_ = 1252;
    } else if (w == "mac") {
        docCp_ = 10000;
    } else if (w == "pc") {
        docCp_ = 437;
    } else if (w == "pca") {
        docCp_ = 850;
    } else if (w == "deff") {
        deff_ = int(param);
    }
}

} // namespace platform::richtext::rtfread
