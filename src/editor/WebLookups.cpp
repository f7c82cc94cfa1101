/*
 * Builds web and image search addresses from the editor's artist, song and album boxes and opens
 * them with the desktop. Each click handler reads the boxes through w_ and passes their text to
 * one of four address builders. The builders join searchPart pieces with '+' behind a fixed
 * leading phrase and give the query to ui::searchAddress with a web or image search kind.
 */
#include "editor/WebLookups.h"

#include "editor/NameEdit.h"
#include "platform/ui/PromptService.h"
#include "platform/ui/WebSearch.h"

#include <QLineEdit>

namespace editor {

namespace ui = platform::ui;
using ui::SearchKind;
using ui::searchPart;

namespace {
// Joins the query's terms, as a space would in the search text.
const QString kPlus = QStringLiteral("+");
}

QUrl WebLookups::songAddress(const QString &artist, const QString &song) {
    return ui::searchAddress(SearchKind::Web, searchPart(artist) + kPlus + searchPart(song));
}

// The song comes before the artist here, unlike in songAddress.
QUrl WebLookups::lyricsAddress(const QString &artist, const QString &song) {
    return ui::searchAddress(SearchKind::Web,
                             QStringLiteral("song+lyrics+for+") + searchPart(song) + kPlus + searchPart(artist));
}

// An album that is blank or only whitespace counts as missing. For example, artist "A", song "S"
// and album " " search images for "album+art+", then the part for A, "+", and the part for S.
QUrl WebLookups::albumArtAddress(const QString &artist, const QString &song, const QString &album) {
    // Without an album the song name stands in for it.
    const QString what = album.trimmed().isEmpty() ? song : album;
    return ui::searchAddress(SearchKind::Images,
                             QStringLiteral("album+art+") + searchPart(artist) + kPlus + searchPart(what));
}

QUrl WebLookups::coverVersionsAddress(const QString &song) {
    return ui::searchAddress(SearchKind::Web, QStringLiteral("cover+song+") + searchPart(song));
}

void WebLookups::cmdWebLookup_Click() {
    ui::openWithDesktop(songAddress(w_.txtArtist->text(), w_.txtSongName->text()));
}

void WebLookups::mnuWebLookupLyrics_Click() {
    ui::openWithDesktop(lyricsAddress(w_.txtArtist->text(), w_.txtSongName->text()));
}

void WebLookups::mnuWebLookupImages_Click() {
    ui::openWithDesktop(albumArtAddress(w_.txtArtist->text(), w_.txtSongName->text(), w_.txtAlbum->text()));
}

void WebLookups::mnuWebLookupCoverVersions_Click() {
    ui::openWithDesktop(coverVersionsAddress(w_.txtSongName->text()));
}

} // namespace editor
