/*
 * A plain-text notes window that edits a copy of the notes box on the open editor::NameEdit form.
 * The constructor builds the controls, connects the finder to the text box, wires the handlers,
 * then runs Form_Load. Form_Load copies the editor's text in and places the window from the twips
 * saved in the shared state g(). Any edit marks the record changed, and formUnload saves the
 * window's placement and writes the text back when the record is marked changed.
 */
#include "notes/NotesForm.h"

#include "core/AppState.h"
#include "editor/EditorState.h"
#include "editor/NameEdit.h"
#include "platform/ui/OnScreenKeyboard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace notes {

namespace ui = platform::ui;
using core::g;

namespace {
// Returns the notes box of an open NameEdit form, or null when none is open; load then shows empty
// text and unload writes nothing.
QPlainTextEdit *editorNotes() {
    auto *e = ui::findForm<editor::NameEdit>();
    return e ? e->txtNotes : nullptr;
}
} // namespace

// The finder reaches the box only through these four functions: the text, the selection start, the
// selection length (end minus start), and one that selects a found range.
NotesForm::NotesForm()
    : finder(TextFind::Box{[this] { return txtNotes->toPlainText(); },
                           [this] { return txtNotes->textCursor().selectionStart(); },
                           [this] {
                               const QTextCursor c = txtNotes->textCursor();
                               return c.selectionEnd() - c.selectionStart();
                           },
                           [this](int start, int length) {
                               // Focus comes first so the selected match shows in the box.
                               txtNotes->setFocus();
                               QTextCursor c = txtNotes->textCursor();
                               c.setPosition(start);
                               c.setPosition(start + length, QTextCursor::KeepAnchor);
                               txtNotes->setTextCursor(c);
                           }}) {
    setWindowTitle(QStringLiteral("Notes"));
    txtNotes = ui::named(new QPlainTextEdit(this), "txtNotes", 375, 240, 8550, 4665);
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotes->setTabChangesFocus(true);
    cmdExit = ui::named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit", 3900, 4980, 1530, 564);
    cmdFindNext = ui::named(new QPushButton(QStringLiteral("Find Next"), this), "cmdFindNext", 6900, 4968, 1008, 564);
    // Starts disabled; the finder is given this button below and enables it itself.
    cmdFindNext->setEnabled(false);
    cmdFind = ui::named(new QPushButton(QStringLiteral("Find"), this), "cmdFind", 7920, 4968, 1008, 564);
    // With auto-default off, none of these buttons becomes the default button when it takes the
    // focus.
    for (QPushButton *b : {cmdExit, cmdFindNext, cmdFind})
        b->setAutoDefault(false);
    ImageKeyboard = ui::named(new QToolButton(this), "ImageKeyboard", 375, 4980, 600, 375);
    ImageKeyboard->setText(QString(QChar(0x2328)));
    // With no focus policy, clicking the button leaves the focus in the text box.
    ImageKeyboard->setFocusPolicy(Qt::NoFocus);
    resize(ui::twipsToPixelsX(9345), ui::twipsToPixelsY(5775));
    finder.setFindNext(cmdFindNext);

    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] { txtNotes_Change(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNext_Click(); });
    connect(ImageKeyboard, &QToolButton::clicked, this, [this] { ImageKeyboard_Click(); });
    Form_Load();
}

void NotesForm::Form_Load() {
    auto &s = g();
    // setPlainText raises textChanged, which marks the record changed, so the earlier flag is kept
    // and restored after the copy.
    const bool kept = s.RecordChanged;
    const QPlainTextEdit *source = editorNotes();
    // The raw text, so non-breaking spaces and line separators pass both ways unchanged.
    txtNotes->setPlainText(source ? source->document()->toRawText() : QString());
    editor::restoreRecordChanged(kept);

    // A top of 0 (never closed) or of 10 twips (the tablet placement) places the window afresh;
    // the screen keeps whole pixels, so 10 twips come back as the pixel they were put on.
    const int tabletTop = ui::twipsToPixelsY(10);
    if (s.NotesTop != 0 && ui::twipsToPixelsY(double(s.NotesTop)) != tabletTop) {
        move(ui::twipsToPixelsX(double(s.NotesLeft)), ui::twipsToPixelsY(double(s.NotesTop)));
        resize(ui::twipsToPixelsX(double(s.NotesWidth)), ui::twipsToPixelsY(double(s.NotesHeight)));
    } else {
        ui::centreOnScreen(this);
        if (s.TabletModeOn)
            ui::setTopTwips(this, 10);
    }
    if (s.TabletModeOn) {
        QFont f = txtNotes->font();
        f.setPointSize(14);
        txtNotes->setFont(f);
    }
    ImageKeyboard->setVisible(s.TabletModeOn);
    ui::applyScreenFont(this, s.ScreenFontName);
}

