#pragma once
// The folders that copies of many music files are writing into, noted in the per-user settings
// store so that what a killed copy left in one is removed at the next copy into any folder, or at
// the next start, and not only by a later copy into that very folder. A kill leaves the hidden
// temporary files of one batch (NoReplaceFiles::Batch: up to 256 MB, on a memory stick as often
// as not), which the user cannot see and would never remove.
//
// A copy notes its folder before its first file (begin) and drops the note once its last file
// has its name, or once an error ended it and its batch removed what it had not named (end). A
// note left behind means the program ended in between: clearLeftovers() removes the cut copies
// of each noted folder that is there and drops its note; a folder that is not there now (a
// stick not plugged in) keeps its note for a later time. The notes are the folders' paths, each
// as its bytes percent-encoded, separated by blanks, under the key "Folders" of the section
// "Copies". A store that cannot be written costs only this clearing: the copy goes on.
#include <QString>
#include <QStringList>

namespace core {

class CopiesUnderWay {
public:
    // Clears what earlier copies left in every noted folder and in `folder`, then notes `folder`.
    static void begin(const QString &folder);
    // Drops the note of `folder`.
    static void end(const QString &folder);
    // Removes the cut copies of every noted folder that is there and drops its note.
    static void clearLeftovers();
    // The folders noted, in the order noted.
    static QStringList noted();
};

// Notes a folder for its lifetime: begin() when made, end() when it goes.
class CopyUnderWay {
public:
    explicit CopyUnderWay(QString folder) : folder_(std::move(folder)) { CopiesUnderWay::begin(folder_); }
    ~CopyUnderWay() { CopiesUnderWay::end(folder_); }
    CopyUnderWay(const CopyUnderWay &) = delete;
    CopyUnderWay &operator=(const CopyUnderWay &) = delete;

private:
    QString folder_;
};

} // namespace core
