/*
 * A QTextEdit that holds a RichTextDocument and offers its text, its RTF, its selection and the
 * selection's character attributes as properties. Loading goes through replaceContent, which holds
 * Change back with the quiet_ counter, keeps undo off while the content is rebuilt and emits one
 * Change at the end. Pasting tries RTF, then an image, then HTML read back through the RTF writer
 * and reader, then plain text; copying offers plain text, HTML and RTF. Pictures live in the
 * document's store by name, and inserting one first decides whether it needs a line of its own.
 */
#include "platform/richtext/RichTextBox.h"

#include "platform/richtext/CharAttributes.h"
#include "platform/richtext/ReportText.h"
#include "platform/richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>

#include <cerrno>
#include <stdexcept>

namespace platform::richtext {

namespace {

// Copying offers both names; pasting reads either, text/rtf first.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

// Paragraph and line separators both become LF.
QString plainOf(QString raw) {
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return raw;
}

// The format text takes when typed after `f`: a picture's format without the picture.
QTextCharFormat withoutImage(QTextCharFormat f) {
    // Only the picture properties go; font, size, colour and the rest stay.
    if (f.isImageFormat()) {
        f.clearProperty(QTextFormat::ObjectType);
        f.clearProperty(QTextFormat::ImageName);
        f.clearProperty(QTextFormat::ImageWidth);
        f.clearProperty(QTextFormat::ImageHeight);
        f.clearProperty(QTextFormat::ImageQuality);
    }
    return f;
}

// A picture that pasted HTML names: a data: URL's own bytes, or what the document can load.
std::optional<Picture> pictureOf(RichTextDocument &doc, const QString &url) {
    // Only base64 data URLs are decoded here; any other data URL goes to the document's resource
    // loader.
    if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = url.indexOf(u',');
        if (comma > 0 && url.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return PictureStore::fromImageBytes(QByteArray::fromBase64(url.mid(comma + 1).toLatin1()));
    }
    const QVariant r = doc.resource(QTextDocument::ImageResource, QUrl(url));
    const QImage img = qvariant_cast<QImage>(r);
    if (img.isNull())
        return std::nullopt;
    return PictureStore::fromImage(img);
}

// Moves the pictures of pasted HTML into the document's store, so the writer keeps them; a
// picture that cannot be loaded (an address on the web) is left out.
void adoptPictures(RichTextDocument &doc) {
    struct Change {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = f.charFormat().toImageFormat();
            if (doc.pictures().find(img.name()))
                continue;
            std::optional<Picture> p = pictureOf(doc, img.name());
            // Pictures already in the store, ones that do not load and ones of no size keep their
            // format.
            if (!p || p->pixels.isEmpty())
                continue;
            // A width and height given in the HTML win; with only one, the other follows the
            // picture's aspect: a 200 x 100 picture given width 50 gets height 50 * 100 / 200 =
            // 25.
            QSizeF size(p->pixels);
            const bool w = img.hasProperty(QTextFormat::ImageWidth), h = img.hasProperty(QTextFormat::ImageHeight);
            if (w && h)
                size = QSizeF(img.width(), img.height());
            else if (w)
                size = QSizeF(img.width(), img.width() * size.height() / size.width());
            else if (h)
                size = QSizeF(img.height() * size.width() / size.height(), img.height());
            img.setName(doc.pictures().add(std::move(*p)));
            img.setWidth(size.width());
            img.setHeight(size.height());
            changes.push_back({f.position(), f.length(), img});
        }
    // The changes are applied only after the walk, so no format is set while the document's
    // fragments are being walked.
    QTextCursor c(&doc);
    for (const Change &ch : changes) {
        c.setPosition(ch.position);
        c.setPosition(ch.position + ch.length, QTextCursor::KeepAnchor);
        c.setCharFormat(ch.format);
    }
}

// The inverse of colorChange: qRgb(255, 0, 0) gives 0xFF.
long toBgr(QRgb c) { return long(qRed(c)) | long(qGreen(c)) << 8 | long(qBlue(c)) << 16; }

} // namespace

// The document is a child of the box; cursor moves and selection changes both emit SelChange.
RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent), doc_(new RichTextDocument(this)) {
    doc_->setDefaultFont(font());
    setDocument(doc_);
    setAcceptRichText(true);
    watchDocument();
    holdPictures();
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::SelChange);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::SelChange);
}

