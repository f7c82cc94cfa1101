#pragma once
// Putting a file under a new name without ever replacing another, and so that a kill, a crash
// or a power cut at any moment leaves under that name either nothing or the whole file. The
// editor's move of a song's file and the copies of music files to another folder both go
// through here.
//
// A copy is written under a hidden temporary name (".orvalis-copy-" and six characters) in the
// target's own folder, given the source's permission bits, synced to the disk, and only then
// linked onto its real name. What a kill leaves is that temporary file alone, which
// clearCutCopies() removes: the next copy of many files into any folder, or the next start,
// does so for every folder such a copy was writing into (CopiesUnderWay). Many files copied
// into a folder go in batches (Batch below), which sync once a batch rather than once a file.
#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <vector>

namespace core {

class NoReplaceFiles {
public:
    // rename(2) that refuses to replace any entry at `to`: the kernel's no-replace rename; on a
    // file system without that flag a hard link and then the old name removed (a link refuses
    // an existing target too); without hard links either (FAT) a look for an entry at `to` and
    // a plain rename. 0, or the errno of the failure (EEXIST when an entry is at `to`).
    static int rename(const QString &from, const QString &to);

    // Copies the file `from` to the new name `to` as described above. 0, or the errno of the
    // failure (EEXIST when an entry is at `to`); on failure nothing is left at `to` or under a
    // temporary name, and `from` is untouched.
    static int copy(const QString &from, const QString &to);

    // Copies of many files to new names that wait for the disk once a batch rather than once a
    // file. Each copy is written under its temporary name as copy() writes it, and the disk set
    // to writing it at once. When the batch is full, or at commit(), the copies are synced one
    // after another (the disk has most of their bytes by then, so the syncs wait little) and
    // only then named, in the order they were added, none replacing an entry that appeared
    // meanwhile. Each file is synced by itself rather than the whole file system at once: that
    // costs no more, reaches a FUSE file system's own program (which a file-system sync does
    // not), and leaves other programs' writes alone. A kill thus leaves at most one batch's
    // temporary files, and never a cut file under a real name. The first batch holds one file
    // and each next one up to twice as many as the one before, at most 64 files or 256 MB: the
    // first files have their names at once, and a kill costs at most about as much as was done
    // before it.
    class Batch {
    public:
        Batch() = default;
        // Removes the temporary files of copies not yet named.
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

        // Copies `from` to a temporary name beside `to`, to be named `to` at the batch's
        // commit. 0, or the errno of the failure: EEXIST when an entry is at `to` or a copy of the
        // batch waits for that very name. On failure nothing of this copy is left; the copies
        // waiting stay.
        int add(const QString &from, const QString &to);
        // The batch holds as much as it may: commit() it before the next add().
        bool full() const;
        // Copies waiting for their names.
        int waiting() const { return int(copies_.size()); }

        // What a commit did: how many copies got their names, and the first that failed, if
        // one did (a copy whose name an entry took meanwhile is not named and is no failure).
        struct Result {
            int named = 0;
            int error = 0;
            QString from, to;
        };
        // Syncs the waiting copies and names them in the order added, up to the first that
        // fails: that one and those after it are removed, as if never copied. The batch is then
        // empty, and the next may be larger.
        Result commit();

    private:
        struct Copy {
            QString from, to;
            QByteArray temporary; // empty once named
            int fd;               // open until synced
        };
        // Closes what is open and removes the temporary files of copies not named.
        void drop();

        std::vector<Copy> copies_;
        qint64 bytes_ = 0;
        int limit_ = 1;
    };

    // unlink(2): 0, or the errno of the failure.
    static int remove(const QString &path);

    // Removes the temporary files of copies into `folder` that were cut short; how many.
    static int clearCutCopies(const QString &folder);

    // Whether a name is one of those temporary files.
    static bool isCutCopyName(const QString &fileName);

    // The system calls the roads above make where a file system differs or fails. A test puts
    // its own in their place to meet what it cannot make here: a rename across file systems,
    // a file system without the no-replace flag or without hard links, a failing sync or
    // unlink, a copy stopped by a kill.
    struct SystemCalls {
        int (*renameat2)(int, const char *, int, const char *, unsigned);
        int (*link)(const char *, const char *);
        ssize_t (*copy_file_range)(int, off64_t *, int, off64_t *, size_t, unsigned);
        ssize_t (*write)(int, const void *, size_t);
        int (*fsync)(int);
        int (*unlink)(const char *);
    };
    static SystemCalls &calls();
    // The calls of the system itself.
    static SystemCalls systemCalls();
};

} // namespace core
