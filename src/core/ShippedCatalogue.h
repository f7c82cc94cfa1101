#pragma once
// The empty catalogue that comes with the program (share/orvalis/OVdata-empty.mdb beside the
// program's folder, or in ../share for an installed program). It is a template: every new
// catalogue starts as a copy of it, and it is never opened as a user's catalogue itself, since
// the next build or update of the program replaces it with a fresh empty one.
#include <QString>
#include <optional>

namespace core {

class ShippedCatalogue {
public:
    // Where the template lies; the first place searched when it is in neither.
    static QString path();
    // Whether `file` is the template itself: the same directory entry, whatever the spelling of
    // the path (a link to the template is not the template).
    static bool is(const QString &file);

    // Makes `folder` when needed and copies the template into it as "OVdata.mdb", never over a
    // file of that name. Returns the new catalogue's path, or nullopt when no copy was made
    // (no template, the folder cannot be made or written, the disk is full, a file of that name
    // is there). Then `whyNot`, when given, gets the cause for a message ("the disk is full",
    // "the folder /home/ann/ cannot be written (Permission denied)"), or stays empty when there
    // is no template to copy or a file of that name is there.
    static std::optional<QString> copyInto(const QString &folder, QString *whyNot = nullptr);

    // Why the template is not opened, for a box: what it is, that its songs would be lost, and
    // either the data folder's catalogue `catalogue` that is opened in its place
    // (`opensInstead`) or that no copy of it could be made there.
    static QString refusalText(const QString &catalogue, bool opensInstead);
};

} // namespace core
