#include "platform/richtext/PictureLayout.h"

#include "platform/richtext/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>

namespace platform::richtext {

namespace {

// The picture's pixels as the document's resources give them: a pixmap on the GUI thread, an
// image elsewhere; none for a name nothing can load.
QVariant pictureOf(QTextDocument *doc, const QTextImageFormat &f) {
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (v.typeId() == QMetaType::QPixmap || v.typeId() == QMetaType::QImage)
        return v;
    return {};
}

QSize pixelsOf(const QVariant &v) {
    if (v.typeId() == QMetaType::QPixmap) {
        const QPixmap pm = v.value<QPixmap>();
        return (QSizeF(pm.size()) / pm.devicePixelRatio()).toSize();
    }
    const QImage img = v.value<QImage>();
    return (QSizeF(img.size()) / img.devicePixelRatio()).toSize();
}

// The resolution picture sizes are given in: the screen's, as Qt's own image layout takes it, so
// a picture prints at the size it shows at beside its text.
qreal screenDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return qRound(s->logicalDotsPerInchY());
    return 100;
}

} // namespace

PictureLayout::PictureLayout(QObject *parent) : QObject(parent) {}

QSizeF PictureLayout::fitted(QSizeF size, QSizeF bounds) {
    qreal scale = 1;
    if (bounds.width() > 0 && size.width() > bounds.width())
        scale = bounds.width() / size.width();
    if (bounds.height() > 0 && size.height() * scale > bounds.height())
        scale = bounds.height() / size.height();
    return size * scale;
}

QSizeF PictureLayout::intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) {
    Q_UNUSED(posInDocument);
    const QTextImageFormat f = format.toImageFormat();
    // The size the format gives, in whole pixels; a side it leaves out follows the picture's own
    // aspect, as in Qt's own image layout.
    const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(qRound(f.width()), qRound(f.height()));
    QVariant picture;
    if (!hasWidth || !hasHeight) {
        picture = pictureOf(doc, f);
        const QSize own = pixelsOf(picture);
        if (!hasWidth)
            size.setWidth(!hasHeight || own.height() <= 0 ? own.width()
                                                          : qRound(size.height() * own.width() / qreal(own.height())));
        if (!hasHeight)
            size.setHeight(!hasWidth || own.width() <= 0 ? own.height()
                                                         : qRound(size.width() * own.height() / qreal(own.width())));
    }
    if (QPaintDevice *device = doc->documentLayout()->paintDevice()) {
        if (!picture.isValid())
            picture = pictureOf(doc, f);
        if (picture.isValid())
            size *= device->logicalDpiY() / screenDpi();
    }

    // The room the text has: the laid-out width inside the document's margins, and the height
    // limit of a rich-text document.
    QSizeF bounds;
    if (doc->textWidth() > 0) {
        const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
        bounds.setWidth(std::max<qreal>(1, doc->textWidth() - frame.leftMargin() - frame.rightMargin() -
                                               2 * (frame.padding() + frame.border())));
    }
    if (const auto *rich = qobject_cast<const RichTextDocument *>(doc))
        bounds.setHeight(rich->pictureHeightLimit());
    return fitted(size, bounds);
}

void PictureLayout::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                               const QTextFormat &format) {
    Q_UNUSED(posInDocument);
    const QVariant picture = pictureOf(doc, format.toImageFormat());
    if (picture.typeId() == QMetaType::QPixmap) {
        const QPixmap pm = picture.value<QPixmap>();
        painter->drawPixmap(rect, pm, pm.rect());
    } else if (picture.typeId() == QMetaType::QImage) {
        const QImage img = picture.value<QImage>();
        painter->drawImage(rect, img, img.rect());
    }
}

} // namespace platform::richtext
