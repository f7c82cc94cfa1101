/*
 * Shows one song picture for the editor, fitted into a fixed-size box, and on closing stores that
 * box as a JPEG in the pictures folder and writes its name into the editor's current slot box. The
 * opener calls Form_Load before showing the window; a false result means the window has already
 * closed itself. The picture comes from the name handed over through the main window's common
 * dialog, from the clipboard, or from a file chosen later. It is held in original_, painted into
 * box_, and box_ is what gets stored. Every close passes through closeEvent and closingStored,
 * which decide from the flags and the focused button whether storeOnClosing runs.
 */
#include "pictures/PictureForm.h"

#include "core/AppState.h"
#include "core/CommonDialogControl.h"
#include "core/FileError.h"
#include "core/PictureFormats.h"
#include "core/StartFolders.h"
#include "core/mCommon.h"
#include "editor/EditorState.h"
#include "pictures/MainWindowPictures.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFiles.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/DuplicateViews.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <map>

namespace pictures {

namespace ui = platform::ui;
using songlist::NameList;

namespace {

// When set, screen() returns this value as it is, and applyLayout keeps its room fields instead of
// measuring the desktop.
std::optional<ScreenInfo> &screenOverride() {
    static std::optional<ScreenInfo> s;
    return s;
}

// Where the hand-over name lives when no main window is loaded.
QString &spareHandOverName() {
    static QString name;
    return name;
}

// A failure as the window reports it: the run-time number and its description.
struct Failure {
    // 0 when the exception is none of the three kinds failureOf recognises.
    int number = 0;
    QString description;
};

// Tries each known error type in turn; any other exception gives number 0 with its what() text
// read as UTF-8, so showReadFailure shows it as a plain message.
Failure failureOf(const std::exception &e) {
    if (const auto *f = dynamic_cast<const core::FileError *>(&e))
        return {f->number(), f->description()};
    if (const auto *p = dynamic_cast<const PictureError *>(&e))
        return {p->number(), p->description()};
    if (const auto *d = dynamic_cast<const platform::db::DbError *>(&e))
        return {d->number(), d->description()};
    return {0, QString::fromUtf8(e.what())};
}

const QString &invalidPictureText() {
    static const QString text =
        QStringLiteral("Invalid picture.  The following file formats are supported: JPEG (.jpg) files, bitmap (.bmp) "
                       "files, and GIF (.gif) files.");
    return text;
}

// An exact, case-sensitive match of the main list's record source against the queries of the four
// duplicate views makes Form_Load open the window view-only.
bool isDuplicateView(const QString &source) {
    using V = songlist::DuplicateViews::View;
    for (V v : {V::Duplicates, V::ToDelete, V::DuplicatesAlbum, V::ToDeleteAlbum})
        if (source == QLatin1String(songlist::DuplicateViews::texts(v).query))
            return true;
    return false;
}

// Decides whether applyLayout shows the Paste button and whether a paste goes ahead; a missing
// clipboard counts as empty.
bool clipboardHasPicture() {
    const QClipboard *c = QGuiApplication::clipboard();
    return c && !c->image().isNull();
}

// The song the editor shows: the grid's current row when it edits a stored song, none (0) for
// a new one.
long editedRecordId() {
    if (!core::g().EditingExistingRecord)
        return 0;
    NameList *main = NameList::instance();
    if (!main || !main->Data1->recordset())
        return 0;
    // Reading the field may throw; 0 then makes otherUsers treat every song naming the picture as
    // another user.
    try {
        return long(main->Data1->recordset()->value(QStringLiteral("RecordID")).toLongLong());
    } catch (const std::exception &) {
        return 0;
    }
}

// The style's arrow for the Next and Previous buttons. The style decodes its pictures anew for
// every icon asked for; the window opens often, so each style's arrows are decoded once.
QIcon arrowIcon(const QStyle *style, QStyle::StandardPixmap arrow) {
    // Keyed by style name and arrow; the map gains one entry per style and arrow pair and is never
    // emptied.
    static std::map<std::pair<QString, int>, QIcon> icons;
    const std::pair<QString, int> key{style->name(), int(arrow)};
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.emplace(key, style->standardIcon(arrow)).first;
    return it->second;
}

// Auto-default is off, so focusing a button does not make it the dialog's default. Strong focus
// lets a click give the button focus, which closingStored reads to decide whether to store.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Converts logical DPI to twips per pixel (TwipsPerInch / dpi). A missing screen or a non-positive
// DPI falls back to 96, a missing screen to 1920 x 1080 pixels, and the size in twips is pixels
// times twips per pixel.
ScreenInfo PictureForm::screen() {
    if (screenOverride())
        return *screenOverride();
    ScreenInfo s;
    const QScreen *scr = QGuiApplication::primaryScreen();
    const double dpiX = scr ? scr->logicalDotsPerInchX() : 96, dpiY = scr ? scr->logicalDotsPerInchY() : 96;
    s.twipsPerPixelX = ui::TwipsPerInch / (dpiX > 0 ? dpiX : 96);
    s.twipsPerPixelY = ui::TwipsPerInch / (dpiY > 0 ? dpiY : 96);
    s.pixelRatio = scr && scr->devicePixelRatio() > 0 ? scr->devicePixelRatio() : 1;
    const QRect g = scr ? scr->geometry() : QRect(0, 0, 1920, 1080);
    s.width = g.width() * s.twipsPerPixelX;
    s.height = g.height() * s.twipsPerPixelY;
    return s;
}

// Passing nullopt goes back to measuring the primary screen.
void PictureForm::setScreenOverride(std::optional<ScreenInfo> s) { screenOverride() = s; }

// The main window's dialog FileName carries the name between the editor and this window;
// cmdLoadFile_Click borrows that same dialog, so it saves and restores this value.
QString PictureForm::handOverName() {
    if (NameList *main = NameList::instance())
        return main->CMDialog1->FileName;
    return spareHandOverName();
}

void PictureForm::setHandOverName(const QString &name) {
    if (NameList *main = NameList::instance())
        main->CMDialog1->FileName = name;
    else
        spareHandOverName() = name;
}

// The eight slots are the txtPic1File to txtPic8File boxes of the loaded NameEdit form; null for a
// slot outside 1 to 8, an editor that is not loaded, or a box that is not found.
QLineEdit *PictureForm::slotBox(int slot) {
    if (slot < 1 || slot > 8)
        return nullptr;
    QWidget *editor = ui::loadedForm(QStringLiteral("NameEdit"));
    return editor ? editor->findChild<QLineEdit *>(QStringLiteral("txtPic%1File").arg(slot)) : nullptr;
}

// Widgets get no layout manager: applyLayout, called from Form_Load, gives each one its geometry.
// Paste, Next and Previous start hidden.
PictureForm::PictureForm(QWidget *parent) : Form<QDialog>(parent) {
    setWindowIcon(QApplication::windowIcon());
    picResized = new QLabel(this);
    picResized->setObjectName(QStringLiteral("picResized"));
    picResized->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picOriginal = new QLabel(this);
    picOriginal->setObjectName(QStringLiteral("picOriginal"));
    picOriginal->hide();

    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancel, do not save changes to this picture link."));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("Save"));
    cmdClose->setToolTip(QStringLiteral("Close and save changes."));
    cmdLoadFile = makeButton(this, "cmdLoadFile", QStringLiteral("Change Picture"));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("Delete Picture"));
    cmdClipboardPaste = makeButton(this, "cmdClipboardPaste", QStringLiteral("Paste from Clipboard"));
    cmdNext = makeButton(this, "cmdNext", QString());
    cmdNext->setIcon(arrowIcon(style(), QStyle::SP_ArrowRight));
    cmdPrev = makeButton(this, "cmdPrev", QString());
    cmdPrev->setIcon(arrowIcon(style(), QStyle::SP_ArrowLeft));
    cmdClipboardPaste->hide();
    cmdNext->hide();
    cmdPrev->hide();
    picResized->setFocusPolicy(Qt::NoFocus);

