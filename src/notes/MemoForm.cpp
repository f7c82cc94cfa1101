/*
 * Shows one note at a time. cmbTitle lists the note titles, each carrying the bookmark of its row
 * in NoteRecords, and txtNotes shows that row's rich text from column Setting8. current_ (the
 * bookmark of the note shown) and NoteChanged are shared by every command: switching, adding,
 * deleting and closing first save the shown note through saveShown, and a title edit is checked
 * through cmbTitle_Validate, either on leaving the title box or through titleAccepted before a
 * command. Form_Load fills and opens the list; Form_Activate runs once after the first show and
 * starts Add when there are no notes. formUnload stores the chosen list position for the next
 * Form_Load.
 */
#include "notes/MemoForm.h"

#include "core/AppState.h"
#include "core/InputForm.h"
#include "core/SettingsRows.h"
#include "core/mCommon.h"
#include "core/modMain.h"
#include "notes/NoteFormatting.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/OnScreenKeyboard.h"
#include "platform/ui/PromptService.h"
#include "platform/ui/TextColours.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace notes {

namespace ui = platform::ui;
namespace db = platform::db;
using core::g;

namespace {
QString productName() { return g().ProductName; }

void trapMessage(const std::exception &e) {
    ui::msgBox(db::errorText(e), ui::Buttons::OK, ui::Icon::None, productName());
}

// Item-data role that holds each title entry's note bookmark as bytes.
constexpr int kBookmark = Qt::UserRole + 1;

// A title the quote rule refuses: a quote or an apostrophe would break every lookup by title,
// and a lone surrogate has no stored form (the note would be saved under another name).
bool refusedTitle(const QString &title) { return mCommon::ContainsQuote(title) || !title.isValidUtf16(); }

} // namespace

MemoForm::MemoForm()
    : finder(TextFind::Box{[this] { return txtNotes->Text(); }, [this] { return txtNotes->SelStart(); },
                           [this] { return txtNotes->SelLength(); },
                           [this](int start, int length) {
                               txtNotes->setFocus();
                               txtNotes->setSelStart(start);
                               txtNotes->setSelLength(length);
                           }}) {
    setWindowTitle(QStringLiteral("Notes"));
    buildControls();
    finder.setFindNext(cmdFindNext);
    // Runs last, after every control exists and the finder has its Find Next button.
    Form_Load();
}

MemoForm::~MemoForm() = default;

