/*
 * Shows one of four saved duplicate queries in the grid. Each view maps to its query, its caption
 * and its empty-result message. Show resets the window, swaps the record source to the query and,
 * when it returns rows, disables the commands that would change the view. When the query returns
 * no rows, a message is shown and Show all runs again.
 */
#include "songlist/DuplicateViews.h"

#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace songlist {

namespace ui = platform::ui;

DuplicateViews::Texts DuplicateViews::texts(View v) {
    switch (v) {
    case View::Duplicates:
        return {"qryDuplicateSongs", "Showing All Songs With Duplicates", "No duplicate songs found."};
    case View::ToDelete:
        return {"qryShowDuplicatesToBeDeleted", "Showing Duplicate Songs To Delete from Orvalis",
                "No duplicate songs to delete."};
    case View::DuplicatesAlbum:
        return {"qryDuplicateSongsAlbum", "Showing All Songs With Duplicates in Albums", "No duplicate songs found."};
    // This value falls through to the return after the switch, which also answers any value
    // outside the enum.
    case View::ToDeleteAlbum: break;
    }
    return {"qryShowDuplicatesToBeDeletedAlbum", "Showing Duplicate Songs To Delete in Albums from Orvalis",
            "No duplicate songs to delete."};
}

void DuplicateViews::disableViewCommands() {
    // Both the menu and the action that stands for it in the menu bar are disabled.
    w_.File->setEnabled(false);
    w_.File->menuAction()->setEnabled(false);
    w_.cmdAdd->setEnabled(false);
    w_.AddMenu->setEnabled(false);
    w_.FindEditMenu->setEnabled(false);
    w_.cmdFind->setEnabled(false);
    w_.cmdShowArtistSongs->setEnabled(false);
    w_.cmdFilter->setEnabled(false);
    w_.cmbSort->setEnabled(false);
    w_.cmdSortSong->setEnabled(false);
    w_.cmdSortArtist->setEnabled(false);
}

void DuplicateViews::show(View v) {
    const Texts t = texts(v);
    // Show all and the artist sort run before the query is set, so the query then replaces the
    // view they leave.
    w_.ShowAllMenu_Click();
    w_.cmdSortArtist_Click();
    ui::setMousePointer(ui::MousePointer::Hourglass);
    w_.Data1->setRecordSource(QString::fromLatin1(t.query));
    w_.Data1->refresh();
    if (w_.hasRows()) {
        disableViewCommands();
        w_.setCategoryCaption(QString::fromLatin1(t.caption));
        w_.lblFilterMsg->setText(QString());
        w_.lblFilterMsg->hide();
        ui::setMousePointer(ui::MousePointer::Default);
    } else {
        // The hourglass is cleared before the message box so the box is not shown under it.
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(QString::fromLatin1(t.empty), ui::Buttons::OK, ui::Icon::None, QStringLiteral("No duplicates"));
        // Returns the grid from the empty query to the full list.
        w_.ShowAllMenu_Click();
    }
}

} // namespace songlist