    // Tab order: Cancel, Save, Change, Delete, (the boxes), Paste, Next, Previous.
    setTabOrder(cmdCancel, cmdClose);
    setTabOrder(cmdClose, cmdLoadFile);
    setTabOrder(cmdLoadFile, cmdDelete);
    setTabOrder(cmdDelete, cmdClipboardPaste);
    setTabOrder(cmdClipboardPaste, cmdNext);
    setTabOrder(cmdNext, cmdPrev);

    // A clicked button takes the focus before its handler runs: closing reads it.
    const auto wire = [this](QPushButton *b, void (PictureForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, b, handler] {
            // Escape reaches Cancel through click(), which does not move the focus; setting it
            // here lets closingStored see Cancel and skip the store.
            b->setFocus(Qt::MouseFocusReason);
            (this->*handler)();
        });
    };
    wire(cmdCancel, &PictureForm::cmdCancel_Click);
    wire(cmdClose, &PictureForm::cmdClose_Click);
    wire(cmdDelete, &PictureForm::cmdDelete_Click);
    wire(cmdClipboardPaste, &PictureForm::cmdClipboardPaste_Click);
    wire(cmdLoadFile, &PictureForm::cmdLoadFile_Click);
    wire(cmdNext, &PictureForm::cmdNext_Click);
    wire(cmdPrev, &PictureForm::cmdPrev_Click);

