/*
 * Runs two play-list actions of the window held in w_: showing a list's songs in the main
 * name-list grid, and printing a list as a rich-text report. The grid view swaps the grid's record
 * source for a join of tblContacts with the list's detail rows, keeping the old ORDER BY. It
 * restores the old source when the result is empty or a database error occurs. A report reads the
 * tracks with readTracks, writes them into a document of its own with writeReport, and hands that
 * document's RTF to the rich-text window. Both paths take the database and the current list name
 * from the global state g().
 */
#include "player/PlayListReports.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/db/DbError.h"
#include "platform/richtext/ReportText.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "player/PlayListStore.h"
#include "player/frmPlayList.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringBuilder>

#include <optional>

namespace player {

using core::g;
namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString LineEnd = QStringLiteral("\r\n");
constexpr long Black = 0;
constexpr long Blue = 0xFF0000; // colours are &HBBGGRR
constexpr long White = 0xFFFFFF;

// Turns a field value into text, a Null field giving an empty string.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// ============================================================================ the grid view

QString PlayListReports::sortPart(const QString &oldSource) {
    // Keeps the ORDER BY tail of the grid's old query and puts tblContacts! in front of the name
    // after each "order by ", so the sort names the tblContacts field once tblPlayListDetail is
    // joined in. For example, "select * from tblContacts order by SongName" gives " order by
    // tblContacts!SongName". A tail that already names tblContacts! is returned as it is, and a
    // query with no ORDER BY gives an empty string, so the view is unsorted.
    const qsizetype at = mCommon::FindOutsideQuotes(oldSource, QStringLiteral("order by"));
    if (at < 0)
        return {};
    QString sort = QStringLiteral(" ") + oldSource.mid(at);
    if (mCommon::FindOutsideQuotes(sort, QStringLiteral("tblContacts!")) >= 0)
        return sort;
    const QString from = QStringLiteral("order by ");
    const QString to = QStringLiteral("order by tblContacts!");
    QString out;
    qsizetype done = 0;
    // Copies the text between matches unchanged and writes the prefixed phrase in place of each
    // match; done always points just past the last "order by " replaced.
    for (;;) {
        const qsizetype rel = mCommon::FindOutsideQuotes(sort.mid(done), from);
        if (rel < 0)
            break;
        out += sort.mid(done, rel) + to;
        done += rel + from.size();
    }
    return out + sort.mid(done);
}

// DISTINCTROW with tblContacts.* gives a song one grid row even when the list holds it more than
// once.
QString PlayListReports::viewSource(long listId, const QString &oldSource) {
    return QStringLiteral("SELECT DISTINCTROW tblContacts.* FROM tblContacts INNER JOIN tblPlayListDetail ON "
                          "tblContacts.RecordID = tblPlayListDetail.ContactRecordID ") +
           QStringLiteral(" WHERE tblPlayListDetail.ListID=") + QString::number(listId) + QStringLiteral(" ") +
           sortPart(oldSource);
}

void PlayListReports::mnuFileDisplayOnly_Click() {
    auto &s = g();
    auto *main = songlist::NameList::instance();
    if (!main)
        return;
    // The list is found by the name shown in the header combo; 0 means no list has that name, and
    // the grid is left untouched.
    const QString listName = w_.cmbHeader->currentText();
    const long listId = PlayListStore::findList(*s.Db, listName);
    if (listId == 0)
        return;
    // The old source is kept so that putBack can restore it and so that sortPart can reuse its
    // sort.
    const QString oldSource = main->Data1->recordSource();
    const auto putBack = [&] {
        main->Data1->setRecordSource(oldSource);
        try {
            main->Data1->refresh();
        } catch (const db::DbError &) {
            // the grid keeps the rows it showed
        }
        // The pointer is reset even when the refresh above failed.
        ui::setMousePointer(ui::MousePointer::Default);
    };
    try {
        ui::setMousePointer(ui::MousePointer::Hourglass);
        main->Data1->setRecordSource(viewSource(listId, oldSource));
        main->Data1->refresh();
        // An empty list counts as a failure: the grid goes back to its old rows instead of showing
        // nothing.
        if (main->Data1->recordCount() == 0) {
            ui::msgBox(QStringLiteral("No records found in database for this PlayList."), ui::Buttons::OK,
                       ui::Icon::Exclamation, QStringLiteral("No records found"));
            putBack();
            return;
        }
    } catch (const db::DbError &e) {
        // The source is restored before the message, so the grid already shows its old rows while
        // the error is on screen.
        putBack();
        ui::msgBox(db::withErrorNumber(e.description(), QStringLiteral(".  Error number:"), e.number()),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Error"));
        return;
    }
    // The global filter clauses are replaced only after the new view loaded. WhereClause now holds
    // the list filter and the other three clauses are emptied, so the state matches the rows the
    // grid shows.
    s.WhereClause = QStringLiteral(" WHERE tblPlayListDetail.ListID=") + QString::number(listId) + QStringLiteral(" ");
    s.SelectedClause.clear();
    s.CriteriaClause.clear();
    s.CategoryClause.clear();
    main->lblFilterMsg->setVisible(true);
    main->lblFilterMsg->setText(QStringLiteral("PlayList:") + listName);
    main->setCategoryCaption(QString());
    main->clearArtistButton();
    // The pointer is reset here because only the failure paths go through putBack.
    w_.close();
    ui::setMousePointer(ui::MousePointer::Default);
}

// ============================================================================ reports

void PlayListReports::mnuReportsDetail_Click() {
    // Prints only when mCommon::AboveBlankNotWhiteOnly accepts the current play-list name;
    // otherwise nothing happens.
    if (mCommon::AboveBlankNotWhiteOnly(g().CurrentPlayList))
        PrintPlayList(QStringLiteral("Detail"));
}

// Same check; this report adds an 8-point file-name line under each track.
void PlayListReports::mnuReportsDetailWithFilenames_Click() {
    if (mCommon::AboveBlankNotWhiteOnly(g().CurrentPlayList))
        PrintPlayList(QStringLiteral("DetailWithFileNames"));
}

void PlayListReports::writeReport(platform::richtext::RichTextDocument &doc, const QTextCharFormat &start,
                                  const QString &listName, const QList<Track> &tracks, const QString &ReportType) {
    const bool withFiles = ReportType == QLatin1String("DetailWithFileNames");
    // File names double the lines per track, so a group holds 20 tracks instead of 40.
    const int groupSize = withFiles ? 20 : 40;
    // The document's undo setting is saved here and restored at the end, so the caller's setting
    // survives the report.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false); // a report is written, not typed
    {
        platform::richtext::ReportText out(doc, start);
        // Only the attributes that differ from the last ones set are set again: setting one
        // to what it is already changes nothing, and costs a format merge per line.
        struct Attributes {
            double size = 0;
            bool bold = false;
            long color = 0;
        };
        // Empty until the first format call, which sets the font and every attribute; later calls
        // send only what changed.
        std::optional<Attributes> last;
        const auto format = [&out, &last](double size, bool bold, long color) {
            if (!last) {
                out.font(QStringLiteral("Arial"));
                out.size(size);
                out.bold(bold);
                out.color(color);
                last = Attributes{size, bold, color};
                return;
            }
            if (last->size != size)
                out.size(size);
            if (last->bold != bold)
                out.bold(bold);
            if (last->color != color)
                out.color(color);
            *last = Attributes{size, bold, color};
        };
        // The 12-point bold blue heading and an empty line are written only when there is at least
        // one track.
        if (!tracks.isEmpty()) {
            format(12, true, Blue);
            out.append(listName + LineEnd + LineEnd);
        }
        int count = 0;
        for (const Track &t : tracks) {
            format(10, false, Black);
            out.append(QStringLiteral(" ") % text(t.SongTitle) % QStringLiteral(" [by] ") % text(t.ArtistName) %
                       LineEnd);
            if (withFiles) {
                format(8, false, Black);
                out.append(QStringLiteral("      File name: ") % text(t.FileName) % LineEnd);
            }
            // After every groupSize tracks a separator goes out in white: three line ends and
            // QChar(12). last->color is updated by hand so the next track's format call sees White
            // and switches back to black. last is already set, because format ran earlier in this
            // iteration. With 45 tracks and no file names, the separator follows track 40 and
            // tracks 41 to 45 come after it.
            if (++count == groupSize) {
                out.color(White);
                last->color = White;
                out.append(LineEnd + LineEnd + LineEnd + QChar(12));
                count = 0;
            }
        }
    }
    doc.setUndoRedoEnabled(undo);
}

void PlayListReports::readTracks(db::Database &d, const QString &name, QString &listName, QList<Track> &tracks) {
    // The list is found by its name first and its tracks then read in order through the
    // (ListID, ListTrackID) index: a join filtered by name reads the tracks of every list and
    // sorts the ones it keeps. Lists that share one name still report together, in track
    // order, through the join.
    QVariant listId;
    {
        auto rs = d.openRecordset(QStringLiteral("select ListID, ListName from tblPlayListHeader Where ListName=?"),
                                  {name}, db::RecordsetType::Snapshot);
        // The list's ID is taken only when exactly one list has the name; none or several fall
        // through to the join below.
        if (rs->recordCount() == 1) {
            listId = rs->value(0);
            listName = text(rs->value(1));
        }
        rs->close();
    }
    // Appends one Track per row from three fields in a row starting at `first` (title, artist,
    // file name), then closes the recordset.
    const auto read = [&tracks](db::Recordset &rs, int first) {
        tracks.reserve(tracks.size() + rs.recordCount());
        for (; !rs.eof(); rs.moveNext())
            tracks.append({rs.value(first), rs.value(first + 1), rs.value(first + 2)});
        rs.close();
    };
    if (!listId.isNull()) {
        auto rs = d.openRecordset(QStringLiteral("SELECT SongTitle, ArtistName, FileName FROM tblPlayListDetail "
                                                 "Where ListID = ? Order By ListTrackID"),
                                  {listId}, db::RecordsetType::ForwardOnly);
        read(*rs, 0);
        // A list with no tracks also gets an empty name, so the caller sees both empty.
        if (tracks.isEmpty())
            listName.clear();
        return;
    }
    auto rs = d.openRecordset(
        QStringLiteral("SELECT tblPlayListHeader.ListName, tblPlayListDetail.SongTitle, "
                       "tblPlayListDetail.ArtistName, tblPlayListDetail.FileName FROM tblPlayListHeader "
                       "INNER JOIN tblPlayListDetail ON tblPlayListHeader.ListID = tblPlayListDetail.ListID "
                       "Where ListName = ? Order By tblPlayListDetail.ListTrackID"),
        {name}, db::RecordsetType::ForwardOnly);
    // The name is taken as stored from the first joined row; with no rows, listName stays as the
    // caller passed it.
    if (!rs->eof())
        listName = text(rs->value(0));
    read(*rs, 1);
}

void PlayListReports::PrintPlayList(const QString &ReportType) {
    auto &s = g();
    // The report is written into a document of its own, with the box's default font, and only
    // its RTF is handed on: no box lays it out.
    platform::richtext::RichTextDocument doc;
    // The default font is copied from a RichTextBox made only to read it, so the RTF carries the
    // default font a box would use.
    doc.setDefaultFont(platform::richtext::RichTextBox().document()->defaultFont());
    const QTextCharFormat start = platform::richtext::ReportText::fontChange(QStringLiteral("Arial"));
    try {
        QString listName;
        QList<Track> tracks;
        {
            // The hourglass covers only the read and the write, and ends before the report window
            // opens.
            ui::HourglassPointer busy;
            readTracks(*s.Db, s.CurrentPlayList, listName, tracks);
            writeReport(doc, start, listName, tracks, ReportType);
        }
        ui::setMousePointer(ui::MousePointer::Default);
        // The RTF is passed to the rich-text window as Latin-1 text.
        songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::RichTextForm),
                                     QString::fromLatin1(platform::richtext::RtfWriter::write(doc)));
    } catch (const std::exception &e) {
        // Any std::exception from the read or the write resets the pointer and shows a message; no
        // report window opens.
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(db::errorText(e), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Error"));
    }
}

} // namespace player