RichTextBox::~RichTextBox() = default;

void RichTextBox::watchDocument() {
    // Connected once per document, so adopt calls it again for each new one. The page layout is
    // dropped on every change, whether or not Change is held back.
    connect(doc_, &QTextDocument::contentsChanged, this, [this] {
        if (pages_)
            pages_->invalidate();
        if (quiet_ == 0)
            emit Change();
    });
}

void RichTextBox::resizeEvent(QResizeEvent *event) {
    QTextEdit::resizeEvent(event);
    holdPictures();
}

// The text edit lays the text out in the width of the box's visible part, pictures included;
// their height is held to its height here, so a picture shows whole with the text around it.
void RichTextBox::holdPictures() {
    // At least 1, so a viewport with no room still gives a positive limit.
    doc_->setPictureHeightLimit(std::max(1.0, viewport()->height() - 2 * doc_->documentMargin()));
}

void RichTextBox::adopt(std::unique_ptr<RichTextDocument> doc) {
    // The incoming document takes the box's default font and undo, and the box as parent.
    doc->setDefaultFont(doc_->defaultFont());
    doc->setUndoRedoEnabled(true);
    doc->setParent(this);
    pages_.reset();
    problems_.clear();
    // Held raised so the swap emits no Change until the single one at the end.
    ++quiet_;
    // A QPointer turns null if the old document is destroyed during the swap, so the delete below
    // then does nothing.
    const QPointer<RichTextDocument> old = doc_;
    doc_ = doc.release();
    setDocument(doc_);
    delete old.data(); // the box's child; Qt deletes only documents its text control owns
    watchDocument();
    holdPictures();
    setTextCursor(QTextCursor(doc_));
    --quiet_;
    emit Change();
}

// Undo is off while the old content is cleared and fill runs, so a load is never an undoable step;
// only one Change follows, after fill.
void RichTextBox::replaceContent(const std::function<void()> &fill) {
    ++quiet_;
    doc_->setUndoRedoEnabled(false);
    doc_->clearAll();
    fill();
    doc_->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(doc_));
    --quiet_;
    if (pages_)
        pages_->invalidate();
    emit Change();
}

// Each byte of the writer's output becomes one character.
QString RichTextBox::TextRTF() const { return QString::fromLatin1(RtfWriter::write(*doc_)); }

void RichTextBox::setTextRTF(const QString &rtf) {
    QList<ReadProblem> problems;
    replaceContent([&] {
        // Text without an RTF header is read as plain text and reports no problems.
        if (!RtfReader::isRtf(QStringView(rtf))) {
            RtfReader::readPlain(rtf, *doc_);
            return;
        }
        // Pure ASCII goes to the reader as Latin-1 bytes; any character from 0x80 up sends UTF-8
        // with the extra true argument.
        bool ascii = true;
        for (const QChar c : rtf)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        problems = ascii ? RtfReader::read(rtf.toLatin1(), *doc_) : RtfReader::read(rtf.toUtf8(), *doc_, true);
    });
    problems_ = problems;
}

QString RichTextBox::Text() const { return plainOf(doc_->toRawText()); }

void RichTextBox::setText(const QString &text) {
    problems_.clear();
    replaceContent([&] { RtfReader::readPlain(text, *doc_); });
}

int RichTextBox::SelStart() const { return textCursor().selectionStart(); }

void RichTextBox::setSelStart(int start) {
    QTextCursor c = textCursor();
    // characterCount counts the final paragraph end, so the end position is characterCount() - 1;
    // in an empty box any start gives 0.
    c.setPosition(std::clamp(start, 0, doc_->characterCount() - 1));
    setTextCursor(c);
}