    // The unscaled design layout stands until Form_Load's applyLayout replaces it with one for the
    // measured screen.
    layout_ = designLayout();
    // With the focus on Cancel (or Delete, or nowhere), closing skips the store; any other focused
    // button lets it run.
    cmdCancel->setFocus();
}

void PictureForm::applyLayout(bool hasPicture) {
    // 15 twips per pixel stands in for a non-positive density, so no conversion below divides by
    // zero.
    const double tx = screen_.twipsPerPixelX > 0 ? screen_.twipsPerPixelX : 15;
    const double ty = screen_.twipsPerPixelY > 0 ? screen_.twipsPerPixelY : 15;
    if (!screenOverride()) {
        // The room the desktop leaves this window (its panels, the window manager's frame).
        const QSize room = ui::availableClientSize(this);
        screen_.roomWidth = room.width() * tx;
        screen_.roomHeight = room.height() * ty;
    }
    layout_ = layoutFor(screen_);
    // At least one pixel, so no widget or image gets a zero size.
    const auto pixels = [](double twips, double perPixel) { return std::max(1, int(std::lround(twips / perPixel))); };
    const auto place = [&](QWidget *w, const TwipsRect &r) {
        w->setGeometry(int(std::lround(r.left / tx)), int(std::lround(r.top / ty)), pixels(r.width, tx),
                       pixels(r.height, ty));
    };
    setFixedSize(pixels(layout_.windowWidth, tx), pixels(layout_.windowHeight, ty));
    place(picResized, layout_.shownBox);
    place(cmdCancel, layout_.cmdCancel);
    place(cmdClose, layout_.cmdClose);
    place(cmdLoadFile, layout_.cmdLoadFile);
    place(cmdDelete, layout_.cmdDelete);
    place(cmdClipboardPaste, layout_.cmdClipboardPaste);
    place(cmdNext, layout_.cmdNext);
    place(cmdPrev, layout_.cmdPrev);
    if (hasPicture)
        cmdClipboardPaste->show();
    // The box's image is its size in pixels, about 1024 x 768 whatever the density, also where
    // the box is shown smaller.
    box_ = QImage(pixels(layout_.picResized.width, tx), pixels(layout_.picResized.height, ty), QImage::Format_RGB32);
    // Box areas the picture leaves uncovered keep the window colour, and they are stored with it.
    box_.fill(picResized->palette().color(QPalette::Window));
    ui::centreOnScreen(this);
}

// fitRule gives the fitted size in twips, kept in ResizedWidth/Height. It is converted to pixels
// and the picture is scaled to exactly that size and drawn at the box's top-left corner. Example
// at 15 twips per pixel: a 600 x 800 portrait gives 8639 x 11520 twips, so 576 x 768 pixels.
void PictureForm::fitAndPaint(double factor) {
    const FittedSize s =
        fitRule(original_.width(), original_.height(), layout_.picResized.width, layout_.picResized.height, factor);
    ResizedWidth = s.width;
    ResizedHeight = s.height;
    box_.fill(picResized->palette().color(QPalette::Window));
    const int w = std::max(1, int(std::lround(ResizedWidth / screen_.twipsPerPixelX)));
    const int h = std::max(1, int(std::lround(ResizedHeight / screen_.twipsPerPixelY)));
    const QImage scaled = original_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&box_);
    p.drawImage(0, 0, scaled);
    p.end();
    showBox();
}

