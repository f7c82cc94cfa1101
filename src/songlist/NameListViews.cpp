// The main window's views: Show all and the record source, the sort orders, and the forwards of
// the find, the artist filter, the duplicate views and the selection marks.
#include "songlist/NameList.h"

#include "core/AppState.h"
#include "core/SettingsRows.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/ArtistFilter.h"
#include "songlist/DuplicateViews.h"
#include "songlist/FindAllFields.h"
#include "songlist/OtherWindows.h"
#include "songlist/SelectionMarks.h"
#include "songlist/SortOrders.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace songlist {

namespace db = platform::db;
namespace ui = platform::ui;
using core::SettingsRows;

// ============================================================================ record source

void NameList::enableViewCommands() {
    // Turns the commands a reset view makes usable back on. Both the File menu and the action that
    // shows it in the menu bar are enabled. The play buttons are not among them: ShowAllMenu_Click
    // enables those only when the view has rows.
    File->setEnabled(true);
    File->menuAction()->setEnabled(true);
    cmdAdd->setEnabled(true);
    cmdEdit->setEnabled(true);
    AddMenu->setEnabled(true);
    FindEditMenu->setEnabled(true);
    cmdShowArtistSongs->setEnabled(true);
    cmdFilter->setEnabled(true);
    cmdFind->setEnabled(true);
    cmbSort->setEnabled(true);
    cmdSortSong->setEnabled(true);
    cmdSortArtist->setEnabled(true);
}

// Drops every filter at once: the stored category setting, the where, criteria and category
// clauses, and the filter message. It points the record source back at tblContacts and reruns it,
// then rebuilds the artist button from the first row. The selection clause is cleared only after
// the sort has been applied again.
void NameList::ShowAllMenu_Click() {
    auto &s = core::g();
    ui::setMousePointer(ui::MousePointer::Hourglass);
    MarkColumnClicked = false;
    remember([] { SettingsRows::deleteKind(QString::fromLatin1(SettingsRows::Category)); });
    s.WhereClause.clear();
    s.CriteriaClause.clear();
    lblFilterMsg->hide();
    // The label is hidden and given back its standard text, so the text of the filter cleared here
    // does not stay in it.
    lblFilterMsg->setText(QString::fromLatin1(FilterMessage));
    s.CategoryClause.clear();
    s.RecordSourceName = QStringLiteral("tblContacts");
    Data1->setRecordSource(standardRecordSource());
    Data1->refresh();
    setCategoryCaption(QString());
    if (s.SelectedCount > 0)
        cmdShowSelected->show();
    enableViewCommands();
    clearArtistButton();
    // The play buttons and the artist button need a current row, so only a view with rows enables
    // them and moves to its first song, whose artist the button takes.
    if (hasRows()) {
        cmdPlay->setEnabled(true);
        cmdPlayAll->setEnabled(true);
        Data1->moveFirst();
        showArtistButton(currentText(QStringLiteral("Artist")));
    }
    // The sort shown in the list is applied again. When it is the order the view was just run
    // in, running the same query a second time would give the same rows: only its text changes.
    applySort(SortOrders::lookup(cmbSort->currentText()).orderBy != s.OrderByClause);
    ui::setMousePointer(ui::MousePointer::Default);
    s.SelectedClause.clear();
}

void NameList::cmdShowAll_Click() {
    ShowAllMenu_Click();
    Table1->setFocus();
}

// ============================================================================ sort orders

