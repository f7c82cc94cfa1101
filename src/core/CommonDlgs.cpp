#include "core/CommonDlgs.h"

#include "core/mCommonDialog.h"
#include "platform/ui/PromptService.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cmath>

namespace core {

using namespace mCommonDialog;

CommonDlgs::CommonDlgs() : Filter(QStringLiteral("All files (*.*)|*.*")) {
    const QFont standard;
    FontName = standard.family();
    FontSize = static_cast<float>(standard.pointSizeF());
}

namespace {
// Colours are kept as the platform's RGB longs: red in the low byte, then green, then blue.
QColor colorOfLong(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
int longOfColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// Sizes reach the dialog in whole points, a half rounded to the even neighbour: the notes'
// 10.5 points show as 10, as the caption beside the font button says.
int wholePoints(float size) { return static_cast<int>(std::nearbyint(size)); }
} // namespace

bool CommonDlgs::ShowFont(QWidget *owner) {
    Q_UNUSED(owner);
    platform::ui::FontRequest request;
    request.title = DialogTitle;
    QFont &initial = request.font;
    // The face-name field holds 31 characters and its terminating NUL.
    initial.setFamily(FontName.left(31));
    if (FontSize > 0)
        initial.setPointSize(wholePoints(FontSize));
    initial.setWeight(FontBold ? QFont::Bold : QFont::Normal);
    initial.setItalic(FontItalic);
    initial.setUnderline(FontUnderline);
    initial.setStrikeOut(FontStrikethru);
    int flags = Flags;
    if (!(flags & (CF_SCREENFONTS | CF_PRINTERFONTS)))
        flags |= CF_SCREENFONTS;
    request.offerColor = (flags & CF_EFFECTS) != 0;
    request.color = colorOfLong(Color);
    const bool limited = (flags & CF_LIMITSIZE) != 0;
    if (limited) {
        request.minSize = wholePoints(Min);
        request.maxSize = wholePoints(Max);
    }

    const std::optional<platform::ui::FontChoice> chosen = platform::ui::prompts().chooseFont(request);
    if (!chosen)
        return false;
    takeChoice(*chosen, request);
    if (limited && request.maxSize > 0)
        FontSize = std::clamp(FontSize, float(request.minSize), float(std::max(request.minSize, request.maxSize)));
    Flags = flags;
    return true;
}

// The dialog shows an empty face (text of several faces), a size of 0 and a face that is not
// installed as a face, style and size of its own: a part the user left as the dialog showed it
// keeps the field's value, so that a caller applies only what the user changed.
void CommonDlgs::takeChoice(const platform::ui::FontChoice &chosen, const platform::ui::FontRequest &request) {
    const QFont &f = chosen.font;
    const QFont shown = chosen.opened.value_or(request.font);
    if (f.family() != shown.family())
        FontName = f.family().left(31);
    if (f.pointSizeF() > 0 && f.pointSizeF() != shown.pointSizeF())
        FontSize = static_cast<float>(f.pointSizeF());
    const auto bold = [](const QFont &font) { return font.weight() >= 600; };
    if (bold(f) != bold(shown))
        FontBold = bold(f);
    if (f.italic() != shown.italic())
        FontItalic = f.italic();
    if (f.underline() != shown.underline())
        FontUnderline = f.underline();
    if (f.strikeOut() != shown.strikeOut())
        FontStrikethru = f.strikeOut();
    if (request.offerColor && chosen.color.isValid() && chosen.color != request.color)
        Color = longOfColor(chosen.color);
}

bool CommonDlgs::ShowOpen(QWidget *owner) {
    Q_UNUSED(owner);
    return showFile(false);
}

bool CommonDlgs::ShowSave(QWidget *owner) {
    Q_UNUSED(owner);
    return showFile(true);
}

bool CommonDlgs::showFile(bool save) {
    // Only "|" separates here: a colon stays part of its description.
    const platform::ui::FileDialogRequest r =
        requestFor(Flags, FileName, Filter, FilterIndex, InitDir, DialogTitle, DefaultExt);

    const auto res = save ? platform::ui::prompts().saveFile(r) : platform::ui::prompts().openFile(r);
    if (!res)
        return false;

    // Several chosen files come back NUL-separated.
    const QString buffer = res->fileNames.size() > 1 ? res->fileNames.join(QChar(u'\0')) : res->fileName;
    FileName = buffer;
    FileTitle.clear();
    if (!(Flags & OFN_ALLOWMULTISELECT)) {
        FileName = StrZToStr(FileName);
        if (!(Flags & OFN_NOVALIDATE))
            FileTitle = StrZToStr(res->fileTitle);
    }
    Flags = withReadOnly(Flags, res->readOnly);
    FilterIndex = res->filterIndex;
    return true;
}

} // namespace core
