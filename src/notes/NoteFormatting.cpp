#include "notes/NoteFormatting.h"

#include "core/PictureFormats.h"
#include "notes/MemoForm.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/ui/PromptService.h"
#include "platform/ui/TextColours.h"

#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace notes {

namespace ui = platform::ui;

void NoteFormatting::chkBold_Click() {
    w_.txtNotes->setSelBold(w_.chkBold->isChecked());
    w_.txtNotes->setFocus();
}

void NoteFormatting::chkItalic_Click() {
    w_.txtNotes->setSelItalic(w_.chkItalic->isChecked());
    w_.txtNotes->setFocus();
}

void NoteFormatting::chkUnderline_Click() {
    w_.txtNotes->setSelUnderline(w_.chkUnderline->isChecked());
    w_.txtNotes->setFocus();
}

namespace {
// Caption: the font name and the whole points of the size; the name alone when the size is
// mixed, nothing when the name is.
QString fontCaption(const std::optional<QString> &name, const std::optional<double> &size) {
    if (!name)
        return {};
    if (!size)
        return *name;
    return *name + QLatin1Char(' ') + QString::number(static_cast<long long>(std::trunc(*size)));
}
} // namespace

void NoteFormatting::txtNotes_ShowSelectionFormat() {
    auto &box = *w_.txtNotes;
    // Showing a state applies nothing: setChecked raises no click.
    w_.chkBold->setChecked(box.SelBold().value_or(false));
    w_.chkItalic->setChecked(box.SelItalic().value_or(false));
    w_.chkUnderline->setChecked(box.SelUnderline().value_or(false));

    w_.lblFontColor->setText(fontCaption(box.SelFontName(), box.SelFontSize()));

    const auto color = box.SelColor();
    if (!color || box.SelColorAutomatic().value_or(false)) {
        showBoxColours(*w_.lblFontColor, box);
        return;
    }
    QPalette p = w_.lblFontColor->palette();
    const int red = int(*color & 0xFF), green = int((*color >> 8) & 0xFF), blue = int((*color >> 16) & 0xFF);
    p.setColor(QPalette::WindowText, QColor(red, green, blue));
    p.setColor(QPalette::Window, ui::contrastingColour(QColor(red, green, blue)));
    w_.lblFontColor->setPalette(p);
}

void NoteFormatting::showBoxColours(QLabel &label, const QWidget &box) {
    // Black on white on a light desktop, as designed; the desktop's own text and box colours on
    // a dark one.
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, box.palette().color(QPalette::Text));
    p.setColor(QPalette::Window, box.palette().color(QPalette::Base));
    label.setPalette(p);
}

void NoteFormatting::cmdFontColor_Click() {
    auto &box = *w_.txtNotes;
    auto &d = w_.dialogs;
    d.DialogTitle = QStringLiteral("Choose font and color");
    d.Flags = FontFlags;
    // A mixed attribute is offered as "", 0, False or black, and comes back so unless changed.
    const QString name = box.SelFontName().value_or(QString());
    const float size = static_cast<float>(box.SelFontSize().value_or(0));
    const bool bold = box.SelBold().value_or(false), italic = box.SelItalic().value_or(false);
    const bool underline = box.SelUnderline().value_or(false);
    const int color = static_cast<int>(box.SelColor().value_or(0));
    d.FontName = name;
    d.FontSize = size;
    d.FontBold = bold;
    d.FontItalic = italic;
    d.FontStrikethru = box.SelStrikeThru().value_or(false);
    d.FontUnderline = underline;
    d.Color = color;
    if (d.ShowFont(&w_)) {
        // Only what the user changed is applied: a selection of several faces, sizes or colours
        // keeps them when only Underline was ticked, and automatic text stays automatic.
        // Strike-through is offered by the dialog but not applied.
        if (d.FontName != name && !d.FontName.isEmpty())
            box.setSelFontName(d.FontName);
        if (d.FontSize != size && d.FontSize > 0)
            box.setSelFontSize(d.FontSize);
        if (d.FontBold != bold)
            box.setSelBold(d.FontBold);
        if (d.FontItalic != italic)
            box.setSelItalic(d.FontItalic);
        if (d.FontUnderline != underline)
            box.setSelUnderline(d.FontUnderline);
        if (d.Color != color)
            box.setSelColor(d.Color);
        w_.chkBold->setChecked(d.FontBold);
        w_.chkItalic->setChecked(d.FontItalic);
        w_.chkUnderline->setChecked(d.FontUnderline);
        box.setSelStart(box.SelStart() + box.SelLength());
        w_.lblFontColor->setText(fontCaption(d.FontName.isEmpty() ? std::nullopt : std::optional(d.FontName),
                                             d.FontSize > 0 ? std::optional<double>(d.FontSize) : std::nullopt));
        w_.lblFontColor->repaint();
    }
    box.setFocus();
}

void NoteFormatting::cmdPicture_Click() {
    auto &d = w_.dialogs;
    d.DialogTitle = QStringLiteral("Picture to insert");
    d.Filter = core::pictureFilter(QStringLiteral("Pictures"));
    if (d.InitDir.isEmpty())
        d.InitDir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    d.Flags = PictureFlags;
    if (d.ShowOpen(&w_)) {
        // Inserted straight into the note: the user's clipboard is left as it was.
        QString reason;
        if (w_.txtNotes->insertPicture(d.FileName, &reason))
            w_.NoteChanged = true;
        else
            ui::msgBox(QStringLiteral("The file ") + d.FileName + QStringLiteral(" could not be read as a picture."),
                       ui::Buttons::OK, ui::Icon::None, QStringLiteral("Picture to insert"));
    }
    w_.txtNotes->setFocus();
}

} // namespace notes
