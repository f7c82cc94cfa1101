/*
 * Finds songs whose file cannot be found on disk and shows only those songs in the main grid.
 * mnuFindInvalidFilenames_Click saves the current view and shows progress. fillOrphanTable then
 * rebuilds tblOrphanFileNames in one transaction, testing every song with fileMissing. When any
 * are found, showMissing points the data control at the songs joined to that table. On an error,
 * restoreView puts back the saved record source parts and SavedRecordSource.
 */
#include "reports/MissingFiles.h"

#include "core/AppState.h"
#include "core/MsgForm.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <sys/stat.h>

namespace reports {

namespace db = platform::db;
namespace ui = platform::ui;

// The spaces at both ends let it sit between "Select * from tblContacts " and the order-by clause.
const QString MissingFiles::JoinText =
    QStringLiteral(" INNER JOIN tblOrphanFileNames ON tblContacts.RecordID = tblOrphanFileNames.RecordIdOrphan ");

// A song counts as missing when its file name is Null or empty, when the last part of the path is
// empty or starts with a dot, when stat fails, or when the target is not a regular file. stat
// follows links, so a link to a regular file counts as present.
bool MissingFiles::fileMissing(const QVariant &pathName, const QVariant &fileName) {
    if (fileName.isNull())
        return true;
    const QString name = fileName.toString();
    if (name.isEmpty())
        return true;
    // No separator is inserted: "/music/" with "a.mp3" tests "/music/a.mp3", but "/music" with
    // "a.mp3" tests "/musica.mp3".
    const QString full = (pathName.isNull() ? QString() : pathName.toString()) + name;
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    const QStringView last = QStringView(full).mid(slash + 1);
    if (last.isEmpty() || last.startsWith(QLatin1Char('.')))
        return true;
    struct stat st {};
    if (::stat(QFile::encodeName(full).constData(), &st) != 0)
        return true;
    return !S_ISREG(st.st_mode);
}

long MissingFiles::fillOrphanTable(const std::function<void(long, long)> &progress) {
    db::Database &database = *core::g().Db;
    db::Transaction t(database);
    // The table is emptied and refilled inside one transaction, which is committed only after
    // every song has been tested.
    database.execute(QStringLiteral("Delete * from tblOrphanFileNames"));
    // Only the three fields the test needs are read.
    auto songs = database.openRecordset(QStringLiteral("Select RecordId, PathName, FileName from tblContacts"),
                                        db::RecordsetType::ForwardOnly);
    const long total = songs->recordCount();
    long done = 0, missing = 0;
    const QString insert = QStringLiteral("Insert Into tblOrphanFileNames (RecordIdOrphan) Values (?)");
    // The missing songs are stored in runs through one prepared statement, rather than one
    // statement each, and a run is bounded so a catalogue of missing files takes little memory.
    constexpr qsizetype kRun = 4096;
    QList<QVariantList> run;
    const auto store = [&] {
        database.executeEach(insert, run);
        run.clear();
    };
    // Each song whose file is missing adds its RecordId to the current run, and a run reaching
    // kRun rows is written at once.
    while (!songs->eof()) {
        if (fileMissing(songs->value(1), songs->value(2))) {
            run.append({songs->value(0)});
            ++missing;
            if (run.size() == kRun)
                store();
        }
        ++done;
        if (progress)
            progress(done, total);
        songs->moveNext();
    }
    songs->close();
    // The last partial run is written after the recordset is closed.
    if (!run.isEmpty())
        store();
    t.commit();
    return missing;
}

void MissingFiles::mnuFindInvalidFilenames_Click() {
    // An empty grid ends the command with no message.
    if (w_.recordCount() <= 0)
        return;
    auto &s = core::g();
    const songlist::RecordSourceParts parts = songlist::RecordSourceParts::capture();
    // The current record source is saved in the shared state before the view changes, and
    // restoreView reads it back from there.
    s.SavedRecordSource = w_.Data1->recordSource();

    QPointer<core::MsgForm> msg = ui::form<core::MsgForm>();
    QFont f = msg->Msg->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(20);
    msg->Msg->setFont(f);
    msg->Frame1->show();
    msg->Label1->show();
    msg->setWindowTitle(QStringLiteral("Checking for records with invalid file names..."));
    msg->Msg->setText(QStringLiteral("Please wait..."));
    ui::setMousePointer(ui::MousePointer::Hourglass);
    ui::showModelessPainted(msg, &w_);

    try {
        int lastWidth = -1;
        const long missing = fillOrphanTable([&](long done, long total) {
            // The callback does nothing once the bar is full, when the window is gone, or when the
            // total is zero or less.
            if (!msg || msg->label1Width() >= core::MsgForm::FrameWidth || total <= 0)
                return;
            // The bar moves only when its width in twips changes, not once per song.
            const int width = int(double(done) / double(total) * core::MsgForm::BarFullWidth);
            if (width != lastWidth)
                msg->setLabel1Width(lastWidth = width);
        });
        // With nothing missing, the grid keeps its view; the emptied table is still committed.
        if (missing == 0) {
            ui::unloadForm(msg);
            ui::msgBox(QStringLiteral("No records with invalid path/file names exist."), ui::Buttons::OK,
                       ui::Icon::Exclamation, QStringLiteral("No records found"));
            ui::setMousePointer(ui::MousePointer::Default);
            return;
        }
        showMissing();
        ui::unloadForm(msg);
    } catch (const db::DbError &e) {
        ui::unloadForm(msg);
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(db::withErrorNumber(e.description(), QStringLiteral(".  Error number:"), e.number()),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Error"));
        restoreView(parts);
        return;
    } catch (...) {
        ui::unloadForm(msg);
        ui::setMousePointer(ui::MousePointer::Default);
        restoreView(parts);
        throw;
    }
    ui::setMousePointer(ui::MousePointer::Default);
}

void MissingFiles::showMissing() {
    auto &s = core::g();
    // The list covers every song with a missing file, whatever category was shown: the view is
    // built on the songs table alone, so a later sort keeps it.
    s.RecordSourceName = QStringLiteral("tblContacts");
    // The category clause is dropped and the join becomes the where clause, while the current
    // ORDER BY is kept.
    s.CategoryClause.clear();
    s.WhereClause = JoinText;
    w_.Data1->setRecordSource(QStringLiteral("Select * from tblContacts ") + s.WhereClause + s.OrderByClause);
    w_.Data1->refresh();
    // The caption is emptied first: its change rule would enable Add again.
    w_.setCategoryCaption(QString());
    w_.cmdAdd->setEnabled(false);
    w_.lblFilterMsg->setText(QStringLiteral("Records with invalid path/file names"));
    w_.lblFilterMsg->show();
}

void MissingFiles::restoreView(const songlist::RecordSourceParts &parts) {
    parts.restore();
    w_.Data1->setRecordSource(core::g().SavedRecordSource);
    w_.Data1->refresh();
}

} // namespace reports
