#pragma once
// The parser the RTF reader runs: it reads the input and its groups (RtfReader.cpp), the control
// words (RtfControlWords.cpp), and puts the text, fonts and pictures into the document
// (RtfReaderOutput.cpp).
#include "platform/richtext/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QTextCursor>

#include <climits>
#include <optional>
#include <vector>

namespace platform::richtext::rtfread {

constexpr int kMaxDepth = 1000;     // deeper groups are read flat
constexpr int kMaxWordLetters = 32; // a longer control word is an unknown word
constexpr int kMaxParamDigits = 10; // so is one with a longer parameter
constexpr int kMaxProblems = 200;   // then one line says more were found

// Shape: the properties of a drawn shape; ShapeName: a property's name; ShapeValue: the value
// of the one property read, the shape's picture.
enum class Dest : quint8 { Text, Skip, FontTable, ColorTable, Picture, Shape, ShapeName, ShapeValue };

struct CharState {
    int font = -1; // -1: the \deff font
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    bool operator==(const CharState &) const = default;
};

// Word processors give text two sets of font and size: the main ones (\f, \fs) and associated
// ones (\af, \afs). Which set a word sets depends on what is in force: \loch, \hich and \dbch
// say the text that follows is low ANSI, high ANSI or double-byte (East Asian), \rtlch and \ltrch
// that it is right-to-left or not. Where \rtlch is in force, \af and \afs give the font and size
// of right-to-left text (\f and \fs there give them as well as the main ones). Elsewhere \afs is
// the size as \fs is, and \af the font of the class in force: of double-byte text after \dbch
// (\f there gives it as well as the main font), the main font after \loch or \hich. So a run
// written "{\hich\af4\loch\f4\dbch\afs18\dbch \u26085?}" shows at 9 points, and Latin text
// beside it keeps its own \fs. Where the text gives no associated value, the main one stands.
struct Associated {
    static constexpr int kNone = INT_MIN; // no font given (-1 stands for \deff)
    int dbFont = kNone;
    int rtlFont = kNone;
    int rtlHalfPoints = 0; // 0: none given
    bool dbch = false;     // \dbch rather than \loch or \hich is in force
    bool rtl = false;
};

struct Group {
    CharState chr;
    Associated assoc;
    Dest dest = Dest::Text;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
};

struct FontEntry {
    QString name;
    int codePage = 0;
};

class Parser {
public:
    Parser(QByteArrayView in, RichTextDocument &doc, bool utf8)
        : p_(reinterpret_cast<const uchar *>(in.data())), n_(in.size()), doc_(doc), cur_(&doc), utf8_(utf8) {}

    QList<ReadProblem> run();

private:
    // input
    const uchar *p_;
    qsizetype n_;
    qsizetype i_ = 0;
    RichTextDocument &doc_;
    QTextCursor cur_;
    bool utf8_;

    // groups
    std::vector<Group> stack_;
    int flat_ = 0;
    bool flatReported_ = false;
    // Groups read flat share the deepest real group. A destination one of them opens (a field's
    // instruction, a picture) is undone when that group closes, so the text around it is kept.
    int flatRestoreLevel_ = 0;
    Group flatRestore_;
    bool pendingStar_ = false;
    bool closed_ = false;

    // document
    int docCp_ = 1252;
    int deff_ = 0;
    // Fonts by number. Writers number them 0, 1, 2 ...: such numbers index a vector, which a
    // table of many thousand fonts fills and reads in order; any other number goes to a hash.
    std::vector<FontEntry> denseFonts_;
    size_t denseCount_ = 0; // the fonts in it: numbers far apart do not grow it
    QHash<int, FontEntry> fonts_;
    QList<std::optional<QColor>> colors_;

    // font and colour tables being read
    int fontId_ = -1;
    FontEntry font_;
    int red_ = -1, green_ = -1, blue_ = -1;

    // shapes: the property being named, and whether the current shape gave its picture
    QString shapeProperty_;
    bool shapePicture_ = false;

    // the picture being read
    int pictDepth_ = -1;
    QByteArray pictKind_, pictWords_, pictData_;
    int pictNibble_ = -1;
    bool pictBadHex_ = false;
    qint64 picw_ = 0, pich_ = 0, goalw_ = 0, goalh_ = 0, scalex_ = 100, scaley_ = 100;
    qint64 wbmBits_ = 1, wbmWidthBytes_ = 0;

    // characters
    int skip_ = 0;               // fallback units of the last \u still to skip
    char16_t high_ = 0;          // a high surrogate waiting for its low half
    int lead_ = -1, leadCp_ = 0; // a double-byte lead byte waiting for its trail

    // text
    QString run_;
    CharState runState_;
    bool paraPending_ = false; // a \par closed the last block; the next content opens one
    CharState paraChar_;
    bool cellPending_ = false;
    CharState fmtState_;
    QTextCharFormat fmt_;
    bool fmtValid_ = false;

    QList<ReadProblem> problems_;

    Group &top() { return stack_.back(); }
    void problem(const QString &what, qsizetype at);

    void open();
    void close();
    void control();
    void word(QByteArrayView name, bool hasParam, qint64 param, qsizetype at);
    void wordInGroup(QByteArrayView name, bool hasParam, qint64 param, qsizetype at);
    void unicodeWord(Group &g, qint64 param);
    bool destinationWord(Group &g, QByteArrayView w, bool hasParam, qint64 param);
    void pictureWord(QByteArrayView w, bool hasParam, qint64 param);
    bool startsDestination(Group &g, QByteArrayView w);
    bool textWord(QByteArrayView w);
    bool formatWord(Group &g, QByteArrayView w, bool hasParam, qint64 param);
    void documentWord(QByteArrayView w, qint64 param, qsizetype at);
    void symbol(uchar c, qsizetype at);
    void byte(uchar c);
    void rawHigh();
    void hexByte(uchar b);
    void binary(qint64 count);

    void put(char32_t c);
    void putText(char16_t c);
    void flushLead();
    void flushHigh();
    void flushRun();
    void startBlock();
    void paragraph();
    void finishFont();
    void clearFont();
    const FontEntry *findFont(int id) const;
    void finishPicture();
    void finish();

    int codePage();
    QString family(int font);
    const QTextCharFormat &format(const CharState &s);
    bool onlyBlanksFollow(qsizetype from) const;
};

} // namespace platform::richtext::rtfread
