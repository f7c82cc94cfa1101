/*
 * Gives the text document a picture store and a layout handler for image objects, and serves
 * pictures from that store when layout asks for an image resource. Changing the height limit marks
 * the text for layout again only when the limit really changes and pictures are stored.
 * loadResource picks the size a picture's frame is drawn at, then asks the store for the resource.
 */
#include "platform/richtext/RichTextDocument.h"

#include "platform/richtext/PictureLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QUrl>

namespace platform::richtext {

RichTextDocument::RichTextDocument(QObject *parent) : QTextDocument(parent) {
    documentLayout()->registerHandler(QTextFormat::ImageObject, new PictureLayout(this));
}

void RichTextDocument::setPictureHeightLimit(qreal height) {
    // Adding 1 to both values keeps qFuzzyCompare usable when either is 0, the value that means no
    // limit.
    if (qFuzzyCompare(pictureHeightLimit_ + 1, height + 1))
        return;
    pictureHeightLimit_ = height;
    if (pictures_.size() > 0)
        markContentsDirty(0, characterCount());
}

void RichTextDocument::clearAll() {
    clear();
    pictures_.clear();
}

QTextImageFormat RichTextDocument::imageFormat(const QString &name, QSizeF twips) {
    QTextImageFormat f;
    f.setName(name);
    // At 15 twips to a pixel, a picture of 1500 × 750 twips gets a 100 × 50 format.
    f.setWidth(twips.width() / 15.0);
    f.setHeight(twips.height() / 15.0);
    return f;
}

QVariant RichTextDocument::loadResource(int type, const QUrl &name) {
    const QString key = name.toString();
    if (type == ImageResource && PictureStore::isName(key)) {
        // The frame of an undrawable picture takes the size of the first format naming it.
        QSizeF size(32, 32);
        const Picture *p = pictures_.find(key);
        if (p && p->kind != PictureKind::Other && !p->pixels.isEmpty())
            size = p->pixels;
        // The text is searched only for a stored picture of kind Other with no pixel size. The
        // loop runs until the first image format with this name changes the size from its 32 × 32
        // default; a name not in the store keeps 32 × 32.
        for (QTextBlock b = begin(); b.isValid() && p && p->kind == PictureKind::Other && size == QSizeF(32, 32);
             b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() && f.toImageFormat().name() == key) {
                    size = QSizeF(f.toImageFormat().width(), f.toImageFormat().height());
                    break;
                }
            }
        return pictures_.resource(key, size);
    }
    return QTextDocument::loadResource(type, name);
}

} // namespace platform::richtext