void PictureForm::showBox() {
    // A box shown smaller than its size shows all of it, reduced, keeping its shape.
    const QImage shown = box_.size() == picResized->size()
                             ? box_
                             : box_.scaled(picResized->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The label shows box_ (possibly reduced), never original_, so what is seen is what
    // storeOnClosing writes.
    picResized->setPixmap(QPixmap::fromImage(shown));
}

// Fails by showing the message, setting openFailed_ and closing, so that close stores nothing. In
// view-only mode the editing buttons are disabled and closingStored skips the store.
bool PictureForm::Form_Load() {
    auto &s = core::g();
    ui::applyScreenFont(this, s.ScreenFontName);
    screen_ = screen();
    // A non-positive density, possible through an override, would make the twips-to-pixel
    // conversions divide by zero.
    if (screen_.twipsPerPixelX <= 0 || screen_.twipsPerPixelY <= 0)
        screen_.twipsPerPixelX = screen_.twipsPerPixelY = 15;
    try {
        NameList *main = NameList::instance();
        viewOnly_ = main && isDuplicateView(main->Data1->recordSource());
        if (viewOnly_) {
            cmdClose->setEnabled(false);
            cmdDelete->setEnabled(false);
            cmdLoadFile->setEnabled(false);
            cmdClipboardPaste->setEnabled(false);
        }
        PictureChanged = false;
        const QString name = handOverName();
        const QFileInfo file(name);
        // The title is the file name only when the handed-over name is an existing file; a bare
        // name gets an empty title.
        setWindowTitle(!name.isEmpty() && file.isFile() ? file.fileName() : QString());
        cmdNext->hide();
        cmdPrev->hide();
        applyLayout(clipboardHasPicture());

        if (s.PastingImage) {
            cmdClipboardPaste->setEnabled(false);
            // The paste command of the editor asked for the name: a name that cannot be
            // stored is refused before the picture is taken.
            const QString refused = refusedPastedName(name);
            if (!refused.isEmpty()) {
                ui::msgBox(refused, ui::Buttons::OK, ui::Icon::Exclamation, refusedNameTitle());
                // Makes the close() that follows skip storeOnClosing.
                openFailed_ = true;
                close();
                return false;
            }
            const QClipboard *c = QGuiApplication::clipboard();
            original_ = c ? c->image() : QImage();
            if (original_.isNull())
                throw core::FileError(481, QStringLiteral("Invalid picture"));
            fitAndPaint(CommandFactor);
            // A pasted picture exists only in box_, so closing stores it under the handed-over
            // name.
            PictureChanged = true;
        } else {
            original_ = readPicture(name);
            fitAndPaint(OpeningFactor);
            const int n = s.CurrentPictureSlot;
            bool others = false;
            // Any non-blank text in another slot box counts here, whether or not that slot's file
            // exists.
            for (int i = 1; i <= 8; ++i)
                if (i != n) {
                    const QLineEdit *b = slotBox(i);
                    others = others || (b && !b->text().trimmed().isEmpty());
                }
            // Next and Previous appear only when the current slot is in range and its own file
            // counts.
            if (n >= 1 && n <= 8 && slotCounts(n) && others) {
                cmdNext->show();
                cmdPrev->show();
            }
        }
    } catch (const std::exception &e) {
        const Failure f = failureOf(e);
        showReadFailure(f.number, f.description);
        // The window closes having stored nothing and changed no slot or flag.
        openFailed_ = true;
        close();
        return false;
    }
    cmdCancel->setFocus();
    return true;
}

void PictureForm::showReadFailure(int number, const QString &description) {
    const QString product = core::g().ProductName;
    // 481 gets the fixed list of supported formats under an exclamation icon; any other number
    // gets the error's own description under the product name.
    if (number == 481)
        ui::msgBox(invalidPictureText(), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Invalid Picture"));
    else
        ui::msgBox(description, ui::Buttons::OK, ui::Icon::None, product);
}

void PictureForm::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Goes through the button so the focus lands on Cancel before closing.
        cmdCancel->click();
        return;
    }
    Form<QDialog>::keyPressEvent(e);
}

// Both only close: whether the picture is stored depends on which button holds the focus when
// closingStored runs.
void PictureForm::cmdCancel_Click() { close(); }
void PictureForm::cmdClose_Click() { close(); }

// A slot counts when its box holds a bare, valid file name and a file of that name, not hidden, is
// in the pictures folder.
bool PictureForm::slotCounts(int slot) const {
    const QLineEdit *b = slotBox(slot);
    if (!b || !isBareFileName(b->text()))
        return false;
    const QFileInfo f(picturesFolder() + b->text());
    return f.isFile() && !f.isHidden();
}

