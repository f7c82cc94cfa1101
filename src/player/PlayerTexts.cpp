/*
 * Holds the texts and queries the player shares: a song's display line, the message for a music
 * file that cannot be found, a rewrite of the grid's query that selects only the columns the
 * player needs, and the path of the temporary play list.
 */
#include "player/PlayerTexts.h"

#include "core/AppState.h"
#include "platform/ui/PromptService.h"
#include "player/PlayForm.h"
#include "songlist/NameList.h"

#include <QAction>

namespace player {

QString songText(const QString &title, const QString &artist) {
    // Gives "Title <> Artist", or the title alone when the artist is empty.
    return artist.isEmpty() ? title : title + QStringLiteral(" <> ") + artist;
}

QString fileNotFoundText(const QString &path) {
    QString menu = QStringLiteral("Change Music File Locations ...");
    // The caption comes from the main window's menu action when there is one, so the message names
    // the menu as it is shown.
    if (auto *main = songlist::NameList::instance(); main && main->mnuChangePaths)
        menu = main->mnuChangePaths->text();
    // Drops the last four characters: "Change Music File Locations ..." becomes "Change Music File
    // Locations".
    menu.chop(4);
    const QString q = QStringLiteral("\"");
    return q + path + q + QStringLiteral("\r\nnot found.\r\n") +
           QStringLiteral("It may have been deleted or moved to a new location.  You can globally change music file "
                          "locations by choosing:\r\n") +
           q + menu + q + QStringLiteral(" from the Edit menu.");
}

void showFileNotFound(const QString &path) {
    platform::ui::msgBox(fileNotFoundText(path), platform::ui::Buttons::OK, platform::ui::Icon::Exclamation,
                         QStringLiteral("File not found to play"));
}

QString playerQuery(const QString &recordSource) {
    static const QString from = QStringLiteral(" * from ");
    static const QString columns = QStringLiteral(" FileName, PathName, SongName, Artist from ");
    QString out;
    out.reserve(recordSource.size() + 40);
    QChar quote; // the quote of the literal being read, or null outside one
    for (qsizetype i = 0; i < recordSource.size();) {
        const QChar c = recordSource.at(i);
        // Only a single quote of the literal's own kind ends it; a doubled one is copied as both
        // characters and reading stays inside the literal.
        if (!quote.isNull()) {
            // A doubled quote inside a literal is one character of it.
            if (c == quote && !(i + 1 < recordSource.size() && recordSource.at(i + 1) == quote))
                quote = QChar();
            else if (c == quote)
                out += c, ++i;
            out += c;
            ++i;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        // Outside quotes, each " * from " in any letter case becomes the four player columns:
        // "select * from tblContacts" gives "select FileName, PathName, SongName, Artist from
        // tblContacts". The spaces are part of the match, so "*from" is left alone.
        if (QStringView(recordSource).mid(i, from.size()).compare(from, Qt::CaseInsensitive) == 0) {
            out += columns;
            i += from.size();
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The data folder and the file name are joined with no separator added.
QString tempListPath() { return core::g().DataFolder + QLatin1String(PlayForm::TempListName); }

} // namespace player
