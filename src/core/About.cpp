/*
 * Draws the about box's picture in code and lays its labels and OK button out in one column below
 * it, as wide as the picture. Each widget's place comes from the running y and the picture's
 * width, so the dialog's fixed size follows the picture. The web-address label is made to look
 * like a link, and the dialog's own event filter catches a left-button release on it to open the
 * address on the desktop. OK closes the dialog.
 */
#include "core/About.h"

#include "platform/ui/PromptService.h"
#include "platform/ui/TextColours.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

namespace core {

using namespace platform::ui;

QPixmap About::picture() {
    // A night-blue field with a pair of beamed notes and the program's name.
    const QSize size(twipsToPixelsX(5400), twipsToPixelsY(2400));
    // The pixmap's contents start undefined; the gradient fill below covers every pixel before
    // anything else is drawn.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(18, 32, 74));
    sky.setColorAt(1, QColor(64, 112, 160));
    p.fillRect(pm.rect(), sky);

    // Every shape is placed in units of a sixteenth of the picture's height, so the drawing scales
    // with the twips conversion. For example, a height of 160 pixels gives u = 10, which puts the
    // first note head's centre at (30, 115).
    const double u = size.height() / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QPointF(3.0 * u, 11.5 * u), 1.4 * u, 1.0 * u);
    p.drawEllipse(QPointF(7.0 * u, 10.5 * u), 1.4 * u, 1.0 * u);
    // The stems stand 1.3 u right of each head's centre and are 0.45 u wide, so they overlap the
    // head's right edge, which lies 1.4 u from the centre.
    p.setPen(QPen(QColor(240, 200, 80), 0.45 * u));
    p.drawLine(QPointF(4.3 * u, 11.3 * u), QPointF(4.3 * u, 3.5 * u));
    p.drawLine(QPointF(8.3 * u, 10.3 * u), QPointF(8.3 * u, 2.5 * u));
    // The beam is a band 1.5 u thick that joins the two stem tops at 3.5 u and 2.5 u, so it slopes
    // as they do.
    QPainterPath beam;
    beam.moveTo(4.1 * u, 3.5 * u);
    beam.lineTo(8.5 * u, 2.5 * u);
    beam.lineTo(8.5 * u, 4.0 * u);
    beam.lineTo(4.1 * u, 5.0 * u);
    beam.closeSubpath();
    // With the pen off, the beam is filled by the brush alone, with no outline.
    p.setPen(Qt::NoPen);
    p.drawPath(beam);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(4 * u));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The name's box starts 10 u in, right of the notes, and stops 0.5 u short of the right edge.
    p.drawText(QRectF(10 * u, 0, size.width() - 10.5 * u, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Orvalis"));
    return pm;
}

About::About(QWidget *parent) : Form<QDialog>(parent) {
    setWindowTitle(QStringLiteral("About Orvalis"));
    const QPixmap pm = picture();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(pm);
    Image1->setGeometry(0, 0, pm.width(), pm.height());

    const int w = pm.width();
    const int line = twipsToPixelsY(300);
    int y = pm.height() + twipsToPixelsY(120);
    // Captures y by reference and moves it down one line per label, so the order of the calls
    // below sets the order of the rows.
    auto addLabel = [&](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(0, y, w, line);
        y += line;
        return l;
    };
    lblVersion = addLabel(QStringLiteral("lblVersion"), QStringLiteral("Version 2.30"));
    Label2 = addLabel(QStringLiteral("Label2"), WebAddress);
    lblInfo = addLabel(QStringLiteral("lblInfo"), QStringLiteral("Made by the Orvalis project."));

    setBlueText(Label2, QColor(0, 0, 255), QPalette::WindowText, QPalette::Window);
    QFont linkFont = Label2->font();
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    Label2->setCursor(Qt::PointingHandCursor);
    // Without this filter a QLabel ignores clicks; it routes them to eventFilter below.
    Label2->installEventFilter(this);

    const int bw = twipsToPixelsX(1095), bh = twipsToPixelsY(375);
    y += twipsToPixelsY(120);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Centred across the picture's width.
    Command1->setGeometry((w - bw) / 2, y, bw, bh);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Load: exactly as wide as the picture, then centred on the screen.
    setFixedSize(w, y + bh + twipsToPixelsY(180));
    centreOnScreen(this);
}

bool About::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Whatever opening the address throws is swallowed so that nothing escapes the event
        // handler. The release is reported as handled either way.
        try {
            Label2_Click();
        } catch (...) {
        }
        return true;
    }
    // Every other event takes the base form's path.
    return Form<QDialog>::eventFilter(watched, event);
}

void About::Label2_Click() { openWithDesktop(QUrl(WebAddress)); }

void About::Command1_Click() { close(); }

} // namespace core
