/*
 * Prints a rich-text box across as many pages as its text needs. Printer geometry in device pixels
 * is turned into twips, margins measured from the sheet's edges are moved into the printable
 * area's coordinates, and the box is asked to draw one range per page. Each call's returned
 * position is where the next page starts.
 */
#include "reports/mRichTextPrint.h"

#include "platform/richtext/RichTextBox.h"

#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace mRichTextPrint {

// Margins are measured from the sheet's edge, so the offset is subtracted. For example, a
// 12240-twip sheet with an offset of 360 and 1440 margins gives left 1080 and right 10440, so the
// width is 9360.
QRect drawingRect(int sheetWidth, int sheetHeight, int offsetX, int offsetY, int LeftMarginWidth, int TopMarginHeight,
                  int RightMarginWidth, int BottomMarginHeight) {
    const int left = LeftMarginWidth - offsetX;
    const int top = TopMarginHeight - offsetY;
    const int right = (sheetWidth - RightMarginWidth) - offsetX;
    const int bottom = (sheetHeight - BottomMarginHeight) - offsetY;
    // When the margins meet or cross, the size is held at 1 so the rectangle never has a zero or
    // negative size.
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

void PrintRTF(platform::richtext::RichTextBox &box, QPrinter &printer, int LeftMarginWidth, int TopMarginHeight,
              int RightMarginWidth, int BottomMarginHeight) {
    // Opening the painter opens the print job; its device's origin is the printable area's corner.
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not be opened.");

    const double res = printer.resolution();
    // Converts device pixels to twips (1440 per inch); at 600 dpi, 300 pixels become 720 twips.
    const auto twips = [res](double devicePixels) { return int(std::lround(devicePixels * 1440.0 / res)); };
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const int offsetX = twips(printable.left() - paper.left());
    const int offsetY = twips(printable.top() - paper.top());
    const QRect rect = drawingRect(twips(paper.width()), twips(paper.height()), offsetX, offsetY, LeftMarginWidth,
                                   TopMarginHeight, RightMarginWidth, BottomMarginHeight);

    const int textLength = int(box.Text().size());
    int first = 0;
    for (;;) {
        // Returns the index just past the last character drawn on this page; an empty text returns
        // at least 0 and stops after one page.
        const int next = box.formatRange(first, painter, rect);
        // The box draws at least one line a page; a call that drew nothing would loop forever.
        if (next >= textLength || next <= first)
            break;
        first = next;
        if (!printer.newPage())
            throw std::runtime_error("The printer could not start a new page.");
    }
    if (!painter.end())
        throw std::runtime_error("The printer could not finish the document.");
}

} // namespace mRichTextPrint
