#pragma once
// Lays out and draws the pictures of a rich-text document. A picture keeps the size its format
// gives, the size stored with it and written back; it is shown no wider than the width the text
// is laid out in (the box's, or the printed page's) and no taller than the document's picture
// height limit (the box's visible height, or the page's), scaled down with its aspect kept. A
// word processor that did not know a picture's size may give it one of many feet; the text
// around it then still shows. What is drawn comes from the document's image resources.
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

namespace platform::richtext {

class PictureLayout : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PictureLayout(QObject *parent = nullptr);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // `size` scaled down, its aspect kept, to fit `bounds`; a side of 0 or less bounds nothing.
    static QSizeF fitted(QSizeF size, QSizeF bounds);
};

} // namespace platform::richtext