void PictureForm::cmdClipboardPaste_Click() {
    if (!clipboardHasPicture())
        return;
    const QString prompt =
        QStringList{
            QStringLiteral("First you must enter a NAME for this picture."),
            QStringLiteral("Do NOT enter a file extension (like .jpg), JUST enter a name (like Joe's Song)."),
            QString(),
            QStringLiteral(
                "This name must not contain any characters that are illegal in a file name, or it will be ignored."),
            QStringLiteral("The only illegal character is:"),
            QStringLiteral("   /")}
            .join(QLatin1Char('\r'));
    // A cancelled prompt gives nullopt, which becomes an empty name, and the paste ends with
    // nothing changed.
    const auto answer = ui::prompts().input({prompt, QStringLiteral("Picture name required"), QString(), false, {}});
    // pasteName trims the answer and refuses an invalid name; "Joe's Song" becomes "Joe's
    // Song.jpg".
    const QString name = pasteName(answer.value_or(QString()));
    if (name.isEmpty())
        return;
    if (const QString refused = refusedPastedName(name); !refused.isEmpty()) {
        ui::msgBox(refused, ui::Buttons::OK, ui::Icon::Exclamation, refusedNameTitle());
        return;
    }
    // The clipboard is read again because it may have changed while the prompt was open; a null
    // image ends the paste with nothing changed.
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return;
    // The hand-over name becomes the bare name, which storeOnClosing uses directly because
    // PictureChanged is set.
    setHandOverName(name);
    setWindowTitle(name);
    original_ = picture;
    fitAndPaint(CommandFactor);
    PictureChanged = true;
    // The picture no longer comes from a slot, so moving between slots is withdrawn.
    cmdNext->hide();
    cmdPrev->hide();
}

void PictureForm::cmdLoadFile_Click() {
    NameList *main = NameList::instance();
    core::CommonDialogControl spare;
    // Without a main window a local dialog is used, and the hand-over name is then not touched by
    // it.
    core::CommonDialogControl &dlg = main ? *main->CMDialog1 : spare;
    const QString before = handOverName();
    // A cancelled dialog throws DialogCancelled, caught below to put the hand-over name back.
    dlg.CancelError = true;
    dlg.Flags = 4;
    dlg.Filter = QStringLiteral("All Files (*.*)|*.*|") + core::pictureFilter(QStringLiteral("Image files"));
    // Selects the second filter, the one after All Files.
    dlg.FilterIndex = 2;
    dlg.FileName.clear();
    dlg.DialogTitle = QStringLiteral("Load Picture");
    dlg.InitDir = core::StartFolders::lastUsed(dlg.DialogTitle);
    try {
        dlg.ShowOpen();
    } catch (const core::DialogCancelled &) {
        dlg.FileName = before;
        return;
    }
    const QString chosen = dlg.FileName;
    core::StartFolders::used(dlg.DialogTitle, chosen);
    // The shared FileName goes back to the old name; the chosen one is handed over only once it
    // has been read.
    dlg.FileName = before;
    // Only a picture that was read changes what the window shows and what closing stores.
    QImage picture;
    for (int attempt = 0;; ++attempt) {
        try {
            picture = readPicture(chosen);
            break;
        } catch (const core::FileError &e) {
            // Only on the first attempt does a 76 create the pictures folder and try once more; a
            // second 76, or any other number, is shown with its number and the load is abandoned.
            if (e.number() == 76 && attempt == 0) {
                QDir().mkpath(picturesFolder());
                continue;
            }
            ui::msgBox(e.description() + QStringLiteral(" (Error ") + QString::number(e.number()) + QLatin1Char(')'),
                       ui::Buttons::OK, ui::Icon::None, core::g().ProductName);
            return;
        }
    }
    setWindowTitle(QFileInfo(chosen).fileName());
    setHandOverName(chosen);
    cmdNext->hide();
    cmdPrev->hide();
    original_ = picture;
    fitAndPaint(CommandFactor);
    // A loaded file is linked by name, or copied into the folder if it lies elsewhere, not stored
    // as a new picture; see storeOnClosing.
    PictureChanged = false;
}

