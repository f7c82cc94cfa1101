/*
 * Adds, renames or deletes a play list in a dialog whose caption, chosen at construction, decides
 * what OK does. Edit mode (HeaderEditMode set) loads the chosen list's row into the boxes and its
 * key into EditListID. Add mode is chosen when the play-list window's focused control carries the
 * tag "Add". Adding and renaming first refuse a name another list holds. Each change then goes
 * through PlayListStore, reloads the play-list window's combo when that window is open, and keeps
 * the shared CurrentPlayList and PlayerSelectedList names off a deleted or renamed name.
 */
#include "player/frmPlayListHeader.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/db/DbError.h"
#include "platform/ui/PromptService.h"
#include "player/PlayListErrors.h"
#include "player/PlayListStore.h"
#include "player/PlayerTexts.h"
#include "player/frmPlayList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace player {

using core::g;
namespace ui = platform::ui;
namespace db = platform::db;

frmPlayListHeader::frmPlayListHeader(QWidget *parent) : Form<QDialog>(parent) {
    setWindowTitle(QStringLiteral("Play List Header"));
    lblPlayListName =
        ui::named(new QLabel(QStringLiteral("Play List Name"), this), "lblPlayListName", 120, 120, 1500, 255);
    txtPlayListName = ui::named(new QLineEdit(this), "txtPlayListName", 1680, 120, 4800, 315);
    lblNotes = ui::named(new QLabel(QStringLiteral("Notes"), this), "lblNotes", 120, 540, 1500, 255);
    txtNotes = ui::named(new QLineEdit(this), "txtNotes", 1680, 540, 4800, 315);
    cmdOK = ui::named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK", 120, 1060, 2000, 372);
    cmdClose = ui::named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdClose", 2280, 1060, 1400, 372);
    cmdDelete =
        ui::named(new QPushButton(QStringLiteral("&Delete Play List"), this), "cmdDelete", 3840, 1060, 2000, 372);
    // Only OK is a default button, so Enter is not taken by Cancel or Delete when one of them
    // holds the focus.
    for (QPushButton *b : {cmdOK, cmdClose, cmdDelete})
        b->setAutoDefault(false);
    cmdOK->setDefault(true); // Enter in either box submits the window
    ui::setClientSizeTwips(this, 6600, 1560);
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, guarded([this] { cmdDelete_Click(); }));

    // Load.
    auto &s = g();
    ui::applyScreenFont(this, s.ScreenFontName);
    frmPlayList *w = owner();
    // Edit mode needs the play-list window. The name box first takes the combo's text, then the
    // stored row replaces it and supplies EditListID. Without a row, EditListID stays 0 and Save
    // Changes does nothing.
    if (s.HeaderEditMode && w) {
        txtPlayListName->setText(w->cmbHeader->currentText());
        setWindowTitle(QString::fromLatin1(EditCaption));
        cmdOK->setText(QStringLiteral("Save Changes"));
        cmdDelete->setVisible(true);
        runCommand([this, w] {
            auto rs = g().Db->openRecordset(QStringLiteral("Select * From tblPlayListHeader where ListID=") +
                                            QString::number(w->chosenListId()));
            if (!rs->eof()) {
                txtPlayListName->setText(textOf(rs->value(QStringLiteral("ListName"))));
                txtNotes->setText(textOf(rs->value(QStringLiteral("Notes"))));
                EditListID = long(rs->value(QStringLiteral("ListID")).toLongLong());
            }
            rs->close();
        });
    } else if (w && w->focusWidget() && w->focusWidget()->property("Tag").toString() == QLatin1String("Add")) {
        setWindowTitle(QString::fromLatin1(AddCaption));
        cmdOK->setText(QStringLiteral("Add New Play List"));
        cmdDelete->setVisible(false);
    }
}

frmPlayList *frmPlayListHeader::owner() const { return ui::findForm<frmPlayList>(); }

void frmPlayListHeader::cmdOK_Click() {
    const QString caption = windowTitle();
    // The caption set at construction decides which branch runs.
    if (caption == QLatin1String(AddCaption)) {
        if (!mCommon::AboveBlankNotWhiteOnly(txtPlayListName->text())) {
            ui::msgBox(QStringLiteral("You must enter a name for this new Play List."), ui::Buttons::OK,
                       ui::Icon::Exclamation, QStringLiteral("Name not specified"));
            txtPlayListName->setFocus();
            return;
        }
        // Double quotes become single quotes in the box before trimming, so "Rock "n" Roll " is
        // checked and stored as "Rock 'n' Roll".
        txtPlayListName->setText(txtPlayListName->text().replace(QLatin1Char('"'), QLatin1Char('\'')));
        addList(mCommon::TrimTrailingBlanks(txtPlayListName->text()));
    } else if (caption == QLatin1String(EditCaption)) {
        // An edit saves nothing, and shows no message, when no row was loaded or the name is
        // blank.
        if (EditListID <= 0 || !mCommon::AboveBlankNotWhiteOnly(txtPlayListName->text()))
            return;
        txtPlayListName->setText(txtPlayListName->text().replace(QLatin1Char('"'), QLatin1Char('\'')));
        saveList(mCommon::TrimTrailingBlanks(txtPlayListName->text()));
    }
}

