#include "player/SongsNotPlayed.h"

#include "import/MusicImport.h"
#include "platform/shell/ShellFolder.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "player/PlayListFile.h"

namespace player {

namespace ui = platform::ui;

QString SongsNotPlayed::shown(const QString &path) const {
    return path.startsWith(chosen_) ? path.mid(chosen_.size()) : path;
}

void SongsNotPlayed::noteUndecodable(const platform::shell::ShellFolder &folder, bool folders,
                                     const std::function<bool(const QString &)> &isMusic) {
    const QString within = shown(folder.path());
    for (const platform::shell::UndecodableEntry &entry : folder.undecodable()) {
        // The bad bytes as replacement characters: the extension is still there to judge.
        if (entry.isFolder ? !folders : !isMusic(QString::fromUtf8(entry.name)))
            continue;
        ++(entry.isFolder ? undecodableFolders_ : undecodableFiles_);
        if (undecodableNames_.size() < import::undecodableNamesShown)
            undecodableNames_ << within + import::escapedName(entry.name) +
                                     (entry.isFolder ? QStringLiteral("/") : QString());
    }
}

bool SongsNotPlayed::fits(const QString &path) {
    if (PlayListFile::fits(path))
        return true;
    ++lineBreaks_;
    if (lineBreakNames_.size() < import::undecodableNamesShown)
        lineBreakNames_ << import::escapedName(shown(path).toUtf8());
    return false;
}

QString SongsNotPlayed::text() const {
    QStringList paragraphs;
    if (const QString undecodable =
            import::undecodableText(undecodableFiles_, undecodableFolders_, undecodableNames_, import::NotDone::Played);
        !undecodable.isEmpty())
        paragraphs << undecodable;
    if (lineBreaks_ > 0)
        paragraphs << QStringLiteral("Not played because their paths hold a line break, which a play list cannot "
                                     "hold (rename them to play them): ") +
                          QString::number(lineBreaks_) +
                          (lineBreaks_ == 1 ? QStringLiteral(" music file") : QStringLiteral(" music files")) +
                          import::listedNames(lineBreakNames_, lineBreaks_);
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

QString SongsNotPlayed::after(const QString &message) const {
    const QString paragraphs = text();
    return paragraphs.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + paragraphs;
}

void SongsNotPlayed::show() const {
    const QString paragraphs = text();
    if (paragraphs.isEmpty())
        return;
    ui::setMousePointer(ui::MousePointer::Default);
    ui::msgBox(paragraphs, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Songs not played"));
}

} // namespace player