int RichTextBox::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// Keeps the selection's start and extends from it; a negative length gives an empty selection.
// Example: start 5, length 100 in 20 characters (characterCount 21) ends at 20.
void RichTextBox::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(length, 0), 0, doc_->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// selectedText marks line ends with U+2029, which plainOf turns into LF.
QString RichTextBox::SelText() const { return plainOf(textCursor().selectedText()); }

// A cursor reports the format of the character before it, so with a selection the format is read
// one past its start, from its first character. Picture properties are dropped so typed text never
// becomes a picture.
QTextCharFormat RichTextBox::insertionFormat(const QTextCursor &c) const {
    if (!c.hasSelection())
        return withoutImage(c.charFormat());
    QTextCursor at(doc_);
    at.setPosition(c.selectionStart() + 1);
    return withoutImage(at.charFormat());
}

void RichTextBox::setSelText(const QString &text) {
    QTextCursor c = textCursor();
    const QTextCharFormat f = insertionFormat(c);
    // Line ends become paragraph ends, and the text takes the insertion format.
    c.insertText(ReportText::paragraphs(text), f);
    setTextCursor(c);
}

// Gives the value every fragment overlapping the selection shares, or nullopt as soon as two
// differ; with no selection it reads the insertion format. A half-bold selection gives no SelBold.
template <typename T, typename Get> std::optional<T> RichTextBox::selAttribute(Get get) const {
    const QTextCursor c = textCursor();
    const QFont def = doc_->defaultFont();
    if (!c.hasSelection())
        return get(CharAttributes::of(insertionFormat(c), def));
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    std::optional<T> value;
    // Starts at the block holding the selection start and stops at the first block beginning at or
    // after its end.
    for (QTextBlock b = doc_->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments lying wholly outside [start, end) are skipped.
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            const T v = get(CharAttributes::of(f.charFormat(), def));
            if (!value)
                value = v;
            else if (!(*value == v))
                return std::nullopt;
        }
    }
    // A selection that meets no fragment falls back to the insertion format.
    if (!value)
        return get(CharAttributes::of(insertionFormat(c), def));
    return value;
}

std::optional<QString> RichTextBox::SelFontName() const {
    return selAttribute<QString>([](const CharAttributes &a) { return a.family; });
}
std::optional<double> RichTextBox::SelFontSize() const {
    return selAttribute<double>([](const CharAttributes &a) { return a.pointSize; });
}
std::optional<bool> RichTextBox::SelBold() const {
    return selAttribute<bool>([](const CharAttributes &a) { return a.bold; });
}
std::optional<bool> RichTextBox::SelItalic() const {
    return selAttribute<bool>([](const CharAttributes &a) { return a.italic; });
}
std::optional<bool> RichTextBox::SelUnderline() const {
    return selAttribute<bool>([](const CharAttributes &a) { return a.underline; });
}
std::optional<bool> RichTextBox::SelStrikeThru() const {
    return selAttribute<bool>([](const CharAttributes &a) { return a.strike; });
}
std::optional<long> RichTextBox::SelColor() const {
    // Automatic colour reads as 0 here; SelColorAutomatic tells it apart from black.
    return selAttribute<long>([](const CharAttributes &a) { return a.color ? toBgr(*a.color) : 0L; });
}
std::optional<bool> RichTextBox::SelColorAutomatic() const {
    return selAttribute<bool>([](const CharAttributes &a) { return !a.color; });
}

// With a selection the change merges into each character; without one it sets the format for the
// next typed text, built on the insertion format so no picture property carries over. SelChange is
// emitted since the caret may not move.
void RichTextBox::applyFormat(const QTextCharFormat &change) {
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        c.mergeCharFormat(change);
    } else {
        QTextCharFormat f = insertionFormat(c);
        f.merge(change);
        c.setCharFormat(f);
    }
    setTextCursor(c);
    emit SelChange();
}

