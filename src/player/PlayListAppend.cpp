/*
 * Adds one song to a named play list, from the grid's popup menu, the song editor or the player
 * window. Each caller builds a TrackFields and passes it, with its own message texts, to
 * AppendSongToPlayList, which looks the list up, refuses a full list, turns double quotes in the
 * title into single ones and appends. The grid and editor paths both read the grid's current row
 * through checkedGridSong, and flash their confirmation box only when the append succeeds.
 * registerPlayListAppends hands both grid-side handlers to OtherWindows under their command names.
 */
#include "player/PlayListAppend.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "core/modMain.h"
#include "editor/NameEdit.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/PromptService.h"
#include "player/ConfirmationFlash.h"
#include "player/PlayListErrors.h"
#include "player/PlayListWindows.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace player {

using core::g;
namespace ui = platform::ui;
using songlist::OtherWindows;

namespace {

const QString kNoListsText = QStringLiteral(
    "There are no Play Lists.  You must create one first by clicking the PlayLists button on the main toolbar.");
const QString kNoListsTitle = QStringLiteral("No Play Lists Exist");
const QString kSelectListText = QStringLiteral("You must select a Play List from the drop down list first.");
const QString kSelectListTitle = QStringLiteral("No Play List selected");
const QString kNotAddedTitle = QStringLiteral("NOT added to Play List");

// Every refusal after a list is chosen shows the same exclamation box under one fixed title.
void notAdded(const QString &text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, kNotAddedTitle); }

// The grid's current song, checked for a file name and a folder; the check texts differ
// between the grid ("No File Name ...") and the editor ("No saved File Name ...").
std::optional<TrackFields> checkedGridSong(const QString &saved) {
    // No grid window, or no current row in it, ends the add silently, with no message.
    auto *main = songlist::NameList::instance();
    if (!main || !main->Data1->hasCurrentRow())
        return std::nullopt;
    if (!mCommon::AboveBlankNotWhiteOnly(main->currentText(QStringLiteral("FileName")))) {
        notAdded(QStringLiteral("No ") + saved +
                 QStringLiteral("File Name exists for this record, so not added to Play List."));
        return std::nullopt;
    }
    if (!mCommon::AboveBlankNotWhiteOnly(main->currentText(QStringLiteral("PathName")))) {
        notAdded(QStringLiteral("No ") + saved +
                 QStringLiteral("Path Name (folder) exists for this record, so not added to Play List."));
        return std::nullopt;
    }
    // The track's fields come from the grid's recordset at its current row, once both checks have
    // passed.
    return PlayListStore::catalogueTrack(*main->Data1->recordset());
}

} // namespace

// The three texts are, in order, the not-found suffix, the not-found title and the full-list text;
// the player's set in playerAppendTexts differs only in wording.
AppendTexts gridAppendTexts() {
    return {QStringLiteral(" Play list name not found."), QStringLiteral("Sub mnuPopupAddToPlaylist_Click"),
            QStringLiteral(
                "The current Play List has reached maximum size of 32,000 songs.  Song not added to Play List.")};
}

AppendTexts playerAppendTexts() {
    return {QStringLiteral(" Play List not found."), QStringLiteral("Error"),
            QStringLiteral("The Play List has reached maximum size of 32,000 songs.  Song not added to Play List.")};
}

// A key of 0 means the name was not found; for a list named Rock the box reads "Rock" followed by
// the suffix. A list whose highest track number has reached MaxTracks takes nothing more. Returns
// true only when the track was appended, which is what lets callers flash their confirmation.
bool AppendSongToPlayList(const QString &listName, const TrackFields &fields, const AppendTexts &texts) {
    auto &db = *g().Db;
    const long key = PlayListStore::findList(db, listName);
    if (key == 0) {
        ui::msgBox(QStringLiteral("\"") + listName + QStringLiteral("\"") + texts.notFoundSuffix, ui::Buttons::OK,
                   ui::Icon::Critical, texts.notFoundTitle);
        return false;
    }
    if (PlayListStore::highestTrack(db, key) >= PlayListStore::MaxTracks) {
        ui::msgBox(texts.limitText, ui::Buttons::OK, ui::Icon::None, QStringLiteral("Not added"));
        return false;
    }
    // The fields are copied, so the caller's title keeps its quotes; a title of 12" Mix is stored
    // as 12' Mix.
    TrackFields f = fields;
    f.SongTitle.replace(QLatin1Char('"'), QLatin1Char('\''));
    PlayListStore::appendTracks(db, key, {f});
    return true;
}

void mnuPopupAddToPlaylist_Click() {
    auto &s = g();
    auto *main = songlist::NameList::instance();
    if (!main)
        return;
    // With no current list, the flag is true only for the length of the openPlayLists call and is
    // cleared after it, so no later opening of that window starts in add-song mode.
    if (s.CurrentPlayList.isEmpty()) {
        // The play-list window opens only to pick a list; its Add Song adds the grid's song.
        s.PlayListAddSongMode = true;
        openPlayLists();
        s.PlayListAddSongMode = false;
        return;
    }
    const auto song = checkedGridSong(QString());
    if (song && AppendSongToPlayList(s.CurrentPlayList, *song, gridAppendTexts()))
        ConfirmationFlash::flash(main->txtSongAddedToPlaylist, ConfirmationFlash::MainWindowMs);
}

void editorAddToPlaylist_Click() {
    auto &s = g();
    auto *ed = ui::findForm<editor::NameEdit>();
    if (!ed)
        return;
    if (s.CurrentPlayList.isEmpty()) {
        if (ed->cmbHeader->count() == 0) {
            ui::msgBox(kNoListsText, ui::Buttons::OK, ui::Icon::None, kNoListsTitle);
        } else {
            ui::msgBox(kSelectListText, ui::Buttons::OK, ui::Icon::None, kSelectListTitle);
            ed->cmbHeader->setFocus();
            modMain::ShowComboDropDown(ed->cmbHeader);
        }
        return;
    }
    // A new song has no saved row yet: the grid's current row is another song.
    if (!s.EditingExistingRecord) {
        notAdded(QStringLiteral("No saved File Name exists for this record, so not added to Play List."));
        return;
    }
    // The prefix makes the messages read "No saved File Name ..." and "No saved Path Name ...",
    // matching the check above.
    const auto song = checkedGridSong(QStringLiteral("saved "));
    if (song && AppendSongToPlayList(s.CurrentPlayList, *song, gridAppendTexts()))
        ConfirmationFlash::flash(ed->txtSongAddedToPlaylist, ConfirmationFlash::WindowMs);
}

// The string argument is ignored by both handlers; only the editor's runs through runCommand,
// while the popup's is called directly.
void registerPlayListAppends() {
    OtherWindows::set(QString::fromLatin1(OtherWindows::PopupAddToPlaylist),
                      [](const QString &) { mnuPopupAddToPlaylist_Click(); });
    OtherWindows::set(QString::fromLatin1(OtherWindows::NameEditAddToPlaylist),
                      [](const QString &) { runCommand(editorAddToPlaylist_Click); });
}

} // namespace player