void MemoForm::buildControls() {
    auto button = [&](const char *name, const char *caption, int left, int top, int width) {
        auto *b = ui::named(new QPushButton(QString::fromUtf8(caption), this), name, left, top, width, 564);
        // A button that does not become the dialog's default when it takes focus, so Enter presses
        // none of them.
        b->setAutoDefault(false);
        return b;
    };
    auto toggle = [&](const char *name, const QString &glyph, const char *tip, int left) {
        auto *b = ui::named(new QToolButton(this), name, left, 780, 375, 315);
        b->setText(glyph);
        b->setToolTip(QString::fromUtf8(tip));
        b->setCheckable(true);
        // Reached by Tab, but a click leaves the focus (and the selection) in the note.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    const QFont tahoma(QStringLiteral("Tahoma"));
    QFont big = tahoma;
    big.setPointSizeF(10.5);

    lblTitle = ui::named(new QLabel(QStringLiteral("Note Title:"), this), "lblTitle", 384, 60, 1500, 255);
    cmbTitle = ui::named(new QComboBox(this), "cmbTitle", 324, 312, 7200, 360);
    cmbTitle->setEditable(true);
    cmbTitle->setInsertPolicy(QComboBox::NoInsert);
    cmbTitle->setFont(big);
    const QColor blue(0, 0, 192);
    ui::setBlueText(cmbTitle, blue, QPalette::Text, QPalette::Base);
    ui::setBlueText(cmbTitle, blue, QPalette::ButtonText, QPalette::Button);
    // Copied after both colour calls, so the typed text in the edit part is blue as well.
    cmbTitle->lineEdit()->setPalette(cmbTitle->palette());
    cmdFindNext = button("cmdFindNext", "Find Next", 8364, 264, 1008);
    cmdFindNext->setEnabled(false);
    cmdFind = button("cmdFind", "Find", 9384, 264, 1008);

    QFont bold = tahoma;
    bold.setBold(true);
    chkBold = toggle("chkBold", QStringLiteral("B"), "Bold", 372);
    chkBold->setFont(bold);
    chkItalic = toggle("chkItalic", QStringLiteral("I"), "Italic", 792);
    QFont italic = tahoma;
    italic.setItalic(true);
    chkItalic->setFont(italic);
    chkUnderline = toggle("chkUnderline", QStringLiteral("U"), "Underline", 1212);
    QFont underline = tahoma;
    underline.setUnderline(true);
    chkUnderline->setFont(underline);
    // Drawn like the toggles; its pressed state means nothing.
    cmdPicture = toggle("cmdPicture", QString(QChar(0x25A3)), "Insert Picture", 1632);
    // toggle made it checkable; this button only acts on a click.
    cmdPicture->setCheckable(false);
    lblFontColor = ui::named(new QLabel(this), "lblFontColor", 2388, 780, 2280, 315);
    QFont small = tahoma;
    small.setPointSizeF(8.25);
    lblFontColor->setFont(small);
    lblFontColor->setAutoFillBackground(true);
    cmdFontColor = toggle("cmdFontColor", QStringLiteral("A"), "Font and color", 4704);
    cmdFontColor->setCheckable(false);

    txtNotes = ui::named(new platform::richtext::RichTextBox(this), "txtNotes", 360, 1116, 10056, 6000);
    txtNotes->setFont(big);
    // The document's default font matches the box's, so text typed into an empty note also comes
    // out at 10.5 points.
    txtNotes->richDocument()->setDefaultFont(big);
    txtNotes->setTabChangesFocus(true); // Tab moves on to the buttons, as in the song's notes box
    NoteFormatting::showBoxColours(*lblFontColor, *txtNotes);

    cmdDelete = button("cmdDelete", "Delete", 1800, 7224, 1530);
    cmdCancel = button("cmdCancel", "&Cancel", 3672, 7224, 1530);
    cmdCancel->setToolTip(QStringLiteral("Cancel changes"));
    cmdExit = button("cmdExit", "&Exit", 5664, 7224, 1530);
    cmdExit->setToolTip(QStringLiteral("Save and Exit"));
    cmdAdd = button("cmdAdd", "Add New Note", 7524, 7224, 1530);
    ImageKeyboard = ui::named(new QToolButton(this), "ImageKeyboard", 360, 7224, 600, 375);
    ImageKeyboard->setText(QString(QChar(0x2328)));
    ImageKeyboard->setFocusPolicy(Qt::NoFocus);
    resize(ui::twipsToPixelsX(10785), ui::twipsToPixelsY(8040));

    connect(cmbTitle, &QComboBox::activated, this, [this] { cmbTitle_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNext_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(ImageKeyboard, &QToolButton::clicked, this, [this] { ImageKeyboard_Click(); });
    connect(chkBold, &QToolButton::clicked, this, [this] { chkBold_Click(); });
    connect(chkItalic, &QToolButton::clicked, this, [this] { chkItalic_Click(); });
    connect(chkUnderline, &QToolButton::clicked, this, [this] { chkUnderline_Click(); });
    connect(cmdPicture, &QToolButton::clicked, this, [this] { cmdPicture_Click(); });
    connect(cmdFontColor, &QToolButton::clicked, this, [this] { cmdFontColor_Click(); });
    connect(txtNotes, &platform::richtext::RichTextBox::Change, this, [this] { txtNotes_MarkChanged(); });
    connect(txtNotes, &platform::richtext::RichTextBox::SelChange, this, [this] { txtNotes_ShowSelectionFormat(); });

    // Leaving the title box renames the note; Cancel closes without that check.
    checks_ = new ui::LeaveChecks(this);
    checks_->setCheck(cmbTitle, [this] { return cmbTitle_Validate(); });
    // Focus moving from the combo into its own edit part is not a leave and runs no title check.
    checks_->setCausesChecks(cmbTitle->lineEdit(), false);
    checks_->setCausesChecks(cmdCancel, false);
    // The focus the program puts back into a refused title is no arrival.
    modMain::OnFocusArrival(
        cmbTitle, [this] { cmbTitle_GotFocus(); }, false);
    setTabOrder(cmbTitle, cmdFindNext);
    setTabOrder(cmdFindNext, cmdFind);
    setTabOrder(cmdFind, chkBold);
    setTabOrder(chkBold, chkItalic);
    setTabOrder(chkItalic, chkUnderline);
    setTabOrder(chkUnderline, cmdPicture);
    setTabOrder(cmdPicture, cmdFontColor);
    setTabOrder(cmdFontColor, txtNotes);
    setTabOrder(txtNotes, cmdDelete);
    setTabOrder(cmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    setTabOrder(cmdExit, cmdAdd);
}

// False for a missing, closed or empty recordset; the title check and Delete do nothing then.
bool MemoForm::hasRows() const { return NoteRecords && NoteRecords->isOpen() && NoteRecords->recordCount() > 0; }

int MemoForm::entryOf(const db::Bookmark &note) const {
    // A linear search by bookmark; an empty bookmark or one not in the list gives -1.
    if (note.isEmpty())
        return -1;
    for (int i = 0; i < cmbTitle->count(); ++i)
        if (cmbTitle->itemData(i, kBookmark).toByteArray() == note)
            return i;
    return -1;
}

// The list sorts as the store orders titles: without regard to case, then exactly.
int MemoForm::insertSorted(const QString &title, const db::Bookmark &note) {
    // With "apple" and "Banana" listed, "Apple" goes to 0 (it matches "apple" without regard to
    // case and "A" sorts before "a"), while "banana" goes to the end, after "Banana".
    int at = 0;
    while (at < cmbTitle->count()) {
        const QString other = cmbTitle->itemText(at);
        const int c = QString::compare(title, other, Qt::CaseInsensitive);
        if (c < 0 || (c == 0 && title < other))
            break;
        ++at;
    }
    // Signals are blocked, so the insertion raises no change signal to the form.
    const QSignalBlocker quiet(cmbTitle);
    cmbTitle->insertItem(at, title);
    cmbTitle->setItemData(at, note, kBookmark);
    return at;
}

int MemoForm::startPosition(const QString &stored, int count) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // Text that is not a number, is infinite or negative, or a list that is empty gives 0.
    if (!ok || !std::isfinite(v) || v < 0 || count <= 0)
        return 0;
    // Rounded to the nearest entry and clamped to the last: "1.4" with 3 titles gives 1, and "2.6"
    // gives 3, clamped to 2.
    const double rounded = std::nearbyint(v);
    return rounded >= count ? count - 1 : int(rounded);
}

void MemoForm::Form_Load() {
    // FormLoading stays true until Form_Activate, which keeps cmbTitle_Click from reacting to the
    // filling below.
    FormLoading = true;
    auto &s = g();
    ui::centreOnScreen(this);
    if (s.TabletModeOn)
        ui::setTopTwips(this, 10);
    ImageKeyboard->setVisible(s.TabletModeOn);
    try {
        QString stored;
        {
            auto last = s.Db->openRecordset(core::SettingsRows::lastNoteReadSql());
            if (last->recordCount() > 0)
                stored = modMain::NullToEmpty(last->value(0)).toString();
        }
        NoteRecords = s.Db->openRecordset(core::SettingsRows::notesSql());
        // With no notes FormLoading stays true, and Form_Activate then runs Add.
        if (NoteRecords->recordCount() == 0)
            return;
        // Quotes in a stored title would break every lookup by title: make them back-quotes.
        for (NoteRecords->moveFirst(); !NoteRecords->eof(); NoteRecords->moveNext()) {
            const QString name = modMain::NullToEmpty(NoteRecords->value(QStringLiteral("Name"))).toString();
            if (!mCommon::ContainsQuote(name))
                continue;
            QString repaired = name;
            repaired.replace(QLatin1Char('\''), QLatin1Char('`')).replace(QLatin1Char('"'), QLatin1Char('`'));
            // Writes the repaired name back to the row before the list is built, so the list and
            // the store hold the same title.
            NoteRecords->edit();
            NoteRecords->setValue(QStringLiteral("Name"), repaired);
            NoteRecords->update();
        }
        for (NoteRecords->moveFirst(); !NoteRecords->eof(); NoteRecords->moveNext())
            insertSorted(modMain::NullToEmpty(NoteRecords->value(QStringLiteral("Name"))).toString(),
                         NoteRecords->bookmark());
        const int start = startPosition(stored, cmbTitle->count());
        {
            const QSignalBlocker quiet(cmbTitle);
            // Signals are blocked; cmbTitle_Click would return anyway while FormLoading holds, and
            // loadNote below does the loading directly.
            cmbTitle->setCurrentIndex(start);
        }
        loadNote(cmbTitle->itemData(start, kBookmark).toByteArray());
    } catch (const std::exception &e) {
        trapMessage(e);
    }
}

void MemoForm::showEvent(QShowEvent *e) {
    Form<QDialog>::showEvent(e);
    if (!activated_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void MemoForm::Form_Activate() {
    if (!FormLoading || activated_)
        return;
    activated_ = true;
    if (!hasRows()) {
        cmbTitle->setEnabled(false);
        cmdDelete->setEnabled(false);
        // With no notes, Add asks for a first title; an empty list afterwards (the user gave no
        // title) closes the window.
        cmdAdd_Click();
        if (cmbTitle->count() == 0) {
            NoteChanged = false;
            FormLoading = false;
            close();
            return;
        }
        cmbTitle->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
    FormLoading = false;
    // Any change marks raised during loading are cleared here.
    NoteChanged = false;
}

void MemoForm::loadNote(const db::Bookmark &note) {
    NoteRecords->setBookmark(note);
    current_ = note;
    txtNotes->setTextRTF(modMain::NullToEmpty(NoteRecords->value(QStringLiteral("Setting8"))).toString());
    // Cleared after the text is set, so a Change raised by loading does not count as an edit.
    NoteChanged = false;
    if (!txtNotes->readProblems().isEmpty())
        ui::msgBox(QStringLiteral("This note could not be read completely (") + txtNotes->readProblems().first().what +
                       QStringLiteral(").  It is shown as far as it could be read; the stored note is kept unless "
                                      "you change it."),
                   ui::Buttons::OK, ui::Icon::None, productName());
}

// Returns true when nothing needs saving (no note shown or no recordset). On failure the pending
// edit is cancelled, ignoring any error from that cancel, and NoteChanged stays true so the edits
// are not lost.
bool MemoForm::saveShown() {
    if (current_.isEmpty() || !NoteRecords)
        return true;
    try {
        NoteRecords->setBookmark(current_);
        NoteRecords->edit();
        NoteRecords->setValue(QStringLiteral("Setting8"), txtNotes->TextRTF());
        NoteRecords->update();
        NoteChanged = false;
        return true;
    } catch (const std::exception &e) {
        try {
            if (NoteRecords->editMode() != db::EditMode::None)
                NoteRecords->cancelUpdate();
        } catch (...) {
        }
        trapMessage(e);
        return false;
    }
}

QString MemoForm::storedName() const {
    if (current_.isEmpty())
        return {};
    // Leaves the recordset on the current note; cmbTitle_Validate edits that row right after this
    // call.
    NoteRecords->setBookmark(current_);
    return modMain::NullToEmpty(NoteRecords->value(QStringLiteral("Name"))).toString();
}

void MemoForm::selectNote(const db::Bookmark &note) {
    const int at = entryOf(note);
    {
        const QSignalBlocker quiet(cmbTitle);
        // An index of -1 clears the selection, and cmbTitle_Click then returns without loading.
        cmbTitle->setCurrentIndex(at);
    }
    cmbTitle_Click();
}

void MemoForm::cmbTitle_Click() {
    if (FormLoading)
        return;
    const int at = cmbTitle->currentIndex();
    if (at < 0)
        return;
    const db::Bookmark chosen = cmbTitle->itemData(at, kBookmark).toByteArray();
    // Choosing another title saves the shown note first, and a failed save puts the selection back
    // on the shown note.
    if (NoteChanged && chosen != current_ && !saveShown()) {
        // The edits stay on the screen under their own title.
        const QSignalBlocker quiet(cmbTitle);
        cmbTitle->setCurrentIndex(entryOf(current_));
        return;
    }
    // Choosing the shown title again saves its edits and then reloads it from the store.
    if (NoteChanged && chosen == current_ && !saveShown())
        return;
    try {
        loadNote(chosen);
    } catch (const std::exception &e) {
        trapMessage(e);
    }
}

void MemoForm::cmbTitle_GotFocus() { modMain::ShowComboDropDown(cmbTitle); }

// Returns true to refuse the leave; titleAccepted and the leave check both read it that way. With
// no note shown or no rows there is nothing to check.
bool MemoForm::cmbTitle_Validate() {
    if (current_.isEmpty() || !hasRows())
        return false;
    const QString text = cmbTitle->currentText();
    try {
        const QString name = storedName();
        if (refusedTitle(text) || text.trimmed().isEmpty()) {
            ui::msgBox(refusedTitle(text) ? QStringLiteral("Cannot use quotes or apostrophes in Note Title")
                                          : QStringLiteral("Note Title cannot be blank"),
                       ui::Buttons::OK, ui::Icon::None, productName());
            // The box gets the stored name back, and focus stays in the title box.
            cmbTitle->setEditText(name);
            return true;
        }
        // Trailing blanks are cut only for the comparison and the stored name; a title that
        // differs only by them changes nothing.
        const QString newName = mCommon::TrimTrailingBlanks(text);
        if (name == newName)
            return false;
        NoteRecords->edit();
        NoteRecords->setValue(QStringLiteral("Name"), newName);
        NoteRecords->update();
        {
            const QSignalBlocker quiet(cmbTitle);
            // The renamed note is removed and inserted again, so it moves to its new sorted place.
            cmbTitle->removeItem(entryOf(current_));
        }
        insertSorted(text, current_);
        // Through cmbTitle_Click, this saves any pending edits of the note and reloads it.
        selectNote(current_);
    } catch (...) {
        ui::Application::reportUncaught(std::current_exception());
        return true;
    }
    return false;
}

bool MemoForm::titleAccepted() {
    if (current_.isEmpty() || !hasRows())
        return true;
    return !cmbTitle_Validate();
}

void MemoForm::cmdAdd_Click() {
    if (!NoteRecords || !titleAccepted())
        return;
    const QString answer =
        modMain::ShowInputForm(QStringLiteral("Enter a Title for this new note."), QStringLiteral("New Note"));
    // An empty answer (Cancel gives one too) ends the command, and so does one of blanks alone:
    // stored, it would be a note without a title, which the title box then refuses to leave.
    if (QString::compare(answer, QStringLiteral(" "), Qt::CaseSensitive) <= 0 || answer.trimmed().isEmpty())
        return;
    if (refusedTitle(answer)) {
        ui::msgBox(QStringLiteral("Cannot use quotes or apostrophes in Note Title"), ui::Buttons::OK, ui::Icon::None,
                   productName());
        return;
    }
    if (NoteChanged && !saveShown())
        return;
    // The duplicate test is exact and case-sensitive against the listed titles.
    for (int i = 0; i < cmbTitle->count(); ++i)
        if (cmbTitle->itemText(i) == answer) {
            ui::msgBox(QStringLiteral("A note with that same name (") + answer +
                           QStringLiteral(") already exists.  Choose a different name."),
                       ui::Buttons::OK, ui::Icon::None, productName());
            return;
        }
    try {
        NoteRecords->addNew();
        NoteRecords->setValue(QStringLiteral("Type"), QString::fromLatin1(core::SettingsRows::Note));
        NoteRecords->setValue(QStringLiteral("Name"), mCommon::TrimTrailingBlanks(answer));
        // Emptied before the save, and NoteChanged is reset after it, so a Change from the
        // clearing leaves no pending edit.
        txtNotes->setTextRTF(QString());
        NoteRecords->update();
        NoteChanged = false;
        // lastModified gives the bookmark of the row just added.
        current_ = NoteRecords->lastModified();
        NoteRecords->setBookmark(current_);
        insertSorted(answer, current_);
        selectNote(current_);
        txtNotes->setFocus();
    } catch (...) {
        try {
            // A failed add leaves no half-added row pending.
            if (NoteRecords && NoteRecords->editMode() != db::EditMode::None)
                NoteRecords->cancelUpdate();
        } catch (...) {
        }
        ui::Application::reportUncaught(std::current_exception());
    }
}

void MemoForm::cmdDelete_Click() {
    if (!hasRows() || !titleAccepted())
        return;
    if (ui::msgBox(QStringLiteral("Are you sure you want to delete this note?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Confirmation"), ui::DefaultButton::First) != ui::Answer::Yes)
        return;
    try {
        NoteRecords->setBookmark(current_);
        NoteRecords->deleteRecord();
        // The row after the deleted one decides what is shown next; at the end of the rows, eof
        // picks the last title instead.
        NoteRecords->moveNext();
        if (NoteRecords->recordCount() == 0) {
            NoteChanged = false;
            // current_ is cleared before close, so closeEvent does not try to save the deleted
            // note.
            current_.clear();
            close();
            return;
        }
        txtNotes->setTextRTF(QString());
        NoteChanged = false;
        {
            const QSignalBlocker quiet(cmbTitle);
            cmbTitle->removeItem(entryOf(current_));
        }
        current_.clear();
        if (NoteRecords->eof()) {
            const QSignalBlocker quiet(cmbTitle);
            cmbTitle->setCurrentIndex(cmbTitle->count() - 1);
        } else {
            const QSignalBlocker quiet(cmbTitle);
            cmbTitle->setCurrentIndex(entryOf(NoteRecords->bookmark()));
        }
        // current_ and NoteChanged were cleared above, so this loads the new selection without a
        // save.
        cmbTitle_Click();
    } catch (...) {
        ui::Application::reportUncaught(std::current_exception());
    }
}

void MemoForm::cmdCancel_Click() {
    if (NoteChanged) {
        if (ui::msgBox(QStringLiteral("Lose any changes?"), ui::Buttons::YesNo, ui::Icon::Question,
                       QStringLiteral("Confirmation"), ui::DefaultButton::First) != ui::Answer::Yes)
            return;
        NoteChanged = false;
    }
    // Set only while close runs, so closeEvent skips the title check and the save.
    cancelling_ = true;
    close();
    cancelling_ = false;
}

// Esc runs Cancel. QDialog's own close handling rejects too, while the window closes: that
// reject only hides it.
void MemoForm::reject() {
    // closing_ is set only inside closeEvent, so any other reject, Esc included, runs Cancel.
    if (closing_)
        Form<QDialog>::reject();
    else
        cmdCancel_Click();
}

void MemoForm::cmdExit_Click() { close(); }

void MemoForm::closeEvent(QCloseEvent *e) {
    // Exit and the close box save; a title typed but not yet checked is checked first, and a
    // save that fails keeps the window open on the note and its edits.
    if (!cancelling_ && hasRows() && !current_.isEmpty()) {
        if (!titleAccepted() || (NoteChanged && !saveShown())) {
            e->ignore();
            return;
        }
    }
    // Set while the base class closes, so a reject raised during that close hides the window
    // instead of running Cancel again.
    closing_ = true;
    Form<QDialog>::closeEvent(e);
    closing_ = false;
}

void MemoForm::formUnload() {
    finder.FindText.clear();
    FormLoading = false;
    try {
        const int at = cmbTitle->currentIndex();
        core::SettingsRows::writeBySelect(
            core::SettingsRows::lastNoteWriteSql(),
            core::SettingsRow{
                QString::fromLatin1(core::SettingsRows::LastNote), QString::number(at < 0 ? 0 : at), {}, {}});
    } catch (const std::exception &ex) {
        trapMessage(ex);
    }
    NoteChanged = false;
}

void MemoForm::cmdFind_Click() {
    // A title typed but not yet checked is checked first; a refused title stops the search.
    if (titleAccepted())
        finder.cmdFind_Click();
}

void MemoForm::cmdFindNext_Click() {
    if (titleAccepted())
        finder.cmdFindNext_Click();
}

void MemoForm::ImageKeyboard_Click() {
    if (g().TabletModeOn)
        ui::startOnScreenKeyboard();
}

void MemoForm::resizeEvent(QResizeEvent *e) {
    Form<QDialog>::resizeEvent(e);
    Form_Resize();
}

void MemoForm::Form_Resize() {
    // All sizes are in twips. The height block runs first, so the width block reads the note box's
    // new height.
    const QSizeF whole = ui::rulesWindowTwips(this);
    const double height = whole.height(), width = whole.width();
    auto twips = [](QWidget *w) { return ui::pixelsToTwipsX(w->width()); };
    auto place = [](QWidget *w, double l, double t, double wd, double ht) {
        ui::placeTwips(w, int(std::lround(l)), int(std::lround(t)), int(std::lround(wd)), int(std::lround(ht)));
    };
    auto leftOf = [](QWidget *w) { return ui::pixelsToTwipsX(w->x()); };
    auto topOf = [](QWidget *w) { return ui::pixelsToTwipsY(w->y()); };
    auto heightOf = [](QWidget *w) { return ui::pixelsToTwipsY(w->height()); };
    if (height > 1600) {
        // A 2515-twip band above and below the note box is kept for the title and button rows, and
        // the buttons sit 1200 twips above the bottom.
        place(txtNotes, leftOf(txtNotes), topOf(txtNotes), twips(txtNotes), height - 2515);
        for (QWidget *b : {cmdExit, cmdCancel, cmdAdd, cmdDelete})
            place(b, leftOf(b), height - 1200, twips(b), heightOf(b));
    }
    if (width > 1200) {
        place(txtNotes, leftOf(txtNotes), topOf(txtNotes), width - 900, heightOf(txtNotes));
        // Exit and Cancel sit 150 twips either side of the centre, Add 300 right of Exit, Delete
        // 300 left of Cancel: at a width of 10000 with 1530-wide buttons, Cancel sits at 3320,
        // Exit at 5150, Add at 6980 and Delete at 1490.
        const double exitLeft = width / 2 + 150;
        const double cancelLeft = width / 2 - twips(cmdCancel) - 150;
        place(cmdExit, exitLeft, topOf(cmdExit), twips(cmdExit), heightOf(cmdExit));
        place(cmdCancel, cancelLeft, topOf(cmdCancel), twips(cmdCancel), heightOf(cmdCancel));
        place(cmdAdd, exitLeft + twips(cmdExit) + 300, topOf(cmdAdd), twips(cmdAdd), heightOf(cmdAdd));
        place(cmdDelete, cancelLeft - twips(cmdCancel) - 300, topOf(cmdDelete), twips(cmdDelete), heightOf(cmdDelete));
    }
    // The keyboard button lines up with the note box's left edge and the button row's top.
    place(ImageKeyboard, leftOf(txtNotes), topOf(cmdExit), twips(ImageKeyboard), heightOf(ImageKeyboard));
}

// ---------------------------------------------------------------- formatting row
void MemoForm::chkBold_Click() { NoteFormatting(*this).chkBold_Click(); }
// Each formatting click builds a NoteFormatting over this form and hands the work to it.
void MemoForm::chkItalic_Click() { NoteFormatting(*this).chkItalic_Click(); }
void MemoForm::chkUnderline_Click() { NoteFormatting(*this).chkUnderline_Click(); }
void MemoForm::cmdFontColor_Click() { NoteFormatting(*this).cmdFontColor_Click(); }
void MemoForm::cmdPicture_Click() { NoteFormatting(*this).cmdPicture_Click(); }
// Any change in the box counts as an edit, typing and formatting alike.
void MemoForm::txtNotes_MarkChanged() { NoteChanged = true; }
void MemoForm::txtNotes_ShowSelectionFormat() { NoteFormatting(*this).txtNotes_ShowSelectionFormat(); }

} // namespace notes
