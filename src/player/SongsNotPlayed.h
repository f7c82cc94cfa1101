#pragma once
// The music files a play command found but could not hand to the player, named to the user so
// that no song goes missing without a word:
// - names that are not valid UTF-8 (written by an older system, or on a share mounted without a
//   UTF-8 character set), which no text path opens; the folder commands meet them;
// - paths holding a line break (CR or LF), which no line of the temporary play list holds.
// The box lists the first few of each (the bad bytes and the line breaks as escapes such as
// "\x0A"), relative to the chosen folder for the folder commands, as full paths otherwise.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform::shell {
class ShellFolder;
}

namespace player {

class SongsNotPlayed {
public:
    // `chosen`: the folder a folder command plays, ending in "/"; "" for songs of the catalogue.
    explicit SongsNotPlayed(QString chosen = {}) : chosen_(std::move(chosen)) {}

    // Notes the entries of a listed folder whose names are not valid UTF-8: the files `isMusic`
    // takes, and with `folders` the folders (the walk below leaves them out with all they hold).
    void noteUndecodable(const platform::shell::ShellFolder &folder, bool folders,
                         const std::function<bool(const QString &)> &isMusic);
    // Whether the path of a music file that is there can be a line of the play list; when it
    // cannot, it is noted.
    bool fits(const QString &path);

    // The paragraphs that name them; "" when none was left out.
    QString text() const;
    // `message` followed by those paragraphs, after an empty line.
    QString after(const QString &message) const;
    // Names them in a box of their own ("Songs not played") when any was left out.
    void show() const;

private:
    QString shown(const QString &path) const;

    QString chosen_;
    long undecodableFiles_ = 0;
    long undecodableFolders_ = 0;
    QStringList undecodableNames_;
    long lineBreaks_ = 0;
    QStringList lineBreakNames_;
};

} // namespace player