void RichTextBox::setSelFontName(const QString &name) { applyFormat(ReportText::fontChange(name)); }
void RichTextBox::setSelFontSize(double points) {
    // A size sizeChange refuses leaves the text as it is.
    if (const auto f = ReportText::sizeChange(points))
        applyFormat(*f);
}
void RichTextBox::setSelBold(bool on) { applyFormat(ReportText::boldChange(on)); }
void RichTextBox::setSelItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    applyFormat(f);
}
void RichTextBox::setSelUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    applyFormat(f);
}
void RichTextBox::setSelStrikeThru(bool on) {
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    applyFormat(f);
}
void RichTextBox::setSelColor(long bgr) { applyFormat(ReportText::colorChange(bgr)); }

// locked_ also makes the box refuse pastes and drops.
void RichTextBox::setLocked(bool locked) {
    locked_ = locked;
    setReadOnly(locked);
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichTextBox::SaveFile(const QString &path) const {
    // Unbuffered, so a short write (a full disk) shows here and not as a lost flush error.
    // The reason is taken when the call fails, before cancelling the write replaces it with its
    // own; a disk without room is named as such. The old file stays whole in every case.
    QSaveFile f(path);
    // Throws a runtime_error naming the path and the reason.
    const auto fail = [&] {
        const int errnum = errno;
        const QString reason = errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG
                                   ? QStringLiteral("the disk is full")
                                   : f.errorString();
        f.cancelWriting();
        throw std::runtime_error(QStringLiteral("Cannot save %1: %2").arg(path, reason).toStdString());
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    const QByteArray rtf = RtfWriter::write(*doc_);
    // A write of fewer bytes than the RTF holds counts as failure.
    if (f.write(rtf) != rtf.size())
        fail();
    // The target file is replaced only at commit.
    if (!f.commit())
        fail();
}

// A file that cannot be opened throws before the content changes; RTF is recognised by its header,
// and anything else goes through plainFromBytes as plain text.
void RichTextBox::LoadFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(path, f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    QList<ReadProblem> problems;
    replaceContent([&] {
        if (RtfReader::isRtf(QByteArrayView(bytes)))
            problems = RtfReader::read(bytes, *doc_);
        else
            RtfReader::readPlain(RtfReader::plainFromBytes(bytes), *doc_);
    });
    problems_ = problems;
}

void RichTextBox::insertImage(const QString &name, QSizeF twips) {
    QTextCursor c = textCursor();
    const QTextCharFormat text = insertionFormat(c);
    QTextCharFormat f = text;
    f.merge(RichTextDocument::imageFormat(name, twips));
    // A picture wider than the room left on the line goes to the next line when laid out, and
    // the text layout leaves the line it was first tried on as tall as the picture. Where it
    // would not fit, it begins a line of its own, as it is shown. (Measured before the selection
    // it replaces goes, while the layout still matches the text.)
    QTextCursor at(doc_);
    at.setPosition(c.selectionStart());
    // Measured at the selection start, where the picture will go.
    const bool ownLine = !fitsOnLine(at, f);
    c.beginEditBlock();
    if (ownLine)
        c.insertText(QString(QChar::LineSeparator), text);
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    c.endEditBlock();
    setTextCursor(c);
}

// True when the picture fits in the rest of the line at `at`, and also when nothing can be
// measured: no layout, the caret at a line's start, or no image handler.
bool RichTextBox::fitsOnLine(const QTextCursor &at, const QTextCharFormat &picture) const {
    const QTextBlock block = at.block();
    // Lays the document out up to the caret's paragraph.
    doc_->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout() ? block.layout()->lineForTextPosition(at.positionInBlock()) : QTextLine();
    // At a line's start the picture begins a line anyway.
    if (!line.isValid() || at.positionInBlock() <= line.textStart())
        return true;
    auto *pictures =
        dynamic_cast<QTextObjectInterface *>(doc_->documentLayout()->handlerForObject(QTextFormat::ImageObject));
    if (!pictures)
        return true;
    const qreal width = pictures->intrinsicSize(doc_, at.position(), picture).width();
    // Example: caret at x 300 on a line starting at 0 and 400 wide; a 150-wide picture would end
    // at 450, so it does not fit.
    return line.cursorToX(at.positionInBlock()) + width <= line.x() + line.width();
}

bool RichTextBox::insertPicture(const QString &path, QString *reason) {
    std::optional<Picture> p = PictureStore::fromFile(path, reason);
    if (!p)
        return false;
    // Each pixel counts as 15 twips: 100 x 50 pixels gives 1500 x 750.
    const QSizeF twips = QSizeF(p->pixels) * 15.0;
    insertImage(doc_->pictures().add(std::move(*p)), twips);
    return true;
}

int RichTextBox::formatRange(int first, QPainter &painter, const QRect &pageRectTwips) {
    // Built on first use, dropped when a document is adopted and invalidated by every content
    // change.
    if (!pages_)
        pages_ = std::make_unique<PageRenderer>(*doc_);
    return pages_->formatRange(first, painter, pageRectTwips);
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const {
    if (locked_ || !source)
        return false;
    return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || source->hasImage() || source->hasHtml() ||
           source->hasText();
}

void RichTextBox::insertDocument(const RichTextDocument &from) {
    // Pictures are merged first so the names in the fragment find their pictures.
    doc_->pictures().merge(from.pictures());
    QTextCursor c = textCursor();
    c.insertFragment(QTextDocumentFragment(&from));
    setTextCursor(c);
}

void RichTextBox::insertFromMimeData(const QMimeData *source) {
    if (locked_ || !source)
        return;
    RichTextDocument pasted;
    pasted.setDefaultFont(doc_->defaultFont());
    // RTF comes first, text/rtf before application/rtf; bytes without an RTF header fall through
    // to the other formats.
    if (source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt)) {
        const QByteArray rtf = source->data(source->hasFormat(kRtfMime) ? kRtfMime : kRtfMimeAlt);
        if (RtfReader::isRtf(QByteArrayView(rtf))) {
            RtfReader::read(rtf, pasted);
            insertDocument(pasted);
            return;
        }
    }
    if (source->hasImage()) {
        // The bytes as the source holds them when it offers PNG or JPEG, else the image made PNG.
        std::optional<Picture> p;
        // PNG before JPEG; a format whose bytes fail to read goes on to the next.
        for (const char *mime : {"image/png", "image/jpeg"})
            if (source->hasFormat(QString::fromLatin1(mime)))
                if ((p = PictureStore::fromImageBytes(source->data(QString::fromLatin1(mime)))))
                    break;
        if (!p) {
            // Otherwise the source's own image, stored as PNG.
            const QImage img = qvariant_cast<QImage>(source->imageData());
            if (!img.isNull())
                p = PictureStore::fromImage(img);
        }
        if (p) {
            const QSizeF twips = QSizeF(p->pixels) * 15.0;
            insertImage(doc_->pictures().add(std::move(*p)), twips);
            return;
        }
    }
    if (source->hasHtml()) {
        // Cut down to what the writer keeps by writing it and reading it back.
        RichTextDocument html;
        html.setDefaultFont(doc_->defaultFont());
        html.setHtml(source->html());
        adoptPictures(html);
        RtfReader::read(RtfWriter::write(html), pasted);
        insertDocument(pasted);
        return;
    }
    // Plain text comes last, inserted like SelText.
    if (source->hasText())
        setSelText(source->text());
}

QMimeData *RichTextBox::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    // Returned even when empty; the caller owns it.
    auto *m = new QMimeData;
    if (!c.hasSelection())
        return m;
    RichTextDocument part;
    part.setDefaultFont(doc_->defaultFont());
    // Every picture is copied so each name in the fragment resolves when the RTF is written.
    part.pictures().merge(doc_->pictures());
    QTextCursor(&part).insertFragment(c.selection());
    QString plain = plainOf(c.selectedText());
    // The plain text carries no picture markers.
    plain.remove(QChar::ObjectReplacementCharacter);
    m->setText(plain);
    m->setHtml(c.selection().toHtml());
    const QByteArray rtf = RtfWriter::write(part);
    m->setData(kRtfMime, rtf);
    m->setData(kRtfMimeAlt, rtf);
    return m;
}

} // namespace platform::richtext