void NameList::setSortText(const QString &text) {
    // The match is exact and case-sensitive. A text not in the list gives index -1, which leaves
    // the box with no current item, and the sort is applied all the same.
    cmbSort->setCurrentIndex(cmbSort->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    cmbSort_Click();
}

void NameList::cmbSort_Click() { applySort(true); }

// Steps, in this order: store the chosen text as the setting, set OrderByClause, switch the songs
// table to the sort's index, swap the order by in the record source, rerun it when runView is set,
// go to the first row, and record whether the sort is by date. A DbError other than a missing
// index goes on to the caller.
void NameList::applySort(bool runView) {
    // Before the first view is opened it is only asked whether it has a row.
    if (firstContentsPending_ ? !firstViewHasRows() : !hasRows())
        return;
    auto &s = core::g();
    ui::setMousePointer(ui::MousePointer::Hourglass);
    const QString text = cmbSort->currentText();
    remember([&text] { SettingsRows::write(QString::fromLatin1(SettingsRows::GridSortOrder), text); });
    const SortOrder &sort = SortOrders::lookup(text);
    s.OrderByClause = sort.orderBy;
    // With no songs table open the index step is skipped, and only the query's order changes.
    if (s.ContactsTable) {
        try {
            s.ContactsTable->setIndex(sort.index);
        } catch (const db::DbError &e) {
            // A catalogue from elsewhere may lack it. The grid's order and the search need only
            // the field, so the songs are shown all the same, and the user is told once.
            if (e.number() != db::err::NotAnIndex)
                throw;
            // Only the first missing index is kept; missingIndexTold_ lets the message appear at
            // most once.
            if (missingIndex_.isEmpty())
                missingIndex_ = sort.index;
        }
    }
    txtLocate->setFocus();
    MarkColumnClicked = false;
    // replaceOrderBy keeps the rest of the record source, its filters included, and puts the
    // sort's order by in place.
    Data1->setRecordSource(SortOrders::replaceOrderBy(Data1->recordSource(), s.OrderByClause));
    if (runView)
        Data1->refresh();
    if (!firstContentsPending_ && hasRows())
        Data1->moveFirst();
    s.SortIsDate = SortOrders::isDate(text);
    ui::setMousePointer(ui::MousePointer::Default);
    // The first view is shown first; its activation tells then.
    if (!openingFirstView_)
        tellMissingIndex();
}

// The index name of the sort shown in the box, from the same lookup that applySort uses.
QString NameList::sortIndex() const { return SortOrders::lookup(cmbSort->currentText()).index; }

void NameList::tellMissingIndex() {
    if (missingIndex_.isEmpty() || missingIndexTold_)
        return;
    missingIndexTold_ = true;
    ui::msgBox(QStringLiteral("The catalogue has no index ") + missingIndex_ +
                   QStringLiteral(" on its songs; they are sorted without it, which is slower in a large catalogue. "
                                  "\"Compact Database ...\" on the File menu adds it."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Index missing"));
}

// Example: column 1 is SongName at 3000 twips and column 2 is Artist at 2000. With artistFirst,
// column 1 becomes Artist at 2000 and column 2 SongName at 3000, so each field keeps its width.
void NameList::swapSongArtistColumns(bool artistFirst) {
    // Column 1 becomes the wanted field, column 2 the other, each with the other's width.
    const double w1 = Table1->columnWidth(1);
    const double w2 = Table1->columnWidth(2);
    const QString first = artistFirst ? QStringLiteral("Artist") : QStringLiteral("SongName");
    const QString firstCaption = artistFirst ? QStringLiteral("Artist/Performer") : QStringLiteral("Song Name");
    const QString second = artistFirst ? QStringLiteral("SongName") : QStringLiteral("Artist");
    const QString secondCaption = artistFirst ? QStringLiteral("Song Name") : QStringLiteral("Artist/Performer");
    auto setColumn = [&](int col, const QString &field, const QString &caption, double width) {
        Table1->setColumnDataField(col, field);
        Table1->setColumnCaption(col, caption);
        Table1->setColumnDividerStyle(col, ui::DividerInset);
        Table1->setColumnWidthTwips(col, width);
        Table1->setColumnVisible(col, true);
    };
    setColumn(1, first, firstCaption, w2);
    setColumn(2, second, secondCaption, w1);
    ColumnsChanged = true;
}

void NameList::cmdSortArtist_Click() {
    // The columns are swapped only when Artist is in column 2, so a second click keeps the artist
    // first and only sorts again.
    if (Table1->columnDataField(2) == QLatin1String("Artist"))
        swapSongArtistColumns(true);
    setSortText(QStringLiteral("Artist"));
}

void NameList::cmdSortSong_Click() {
    if (Table1->columnDataField(1) == QLatin1String("Artist"))
        swapSongArtistColumns(false);
    setSortText(QStringLiteral("Song Name"));
}

// ============================================================================ find, artist, duplicates

void NameList::FindEditMenu_Click() { FindAllFields(*this).FindEditMenu_Click(); }
void NameList::cmdFind_Click() { FindEditMenu_Click(); }
// Each forward builds its helper over this window for the one click; the helper is dropped when
// the call returns.
void NameList::cmdShowArtistSongs_Click() { ArtistFilter(*this).cmdShowArtistSongs_Click(); }
void NameList::mnuShowDuplicates_Click() { DuplicateViews(*this).show(DuplicateViews::View::Duplicates); }
void NameList::mnuShowDuplicatesToDelete_Click() { DuplicateViews(*this).show(DuplicateViews::View::ToDelete); }
void NameList::mnuShowDuplicatesAlbum_Click() { DuplicateViews(*this).show(DuplicateViews::View::DuplicatesAlbum); }
void NameList::mnuShowDuplicatesToDeleteAlbum_Click() {
    DuplicateViews(*this).show(DuplicateViews::View::ToDeleteAlbum);
}

// ============================================================================ selection marks

void NameList::ShowSelectedOnlyMenu_Click() { SelectionMarks(*this).ShowSelectedOnlyMenu_Click(); }
void NameList::cmdShowSelected_Click() { SelectionMarks(*this).cmdShowSelected_Click(); }
void NameList::HideSelectedMenu_Click() { SelectionMarks(*this).HideSelectedMenu_Click(); }
void NameList::RemoveSelectionsMenu_Click() { SelectionMarks(*this).RemoveSelectionsMenu_Click(); }
// These run openers that other subsystems registered; with none registered, open returns false and
// nothing happens.
void NameList::LoadSongPictures() { OtherWindows::open(QString::fromLatin1(OtherWindows::LoadSongPictures)); }
void NameList::cmdPictures_Click() { OtherWindows::open(QString::fromLatin1(OtherWindows::cmdPictures)); }
void NameList::EmptyDeletedPicturesFolder_Click() {
    OtherWindows::open(QString::fromLatin1(OtherWindows::EmptyDeletedPicturesFolder));
}

} // namespace songlist