void PictureForm::moveToSlot(int slot) {
    // 0 means nextSlot or previousSlot found no counting slot. A returned slot passed slotCounts,
    // so its box exists.
    if (slot == 0)
        return;
    const QString text = slotBox(slot)->text();
    const QString path = picturesFolder() + text;
    QImage picture;
    // The picture is read before anything changes; on failure the slot, name, title and picture
    // stay as they were.
    try {
        picture = readPicture(path);
    } catch (const core::FileError &e) {
        showReadFailure(e.number(), e.description());
        return;
    }
    core::g().CurrentPictureSlot = slot;
    setHandOverName(path);
    original_ = picture;
    fitAndPaint(OpeningFactor);
    setWindowTitle(QFileInfo(path).fileName());
}

void PictureForm::cmdNext_Click() {
    // From slot n, moves to n + 1 if that slot counts, and from 1 to 3 when 2 does not count but 3
    // does; otherwise nothing happens.
    moveToSlot(nextSlot(core::g().CurrentPictureSlot, [this](int n) { return slotCounts(n); }));
}

void PictureForm::cmdPrev_Click() {
    moveToSlot(previousSlot(core::g().CurrentPictureSlot, [this](int n) { return slotCounts(n); }));
}

// Songs naming the picture are listed by name, except the row being edited. Its stored slots are
// noted instead, and they join the slots whose box text matches the name case-insensitively; each
// slot other than the current one is reported. Example: current slot 1, slot 2 naming the picture,
// gives "picture 2 of this song".
QStringList PictureForm::otherUsers(const QString &name) const {
    QStringList users;
    const long current = editedRecordId();
    QList<int> storedSlots; // the slots of this song's stored row that name the picture
    for (const SongRef &song : songsNaming(name)) {
        if (current != 0 && song.recordId == current)
            storedSlots = song.pictureSlots;
        else
            users << song.songName;
    }
    // This song's other slots, as the editor shows them and as they are stored (the stored
    // row keeps naming the picture until the editor saves).
    const int slot = core::g().CurrentPictureSlot;
    for (int i = 1; i <= 8; ++i) {
        const QLineEdit *b = slotBox(i);
        if (i != slot && (storedSlots.contains(i) || (b && b->text().compare(name, Qt::CaseInsensitive) == 0)))
            users << QStringLiteral("picture %1 of this song").arg(i);
    }
    return users;
}

