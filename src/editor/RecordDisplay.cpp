/*
 * Shows a song in the editor and closes it. Form_Load ends any cell edit in the main grid and
 * rebuilds the play list choice. It places the window and hides the commands ruled out by the main
 * window's filter or selection. It then shows the grid's current row when editing, or a template
 * row for a new song. MoveDataToForm copies every field of the grid's current row into the
 * controls, and storedValue supplies what the field checks compare with. Form_Unload keeps the
 * window's place, asks before changes are lost and, after a save, moves the main grid to the saved
 * record. The row is always reached through mainGrid, and the application-state flags
 * RecordChanged, RecordSaved, PictureChanged and NewRecordAdded carry the state between these
 * steps.
 */
#include "editor/RecordDisplay.h"

#include "core/AppState.h"
#include "core/modMain.h"
#include "editor/EditorText.h"
#include "editor/NameEdit.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"
#include "songlist/ShowCategoryAssign.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace editor {

namespace ui = platform::ui;
namespace db = platform::db;
using songlist::NameList;

namespace {

// Only database errors carry a number here; any other exception is shown with 0.
int errorNumber(const std::exception &e) {
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->number();
    return 0;
}

} // namespace

// If there is no main window or its data control has no recordset, this throws NoCurrentRecord, so
// each reader of the row falls into its caller's error trap.
ui::DataControl &mainGrid() {
    NameList *w = NameList::instance();
    if (!w || !w->Data1->recordset())
        throw db::DbError(db::err::NoCurrentRecord, QStringLiteral("No current record."));
    return *w->Data1;
}

db::Recordset &mainGridRows() { return *mainGrid().recordset(); }

// Line edits inside combo boxes are skipped. Genre and rating are disabled as whole controls
// instead, and the play-list combo keeps working.
void RecordDisplay::lookOnly() {
    // Nothing typed here could be saved, and closing would drop it without a question.
    for (QLineEdit *box : w_.findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(box->parentWidget()))
            box->setReadOnly(true);
    // The notes box is not a QLineEdit, so the loop above misses it.
    w_.txtNotes->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{w_.cmbGenre, w_.cmbRating, w_.cmdBrowseFile, w_.cmdBrowsePath})
        w->setEnabled(false);
}