void NotesForm::txtNotes_Change() { editor::markRecordChanged(); }

void NotesForm::formUnload() {
    auto &s = g();
    // Placement is stored in twips, rounded to whole numbers.
    s.NotesLeft = std::lround(ui::pixelsToTwipsX(x()));
    s.NotesTop = std::lround(ui::pixelsToTwipsY(y()));
    s.NotesWidth = std::lround(ui::pixelsToTwipsX(width()));
    s.NotesHeight = std::lround(ui::pixelsToTwipsY(height()));
    finder.FindText.clear();
    // The flag may already have been set before this window opened, and that also causes the text
    // to be written back.
    if (s.RecordChanged)
        if (QPlainTextEdit *target = editorNotes())
            target->setPlainText(txtNotes->document()->toRawText());
}

void NotesForm::closeEvent(QCloseEvent *e) {
    closing_ = true;
    Form<QDialog>::closeEvent(e);
    closing_ = false;
}

void NotesForm::reject() {
    // While a close is in progress Esc goes to the base, so close() is not entered again;
    // otherwise Esc closes the window through the usual close path.
    if (closing_)
        Form<QDialog>::reject();
    else
        close();
}

void NotesForm::ImageKeyboard_Click() {
    if (g().TabletModeOn)
        ui::startOnScreenKeyboard();
}

void NotesForm::resizeEvent(QResizeEvent *e) {
    Form<QDialog>::resizeEvent(e);
    Form_Resize();
}

void NotesForm::Form_Resize() {
    // Whole-window sizes: at the designed client height of 5775 the text box gets its designed
    // height of 4665.
    const QSizeF whole = ui::rulesWindowTwips(this);
    const double height = whole.height(), width = whole.width();
    struct Twips {
        double left, top, width, height;
    };
    auto get = [](QWidget *w) {
        return Twips{ui::pixelsToTwipsX(w->x()), ui::pixelsToTwipsY(w->y()), ui::pixelsToTwipsX(w->width()),
                     ui::pixelsToTwipsY(w->height())};
    };
    Twips box = get(txtNotes), exit = get(cmdExit), next = get(cmdFindNext), find = get(cmdFind),
          keys = get(ImageKeyboard);
    // At a window height of 1600 twips or less, or a width of 1200 or less, that dimension keeps
    // its current sizes.
    if (height > 1600) {
        box.height = height - 1515;
        exit.top = height - 1150;
    }
    // For example, at width 9345 the box is 8745 wide and Exit (1530 wide) goes to left 3908. Find
    // goes to 375+8745-1008-1008=7104 and Find Next to 6096.
    if (width > 1200) {
        box.width = width - 600;
        exit.left = width / 2 - exit.width / 2;
        find.left = box.left + box.width - find.width - next.width;
        next.left = find.left - next.width;
    }
    find.top = next.top = keys.top = exit.top;
    keys.left = box.left;
    // In a narrow window the Find buttons stand right of Exit rather than over it.
    if (exit.left + exit.width > next.left) {
        next.left = exit.left + exit.width;
        find.left = next.left + next.width;
    }
    auto put = [](QWidget *w, const Twips &t) {
        ui::placeTwips(w, int(std::lround(t.left)), int(std::lround(t.top)), int(std::lround(t.width)),
                       int(std::lround(t.height)));
    };
    put(txtNotes, box);
    put(cmdExit, exit);
    put(cmdFindNext, next);
    put(cmdFind, find);
    put(ImageKeyboard, keys);
}

} // namespace notes