void PictureForm::cmdDelete_Click() {
    auto &s = core::g();
    const QString product = s.ProductName;
    // Only the stored picture the window shows can be deleted: not a pasted one, nor one loaded
    // from elsewhere whose name happens to lie in the pictures folder. The file's identity
    // decides, however its path is spelt.
    const QString C = PictureChanged ? QString() : nameInPicturesFolder(handOverName());
    if (C.isEmpty()) {
        ui::msgBox(QStringLiteral("Picture not yet saved in ") + product +
                       QStringLiteral(", so you can't delete it.  Use the Cancel button instead."),
                   ui::Buttons::OK, ui::Icon::None, product);
        return;
    }
    // The default button is No.
    if (ui::msgBox(QStringLiteral("Are you sure you want to delete this picture from ") + product +
                       QStringLiteral("?\r") + C,
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Delete Confirmation"),
                   ui::DefaultButton::Second) != ui::Answer::Yes)
        return;
    try {
        // Another song, or another slot of this one, would be left naming a missing file.
        const QStringList others = otherUsers(C.trimmed());
        if (!others.isEmpty()) {
            ui::msgBox(QStringLiteral("This picture is also linked to the following Song") +
                           (others.size() > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(": \r") +
                           others.join(QStringLiteral(", ")) +
                           QStringLiteral("\r\rTherefore you can't delete it.  To remove this picture from the "
                                          "current Song only, blank out the blue filename shown below the picture "
                                          "button on the previous Edit screen, then save the record."),
                       ui::Buttons::OK, ui::Icon::Exclamation,
                       QStringLiteral("Picture not deleted because it is assigned to another Song."));
            return;
        }
        // Runs only when no other song or slot names the file; a thrown error shows its
        // description and leaves the slot and flags unchanged.
        moveToDeletedPictures(C);
    } catch (const std::exception &e) {
        ui::msgBox(failureOf(e).description, ui::Buttons::OK, ui::Icon::None, product);
        return;
    }
    s.PictureChanged = true;
    editor::markRecordChanged();
    if (QLineEdit *b = slotBox(s.CurrentPictureSlot))
        b->clear();
    // Makes closingStored skip the store, since the file has just been moved away.
    deleted_ = true;
    close();
}

void PictureForm::storeOnClosing() {
    auto &s = core::g();
    const QString F = handOverName();
    const QString folder = picturesFolder();
    QString S;
    if (PictureChanged) {
        S = F;
    } else if (!F.isEmpty() && QFileInfo(F).isFile()) {
        // A picture of the pictures folder, however its path is spelt (a linked folder, "./",
        // a file link), is that stored picture: it is linked under its own name, not stored
        // again over itself.
        const QString stored = nameInPicturesFolder(F);
        S = stored.isEmpty() ? QFileInfo(F).fileName() : stored;
    }
    // Nothing to store or name: the file shown has gone since (another program moved it), or
    // the name handed over cannot be one in the pictures folder. The window must not close as
    // if the picture were saved.
    if (!PictureChanged && (F.isEmpty() || !QFileInfo(F).isFile()))
        throw core::FileError(53, QStringLiteral("File not found: ") + F);
    if (!isBareFileName(S))
        throw core::FileError(52, QStringLiteral("Bad file name: ") + S);
    S = storedName(S);
    // A file already in the folder as "Sun.jpg" is the same file as its target, so it is only
    // linked. "Sun.png" there becomes "Sun.jpg", a different file, and is written.
    const bool store = PictureChanged || !mCommon::SameFile(F, folder + S);
    if (store) {
        QString target = folder + S;
        const QStringList others = mCommon::FileExists(target) ? otherUsers(S) : QStringList();
        if (!others.isEmpty()) {
            // freeName tries "Sun (2).jpg", "Sun (3).jpg" and so on until a name that does not
            // exist in the folder.
            const auto taken = [&](const QString &n) { return QFileInfo::exists(folder + n); };
            const ui::Answer a = ui::msgBox(
                S + QStringLiteral(" is also linked to: ") + others.join(QStringLiteral(", ")) +
                    QStringLiteral(".\r\rReplace it for them too?  No stores this picture as ") + freeName(S, taken) +
                    QStringLiteral("."),
                ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Picture in use"), ui::DefaultButton::Second);
            if (a != ui::Answer::Yes) {
                S = freeName(S, taken);
                target = folder + S;
            }
        }
        // Writes box_, the fitted picture on its background at box size, not original_.
        storeJpeg(box_, target);
        if (PictureChanged)
            editor::markRecordChanged();
    }
    if (QLineEdit *b = slotBox(s.CurrentPictureSlot)) {
        // The record is marked changed only when the slot's text really changes, or above, when a
        // pasted picture is written.
        if (b->text() != S) {
            b->setText(S);
            s.PictureChanged = true;
            editor::markRecordChanged();
        }
    }
}

void PictureForm::closeEvent(QCloseEvent *e) {
    // The store runs before the window goes: when it fails, the window stays open with the
    // picture, which may exist nowhere else (a paste, once the clipboard changes).
    if (!closingStored()) {
        e->ignore();
        return;
    }
    Form<QDialog>::closeEvent(e);
}

// Returns false only when the store fails, which keeps the window open.
bool PictureForm::closingStored() {
    if (openFailed_ || viewOnly_ || deleted_)
        return true;
    QWidget *focus = focusWidget();
    if (!focus || focus == cmdCancel || focus == cmdDelete)
        return true;
    {
        ui::HourglassPointer hourglass;
        try {
            storeOnClosing();
        } catch (const std::exception &e) {
            // The hourglass object still exists until the block ends, so the pointer is reset
            // before the message appears.
            ui::setMousePointer(ui::MousePointer::Default);
            ui::msgBox(failureOf(e).description +
                           QStringLiteral("\r\rThe picture was not stored.  Press Save to try again, or Cancel to "
                                          "close without it."),
                       ui::Buttons::OK, ui::Icon::None, core::g().ProductName);
            return false;
        }
    }
    // Cleared so a close that follows does not treat the picture as pasted again.
    PictureChanged = false;
    return true;
}

// ---------------------------------------------------------------- opener

void registerWindows() {
    // The opener loads the window and leaves it unshown when Form_Load fails. A non-empty caption
    // replaces the title Form_Load set, and the window is then shown modally.
    MainWindowPictures::registerCommands();
    songlist::OtherWindows::set(QString::fromLatin1(songlist::OtherWindows::PictureForm), [](const QString &caption) {
        auto *w = ui::form<PictureForm>();
        if (!w->Form_Load())
            return;
        if (!caption.isEmpty())
            w->setWindowTitle(caption);
        ui::showModal(w);
    });
}

} // namespace pictures