bool RecordDisplay::Form_Load() {
    auto &s = core::g();
    ui::applyScreenFont(&w_, s.ScreenFontName);
    try {
        NameList *main = NameList::instance();
        // An edit still open in a cell of the main grid is stored before the editor reads the row,
        // so the two never change the same row at once.
        if (main)
            main->Table1->endCellEdit();
        // With no main window the source is empty, and the window is not treated as a duplicate
        // view.
        const QString source = main ? main->Data1->recordSource() : QString();
        if (NameEdit::isDuplicateView(source)) {
            w_.cmdSave->setEnabled(false);
            w_.cmdAddNew->setEnabled(false);
            lookOnly();
        }

        // The play-list choice is rebuilt on every load from tblPlayListHeader, in name order.
        w_.cmbHeader->clear();
        auto lists =
            s.Db->openRecordset(QStringLiteral("select ListName, ListID from tblPlayListHeader Order by ListName"),
                                db::RecordsetType::Snapshot);
        // When no play list exists, the remembered current play list is cleared.
        if (lists->recordCount() >= 1) {
            for (; !lists->eof(); lists->moveNext())
                w_.cmbHeader->addItem(modMain::NullToEmpty(lists->value(QStringLiteral("ListName"))).toString(),
                                      lists->value(QStringLiteral("ListId")));
            w_.showCurrentPlayList();
        } else {
            s.CurrentPlayList.clear();
        }
        lists->close();
        // No play list starts selected, even after showCurrentPlayList.
        w_.cmbHeader->setCurrentIndex(-1);
        NameEdit::SetComboDropDownWidth(w_.cmbHeader, 220);

        if (!s.TabletModeOn)
            w_.ImageKeyboard->hide();

        // Position: centred the first time in a run, then where the window last closed.
        if (s.EditorLeft < 1) {
            const QRect screen = ui::screenRect(&w_);
            // The frame size is used when it is valid and has a positive width, so the border
            // counts in the centring; otherwise the client size is used. For example, a screen
            // 1920 wide and a window 1000 wide give left = screen.left() + 460.
            const QSize size = w_.frameSize().isValid() && w_.frameSize().width() > 0 ? w_.frameSize() : w_.size();
            const int left = screen.left() + (screen.width() - size.width()) / 2;
            const QScreen *qs = w_.screen();
            // In tablet mode, or on a short screen, the window opens 10 twips below the top of the
            // screen; otherwise it is centred vertically.
            if (opensNearTop(s.TabletModeOn, ui::screenDpiX(), qs ? qs->devicePixelRatio() : 1.0, screen.height()))
                w_.move(left, screen.top() + ui::twipsToPixelsY(10));
            else
                w_.move(left, screen.top() + (screen.height() - size.height()) / 2);
        } else {
            // The place is kept in twips and converted back to pixels here.
            w_.move(ui::twipsToPixelsX(s.EditorLeft), ui::twipsToPixelsY(s.EditorTop));
        }

        const QString category = main ? main->lblCategory->text() : QString();
        const QString filterMsg = main ? main->lblFilterMsg->text() : QString();
        // A search result ("Records containing") or a filter message starting with "Records" hides
        // both Add New and Delete.
        if (category.left(18) == QLatin1String("Records containing") || filterMsg.left(7) == QLatin1String("Records")) {
            w_.cmdAddNew->hide();
            w_.cmdDelete->hide();
        }
        // A clause on selected records hides Add New but not Delete.
        if (s.SelectedClause.contains(QLatin1String("Selected =")))
            w_.cmdAddNew->hide();

        w_.lblTodaysDate->setText(shortDate(QDate::currentDate()));
        // Both flags start false on each opening.
        s.RecordSaved = false;
        s.RecordChanged = false;

        if (s.EditingExistingRecord) {
            w_.cmdCategories->show();
            w_.cmdWebLookup->show();
            // main cannot be null here: without a main window mainGridRows throws first, and the
            // catch closes the window.
            db::Recordset &rows = mainGridRows();
            s.LocateCriteria = QStringLiteral("RecordID = ") + rows.value(QStringLiteral("RecordID")).toString();
            main->Data1->findFirst(s.LocateCriteria);
            MoveDataToForm();
            // Misc field labels left empty by the record get default text.
            const std::pair<QLineEdit *, const char *> labels[] = {{w_.txtMiscField1_Desc, "Misc Field 1"},
                                                                   {w_.txtMiscField2_Desc, "Misc Field 2"},
                                                                   {w_.txtMiscField3_Desc, "Misc Field 3"}};
            for (const auto &[box, text] : labels)
                if (box->text().isEmpty())
                    box->setText(QString::fromLatin1(text));
            // The change mark is cleared again, so the default labels and the loaded data do not
            // count as the user's edits.
            s.RecordChanged = false;
        } else {
            w_.cmdEditTags->setEnabled(false);
            w_.cmdBrowsePath->setText(QStringLiteral("Browse"));
            w_.cmdBrowseFile->setText(QStringLiteral("Browse"));
            w_.cmdCategories->hide();
            w_.cmdWebLookup->hide();
            w_.cmdPlay->setEnabled(false);
            if (s.TemplateRecordId > 0) {
                s.LocateCriteria = QStringLiteral("RecordID = ") + QString::number(s.TemplateRecordId);
                // findFirst makes the template the main grid's current row. If the template is
                // missing, or there is no main window, the song starts blank.
                if (!main || !main->Data1->findFirst(s.LocateCriteria)) {
                    s.TemplateRecordId = 0; // forgotten until the settings row is read again
                } else {
                    MoveDataToForm();
                    // The template gives everything but the song's own name, ID, BPM and genre.
                    NameEdit::setBoxText(w_.txtSongName, QString());
                    NameEdit::setBoxText(w_.txtID, QString());
                    NameEdit::setBoxText(w_.txtBPM, QString());
                    // Both the selection and the typed text are cleared, because the genre box is
                    // editable.
                    w_.cmbGenre->setCurrentIndex(-1);
                    w_.cmbGenre->setEditText(QString());
                    w_.lblDateUpdated->clear(); // a new record was never updated
                }
            }
        }
        // This runs after all filling, so a new song from a template checks Duration and PathName
        // against the template's values, and a blank new song checks them against empty text.
        w_.rememberStartValues();
        w_.txtSongName->setFocus();
        // The name is selected with its start in view: a long title would otherwise open
        // scrolled to its end, its first words hidden.
        const int nameLength = int(w_.txtSongName->text().size());
        // Selecting backwards from the end leaves the cursor at the start. For example,
        // "Yesterday" gives setSelection(9, -9): all nine characters are selected, with the cursor
        // at 0.
        w_.txtSongName->setSelection(nameLength, -nameLength);
        ui::setMousePointer(ui::MousePointer::Default);
        return true;
    } catch (const std::exception &e) {
        ui::msgBox(db::errorText(e) + QStringLiteral(" - Error number:") + QString::number(errorNumber(e)),
                   ui::Buttons::OK, ui::Icon::None);
        // Nothing was shown, so nothing can be lost: the window closes without a question.
        s.RecordChanged = false;
        w_.close();
        ui::setMousePointer(ui::MousePointer::Default);
        return false;
    }
}

