#pragma once
// A read-only text box that shows each line of its text on a row of its own, never wrapped: a
// line wider than the box is elided to the box's width, at its end, or, for the line that is a
// file's path, in the middle of its folder so that the file name stays whole. A box of a few
// rows' height thus shows every line it is given, at any width and scale, where a wrapped long
// line would push the lines after it below the box's edge. It elides again whenever its width
// or font changes. Its rows are as wide as its inside: it shows no vertical scroll bar, and it
// leaves the mouse wheel to the window around it.
#include <QPlainTextEdit>
#include <QStringList>

namespace platform::ui {

class ElidedLinesBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ElidedLinesBox(QWidget *parent = nullptr);

    // Shows `text`, its lines broken by CR LF, CR or LF; with `lastLineIsPath` its last line is
    // a file's path. A text set otherwise (setPlainText) is shown as it is, wrapped by nothing.
    void setLines(const QString &text, bool lastLineIsPath);

    // The height in pixels that shows `rows` lines of the box's font whole, margins and frame
    // included: a box at least this high has nothing to scroll.
    int heightForLines(int rows) const;

    // A path elided to `width` pixels in `metrics`: the folder loses its middle so that the file
    // name stays whole; a file name wider than that loses its own middle.
    static QString elidedPath(const QString &path, const QFontMetrics &metrics, int width);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    // Every line is in sight, so a wheel turn is not the box's: it goes to the window around it
    // (which scrolls its list), and the first line never scrolls out of the box.
    void wheelEvent(QWheelEvent *e) override;

private:
    void showLines();
    int rowWidth() const;

    QStringList lines_;
    bool lastLineIsPath_ = false;
    bool showing_ = false;
};

} // namespace platform::ui
