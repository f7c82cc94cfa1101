/*
 * Builds the dialog's message label and a boxed progress bar, both hidden until shown, and keeps
 * the bar's width. setLabel1Width records the width in twips and hands it to placeBar, which moves
 * and repaints the bar only when its width in pixels changes. advanceProgress turns a done/total
 * count into that width, and unloading the form raises the shared CancelScan flag.
 */
#include "core/ProgressForm.h"

#include "core/AppState.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace core {

using namespace platform::ui;

ProgressForm::ProgressForm(int frameTop, QWidget *parent) : Form<QDialog>(parent) {
    Msg = new QLabel(QStringLiteral(" "), this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Msg->setWordWrap(true);
    placeTwips(Msg, 420, 192, 6396, 1740);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    placeTwips(Frame1, 384, frameTop, FrameWidth, 396);
    Frame1->hide();

    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::Highlight);
    // Places the bar at its starting 12 twips; label1Pixels_ is still -1 here, so this first call
    // always places it.
    setLabel1Width(label1Width_);
    Label1->hide();
}

void ProgressForm::setLabel1Width(int twips) {
    label1Width_ = twips;
    placeBar(Label1, twips, label1Pixels_);
}

void ProgressForm::placeBar(QLabel *bar, int twips, int &shownPixels) {
    const int pixels = twipsToPixelsX(twips);
    // Widths that round to the pixels already shown return at once, so a job that calls this for
    // every item does not move and repaint the bar each time.
    if (pixels == shownPixels)
        return;
    shownPixels = pixels;
    placeTwips(bar, 48, 120, twips, 240);
    // Painted now: a job that lets the event loop run seldom or never still shows its bar grow.
    if (QWidget *frame = bar->parentWidget())
        frame->repaint();
}

void ProgressForm::advanceProgress(long done, long total) {
    Frame1->show();
    Label1->show();
    // A zero or negative total gives no fraction. Once the width has reached the frame's 6456
    // twips, which only a direct setLabel1Width can do, the bar is left as it is.
    if (total <= 0 || label1Width_ >= FrameWidth)
        return;
    // More items than announced must not push the bar past its frame.
    const double part = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
    // Example: done 150 of total 600 gives 0.25, so the bar becomes 1575 of its 6300 twips.
    setLabel1Width(static_cast<int>(part * BarFullWidth));
}

void ProgressForm::formUnload() { g().CancelScan = true; }

} // namespace core