void RecordDisplay::MoveDataToForm() {
    db::Recordset &rows = mainGridRows();
    // A null field is read through NullToEmpty and shows as empty text.
    auto text = [&rows](const char *field) {
        return modMain::NullToEmpty(rows.value(QString::fromLatin1(field))).toString();
    };
    auto combo = [&rows](QComboBox *c, const char *field) {
        const QVariant v = rows.value(QString::fromLatin1(field));
        // A null or invalid value clears the selection, and for an editable box also its text.
        if (v.isNull() || !v.isValid()) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
        } else if (c->isEditable()) {
            // A genre not in the list shows as typed text.
            const int i = c->findText(v.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            c->setCurrentIndex(i);
            c->setEditText(v.toString());
        } else {
            // A value outside the list is shown as an extra item of this song, so it is kept.
            while (c->count() > NameEdit::ratingItems().size())
                c->removeItem(c->count() - 1);
            int i = c->findText(v.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i < 0) {
                c->addItem(v.toString());
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        }
    };
    NameEdit::setBoxText(w_.txtSongName, text("SongName"));
    NameEdit::setBoxText(w_.txtID, text("ID"));
    NameEdit::setBoxText(w_.txtBPM, text("BPM"));
    NameEdit::setBoxText(w_.txtArtist, text("Artist"));
    combo(w_.cmbGenre, "Genre");
    NameEdit::setBoxText(w_.txtAlbum, text("AlbumName"));
    NameEdit::setBoxText(w_.txtComposer, text("Composer"));
    NameEdit::setBoxText(w_.txtPathName, text("PathName"));
    NameEdit::setBoxText(w_.txtFileName, text("FileName"));
    NameEdit::setBoxText(w_.txtBitrate, text("Bitrate"));
    NameEdit::setBoxText(w_.txtDuration, text("Duration"));
    NameEdit::setBoxText(w_.txtTrackText, text("TrackText"));
    NameEdit::setBoxText(w_.txtFileSize, text("FileSize"));
    combo(w_.cmbRating, "Rating");
    NameEdit::setBoxText(w_.txtYear, text("Year"));
    // The shown text and the stored value are remembered together, so a date the user leaves alone
    // is saved as the stored value.
    auto date = [&rows](QLineEdit *box, NameEdit::GivenValue &given, const char *field) {
        const QVariant stored = rows.value(QString::fromLatin1(field));
        given = {dateBoxText(stored), stored};
        NameEdit::setBoxText(box, given.shown);
    };
    date(w_.txtPurchaseDate, w_.GivenPurchaseDate, "PurchaseDate");
    NameEdit::setBoxText(w_.txtDate2_Desc, text("Date2_Desc"));
    date(w_.txtDate2, w_.GivenDate2, "Date2");
    NameEdit::setBoxText(w_.txtMiscField1_Desc, text("MiscField1_Desc"));
    NameEdit::setBoxText(w_.txtMiscField1, text("MiscField1"));
    NameEdit::setBoxText(w_.txtMiscField2_Desc, text("MiscField2_Desc"));
    NameEdit::setBoxText(w_.txtMiscField2, text("MiscField2"));
    NameEdit::setBoxText(w_.txtMiscField3_Desc, text("MiscField3_Desc"));
    NameEdit::setBoxText(w_.txtMiscField3, text("MiscField3"));
    NameEdit::setBoxText(w_.txtCode, text("Code"));
    w_.lblDateUpdated->setText(dateTimeText(rows.value(QStringLiteral("DateUpdated"))));
    // Fields PicturePath1 to PicturePath8 fill txtPicFile[0] to txtPicFile[7], so that list must
    // hold eight boxes.
    for (int i = 0; i < 8; ++i)
        NameEdit::setBoxText(w_.txtPicFile[i], text(QStringLiteral("PicturePath%1").arg(i + 1).toLatin1().constData()));
    w_.showNotes(rows.value(QStringLiteral("Notes")));

    // With no folder, the path button offers Browse and Edit Tags is disabled; with a folder it
    // offers Move.
    const bool noFolder = w_.txtPathName->text().isEmpty();
    w_.cmdBrowsePath->setText(noFolder ? QStringLiteral("Browse") : QStringLiteral("Move"));
    w_.cmdEditTags->setEnabled(!noFolder);
    w_.cmdBrowseFile->setText(w_.txtFileName->text().isEmpty() ? QStringLiteral("Browse") : QStringLiteral("Rename"));
    // Filling the controls is not a change by the user, so the mark is cleared last.
    core::g().RecordChanged = false;
}

void RecordDisplay::rememberStartValues() {
    w_.StartDuration = w_.txtDuration->text();
    w_.StartPathName = w_.txtPathName->text();
}

// When editing, the grid's current row is read; a null field counts as empty. A new song has no
// row of its own, so it uses only the start values.
QString RecordDisplay::storedValue(const QString &field) const {
    if (core::g().EditingExistingRecord)
        return modMain::NullToEmpty(mainGridRows().value(field)).toString();
    if (field == QLatin1String("Duration"))
        return w_.StartDuration;
    if (field == QLatin1String("PathName"))
        return w_.StartPathName;
    return {};
}

void RecordDisplay::Form_Unload(bool &Cancel) {
    auto &s = core::g();
    // The place is kept even when the closing is then cancelled.
    s.EditorLeft = qRound(ui::pixelsToTwipsX(w_.pos().x()));
    s.EditorTop = qRound(ui::pixelsToTwipsY(w_.pos().y()));
    NameList *main = NameList::instance();
    // A duplicate view never asks, because nothing typed there could be saved.
    if (main && NameEdit::isDuplicateView(main->Data1->recordSource()))
        s.RecordChanged = false; // nothing can be saved there, so nothing is asked

    // Edits made after an earlier save in this opening are asked about too: only a write that
    // succeeded clears the change mark.
    if (s.RecordChanged) {
        ui::Answer answer;
        // After a picture change the warning defaults to its second button, No; the plain question
        // defaults to Yes.
        if (s.PictureChanged) {
            answer = ui::msgBox(
                QStringLiteral("You changed a picture linked to this record.  If you proceed, the file names shown "
                               "under the Picture buttons will revert to the OLD file names, causing confusion and "
                               "breaking this picture link.  It is strongly recommended you click NO here and then "
                               "SAVE this record instead.\r\rLose your changes?"),
                ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral(" Warning - Picture was changed"),
                ui::DefaultButton::Second);
        } else {
            answer = ui::msgBox(QStringLiteral("Lose any changes?"), ui::Buttons::YesNo, ui::Icon::Question,
                                QStringLiteral("Confirmation"), ui::DefaultButton::First);
        }
        // Any answer but Yes cancels the closing and leaves every flag as it was.
        if (answer != ui::Answer::Yes) {
            Cancel = true;
            return;
        }
        s.PictureChanged = false;
    }
    // After a save the main grid is refreshed, moved to its last row when it has any, and then to
    // the saved record by its ID.
    if (s.RecordSaved) {
        s.PictureChanged = false;
        if (main) {
            main->Data1->refresh();
            if (main->Data1->recordCount() >= 1)
                main->Data1->moveLast();
            main->Data1->findFirst(QStringLiteral("RecordID=") + QString::number(s.LastSavedRecordId));
        }
        // Pending events are handled before the category window may open.
        QCoreApplication::processEvents();
        // Categories are offered only for a newly added song with a non-blank name, and only when
        // AssignCatgOnAdd is 1.
        if (s.NewRecordAdded && s.AssignCatgOnAdd == 1 && !w_.txtSongName->text().trimmed().isEmpty())
            modMain::ShowCategoryAssign(s.LastSavedRecordId); // nothing when a filter hides the song
        s.NewRecordAdded = false;
    }
    // These steps run on every closing that is not cancelled, whether or not anything was saved.
    s.PlayFromMain = false;
    if (main && !main->isVisible())
        main->show();
}

// Tablet mode alone is enough to open near the top; otherwise the screen's DPI, pixel ratio and
// height decide.
bool RecordDisplay::opensNearTop(bool tablet, double logicalDpi, double pixelRatio, int logicalHeight) {
    return tablet || ui::isShortScreenAt120Dpi(logicalDpi, pixelRatio, logicalHeight);
}

} // namespace editor
