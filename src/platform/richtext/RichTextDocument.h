#pragma once
// A text document whose pictures live in its own picture store and are decoded only when
// first drawn, and are shown held to the room the text has (see PictureLayout).
#include "platform/richtext/PictureStore.h"

#include <QTextDocument>
#include <QTextImageFormat>

namespace platform::richtext {

class RichTextDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit RichTextDocument(QObject *parent = nullptr);

    PictureStore &pictures() { return pictures_; }
    const PictureStore &pictures() const { return pictures_; }

    // Empties the text and the picture store.
    void clearAll();

    // The image format of a stored picture, `twips` its size (15 twips to a pixel): the size it is
    // saved at and shows at where the text has room for it.
    static QTextImageFormat imageFormat(const QString &name, QSizeF twips);

    // The tallest a picture shows, in the units the document is laid out in; 0: no limit. (The
    // widest is the width the text is laid out in.) A change lays the pictures out again.
    qreal pictureHeightLimit() const { return pictureHeightLimit_; }
    void setPictureHeightLimit(qreal height);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    PictureStore pictures_;
    qreal pictureHeightLimit_ = 0;
};

} // namespace platform::richtext