// The name is checked as it will be stored (without trailing blanks), and the list being edited
// does not count, so "Rock " is taken beside "Rock" and a change of letter case alone saves.
static bool nameTaken(const QString &name, long exceptId) {
    // findList gives 0 when no list other than exceptId holds the name. addList passes 0, and
    // saveList passes the edited list's key.
    if (PlayListStore::findList(*g().Db, name, exceptId) == 0)
        return false;
    ui::msgBox(QStringLiteral("A Play List already exists with this name.  Please chose another name."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Name already taken"));
    return true;
}

void frmPlayListHeader::addList(const QString &name) {
    auto &s = g();
    if (nameTaken(name, 0))
        return;
    PlayListStore::addList(*s.Db, name, txtNotes->text());
    // The combo is rebuilt first so that selectList can find the new name in it.
    if (frmPlayList *w = owner()) {
        w->LoadHeaderCombo();
        w->selectList(name);
    }
    // This is set here as well, so the name holds even when the play-list window is not open.
    s.CurrentPlayList = name;
    // This window closes once the box is answered: the box stands over the play-list window,
    // which stays and takes the keyboard back.
    ui::prompts().message({.text = QStringLiteral("New play list added.\r\n(") + name + QStringLiteral(")"),
                           .title = QStringLiteral("Added"),
                           .owner = owner()});
    close();
}

void frmPlayListHeader::saveList(const QString &name) {
    auto &s = g();
    if (nameTaken(name, EditListID))
        return;
    const std::optional<QString> oldName = PlayListStore::renameList(*s.Db, EditListID, name, txtNotes->text());
    // renameList gives the old name on success. Without one, nothing else changes and the dialog
    // stays open.
    if (!oldName)
        return;
    // The player's selected list follows the rename only when it equals the old name exactly.
    // Deletion, by contrast, compares without letter case.
    if (s.PlayerSelectedList == *oldName)
        s.PlayerSelectedList = name;
    if (frmPlayList *w = owner()) {
        w->LoadHeaderCombo();
        w->selectList(name); // runs the selection handling: CurrentPlayList follows the rename
    }
    close();
}

void frmPlayListHeader::cmdDelete_Click() {
    auto &s = g();
    // No is the default answer.
    if (ui::msgBox(QStringLiteral("Are you sure you want to delete this play list?"), ui::Buttons::YesNo,
                   ui::Icon::None, QStringLiteral("Confirm Play List Deletion"),
                   ui::DefaultButton::Second) != ui::Answer::Yes)
        return;
    const QString name = txtPlayListName->text();
    QString stored;
    try {
        // The stored name is read before deleteList removes the row. It is what the shared names
        // are compared with, because the user may have edited the box; the box text is used only
        // when no row is found.
        auto rs = s.Db->openRecordset(QStringLiteral("Select ListName From tblPlayListHeader where ListID=") +
                                      QString::number(EditListID));
        stored = rs->eof() ? name : textOf(rs->value(0));
        rs->close();
        PlayListStore::deleteList(*s.Db, EditListID);
    } catch (const db::DbError &e) {
        // On a database error, the message is shown and the dialog stays open with no name
        // cleared.
        ui::msgBox(e.description());
        return;
    }
    // listDeleted clears CurrentPlayList in every case and reloads the combo. Without the
    // play-list window, only names equal to the deleted one, ignoring letter case, are cleared.
    if (frmPlayList *w = owner()) {
        w->listDeleted(stored);
    } else {
        // Names that point at the deleted list are forgotten.
        if (s.CurrentPlayList.compare(stored, Qt::CaseInsensitive) == 0)
            s.CurrentPlayList.clear();
        if (s.PlayerSelectedList.compare(stored, Qt::CaseInsensitive) == 0)
            s.PlayerSelectedList.clear();
    }
    close();
}

// Closes without saving anything.
void frmPlayListHeader::cmdClose_Click() { close(); }

} // namespace player
