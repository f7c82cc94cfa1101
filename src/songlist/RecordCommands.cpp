/*
 * Carries out the main window's Add, Edit, Delete and Record Count commands on the NameList it
 * holds as w_, reading and setting the shared application state. Add and Edit set the song
 * editor's mode, then open the editor through OtherWindows. Delete asks first, then removes the
 * current song either by SQL in a duplicate view or through the data control, and moves to a
 * neighbouring row. The count builds a size query from the view's record source and formats both
 * numbers in the default locale.
 */
#include "songlist/RecordCommands.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"
#include "songlist/SortOrders.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

namespace songlist {

namespace ui = platform::ui;
namespace db = platform::db;

using mCommon::TrimBlanks;
using platform::db::errorText;

// ============================================================================ add and edit

void RecordCommands::cmdAdd_Click() {
    auto &s = core::g();
    // No add while the player is open; nothing has been changed before this return.
    if (s.PlayerOpen) {
        ui::msgBox(QStringLiteral("Cannot Add records while playing songs. End the Player first."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("Add not allowed"));
        return;
    }
    OtherWindows::setEditorOnExistingRecord(false);
    w_.MarkColumnClicked = false;
    // The four buttons of the bottom row are off while the editor runs.
    QPushButton *const buttons[] = {w_.cmdDelete, w_.cmdAdd, w_.cmdEdit, w_.cmdExit};
    for (auto *b : buttons)
        b->setEnabled(false);
    // The four come back even when the editor fails, Add also in a view that disables it (a
    // find's): the editor's closing activates the window only after this, and that activation
    // must not take Add away again.
    struct Enable {
        NameList &w;
        // A reference to the four-button array. The destructor runs on every way out of this
        // function, a throw from the editor included.
        QPushButton *const (&list)[4];
        ~Enable() {
            for (auto *b : list)
                b->setEnabled(true);
            w.AddRunInThisView = true;
        }
    } enable{w_, buttons};
    // When no editor is registered, open returns false and the buttons come straight back.
    OtherWindows::open(QString::fromLatin1(OtherWindows::NameEdit), QStringLiteral("Add a New Record"));
}

void RecordCommands::cmdEdit_Click() {
    auto &s = core::g();
    try {
        w_.MarkColumnClicked = false;
        if (w_.hasRows()) {
            ui::setMousePointer(ui::MousePointer::Hourglass);
            OtherWindows::setEditorOnExistingRecord(true);
            // Add's state is kept so that it can be put back after the editor closes.
            const bool addWasEnabled = w_.cmdAdd->isEnabled();
            // The editor sets the normal pointer when it loads; without one nothing else would.
            if (!OtherWindows::open(QString::fromLatin1(OtherWindows::NameEdit),
                                    QStringLiteral("View/Edit an Existing Record")))
                ui::setMousePointer(ui::MousePointer::Default);
            // When the editor started playing, PlayFromEditor is used up here, and Add's state and
            // the editor mode are left as they are. Otherwise both are restored.
            if (!s.PlayFromEditor) {
                w_.cmdAdd->setEnabled(addWasEnabled);
                OtherWindows::setEditorOnExistingRecord(false);
            } else {
                s.PlayFromEditor = false;
            }
        } else if (s.ContactsTable && s.ContactsTable->recordCount() > 0) {
            ui::msgBox(QStringLiteral("There are no records displayed, so you can't View or Edit them.  Click the "
                                      "Show All button, or change the Category or Filter to display records first."),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("No records to View or Edit"));
        } else {
            ui::msgBox(QStringLiteral("Add songs automatically by choosing one of the options on the File menu."),
                       ui::Buttons::OK, ui::Icon::None, QStringLiteral("Empty Database"));
        }
    } catch (const std::exception &e) {
        // The editor that failed to open never set the normal pointer back.
        ui::setMousePointer(ui::MousePointer::Default);
        // Any std::exception from the steps above ends here as a message.
        ui::msgBox(errorText(e), ui::Buttons::OK, ui::Icon::None, QStringLiteral("Microsoft error message"));
    }
}

// ============================================================================ delete

void RecordCommands::cmdDelete_Click() {
    auto &s = core::g();
    if (w_.hasRows()) {
        // The song's name follows the question after a carriage return.
        const QString name = TrimBlanks(w_.currentText(QStringLiteral("SongName")));
        const auto answer =
            ui::msgBox(QStringLiteral("Are you sure you want to delete this record?\r") + name, ui::Buttons::YesNo,
                       ui::Icon::Question, QStringLiteral("Confirmation"), ui::DefaultButton::First);
        if (answer == ui::Answer::Yes) {
            auto *rs = w_.Data1->recordset();
            if (w_.Table1->allowUpdate()) {
                // An edit still open in the grid row is stored before the row goes.
                w_.Table1->endCellEdit();
                // Moving to the next row and back by bookmark leaves the same row current for the
                // delete.
                if (w_.Data1->hasCurrentRow()) {
                    const db::Bookmark here = rs->bookmark();
                    w_.Data1->moveNext();
                    w_.Data1->setBookmark(here);
                }
            }
            // A duplicate view deletes by RecordID in SQL and reruns the view. Any other view
            // deletes through the data control and steps on to the next row.
            if (w_.isDuplicateView()) {
                const QString id = w_.currentText(QStringLiteral("RecordID"));
                // The row to return to is chosen while the view still shows the deleted song:
                // the one after it, or the one before when it was the last.
                std::optional<QString> target;
                // Example: at position 4 of 10 rows the target is row 5's RecordID; at position 9
                // of 10 it is row 8's. A lone row at 0 has no target, and neither does a position
                // of -1 or a missing RecordID field.
                const long pos = rs->absolutePosition();
                const int idOrdinal = rs->fieldOrdinal(QStringLiteral("RecordID"));
                if (pos >= 0 && idOrdinal >= 0) {
                    if (pos + 1 < rs->recordCount())
                        target = rs->valueAt(pos + 1, idOrdinal).toString();
                    else if (pos > 0)
                        target = rs->valueAt(pos - 1, idOrdinal).toString();
                }
                s.Db->execute(QStringLiteral("Delete * from tblContacts where RecordID = ") + id);
                w_.MarkColumnClicked = false;
                ui::setMousePointer(ui::MousePointer::Hourglass);
                w_.Data1->refresh();
                ui::setMousePointer(ui::MousePointer::Default);
                // With no target, the view stays on whatever row the refresh leaves current.
                if (target)
                    w_.Data1->findFirst(QStringLiteral("RecordID=") + *target);
            } else {
                w_.Data1->deleteCurrent();
                w_.Data1->moveNext();
            }
            w_.txtName->setPlainText(QStringLiteral("Record Deleted!"));
            rs = w_.Data1->recordset();
            // Deleting the last row leaves the cursor past the end; stepping back makes the new
            // last row current.
            if (rs && rs->eof() && rs->recordCount() > 0)
                w_.Data1->movePrevious();
            // An emptied view turns off both play buttons and hides the artist button.
            if (!w_.hasRows()) {
                w_.cmdPlay->setEnabled(false);
                w_.cmdPlayAll->setEnabled(false);
                w_.cmdShowArtistSongs->hide();
            }
        }
    } else {
        ui::msgBox(QStringLiteral("There are no records displayed, so there is nothing to delete.  Click the Show All "
                                  "button."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("No records to delete"));
    }
    // Every path ends with the focus in the search box.
    w_.txtLocate->setFocus();
}

// ============================================================================ count

QString RecordCommands::sizeQuery(const QString &recordSource) {
    // Example: "SELECT * FROM tblContacts WHERE Artist='A' ORDER BY SongName" gives the sum over
    // "FROM tblContacts WHERE Artist='A'", cut just before ORDER BY. The first FROM is found
    // case-insensitively; with none, the whole source follows the sum.
    const qsizetype from = recordSource.toUpper().indexOf(QLatin1String("FROM"));
    QString q = QStringLiteral("SELECT Sum(FileSizeNum) AS SumOfFileSizeNum ") +
                (from < 0 ? recordSource : recordSource.mid(from));
    // The tail is cut where the sort cuts it: an "order by" inside a quoted value (a find text,
    // an artist) belongs to the condition.
    const qsizetype order = SortOrders::findOrderBy(q);
    if (order > 0)
        q = q.left(order);
    return q;
}

QString RecordCommands::countText(long total, bool duplicateView, const QVariant &sizeMB) {
    // One song has its own wording and no size line.
    if (total == 1)
        return QStringLiteral("There is 1 record displayed in the current list.");
    // Numbers follow the default locale: in English, 12345 shows as 12,345 and a size of 1234.56
    // as 1,234.6.
    const QLocale loc;
    const QString songs = QStringLiteral("There are ") + loc.toString(qlonglong(total)) +
                          QStringLiteral(" songs displayed in the current list.");
    // A duplicate view shows the count alone.
    if (duplicateView)
        return songs;
    const QString crlf = QStringLiteral("\r\n");
    // A Null sum (no song has a size) shows as nothing, as the size pattern formats Null.
    const QString size = sizeMB.isNull() ? QString() : loc.toString(sizeMB.toDouble(), 'f', 1);
    return songs + crlf + crlf + QStringLiteral("Total file size of all songs displayed in current list: ") + size +
           QStringLiteral(" MB.");
}

QString RecordCommands::normalisedSelectedClause(const QString &selectedClause, const QString &whereClause) {
    // Only a clause that sorts above a single space is rewritten; an empty one comes back
    // unchanged. Example: " Where Selected = 'x' " becomes " And Selected = 'x' " when a where
    // clause is set. A clause holding '<' gets the operator < instead.
    if (!(selectedClause > QStringLiteral(" ")))
        return selectedClause;
    const QString op = selectedClause.contains(QLatin1Char('<')) ? QStringLiteral("<") : QStringLiteral("=");
    if (whereClause > QStringLiteral(" "))
        return QStringLiteral(" And Selected ") + op + QStringLiteral(" 'x' ");
    return QStringLiteral(" Where Selected ") + op + QStringLiteral(" 'x' ");
}

void RecordCommands::DisplayRecCntMenu_Click() {
    auto &s = core::g();
    if (!w_.hasRows()) {
        ui::msgBox(QStringLiteral("There are no records displayed in the current list."), ui::Buttons::OK,
                   ui::Icon::None, QStringLiteral("Record Count"));
        return;
    }
    ui::setMousePointer(ui::MousePointer::Hourglass);
    // Before the count, the clause is stored back, fitted to the current where clause.
    s.SelectedClause = normalisedSelectedClause(s.SelectedClause, s.WhereClause);
    // The recordset's count is exact at any time; the current row stays where it is.
    const long total = w_.recordCount();
    QVariant size;
    const bool duplicate = w_.isDuplicateView();
    // The size is queried only when it will be shown: more than one song and no duplicate view.
    if (total > 1 && !duplicate) {
        auto rs = s.Db->openRecordset(sizeQuery(w_.Data1->recordSource()), db::RecordsetType::Snapshot);
        // An empty result leaves size Null.
        if (rs->recordCount() > 0) {
            rs->moveFirst();
            size = rs->value(QStringLiteral("SumOfFileSizeNum"));
        }
        rs->close();
    }
    const QString text = countText(total, duplicate, size);
    ui::setMousePointer(ui::MousePointer::Default);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::None, QStringLiteral("Record Count"));
}

} // namespace songlist
