#include "import/MusicImport.h"

#include "core/AppState.h"
#include "core/EventYield.h"
#include "core/ProgressWindow.h"
#include "core/mCommon.h"
#include "core/mRecursiveDir.h"
#include "import/ImportHost.h"
#include "import/ImportWrites.h"
#include "import/ScanDriveForm.h"
#include "import/ScanFolderForm.h"
#include "import/SongFields.h"
#include "import/TagReadAhead.h"
#include "platform/db/Database.h"
#include "platform/shell/ShellFolder.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

#include <optional>
#include <sys/stat.h>
#include <utility>

namespace import {

namespace db = platform::db;
namespace shell = platform::shell;
namespace ui = platform::ui;

// ============================================================================ the import

namespace {

// Count labels change only when their text does: the import writes them for many items in a row.
void setCount(QLabel *label, long count) {
    const QString text = QString::number(count);
    if (label && label->text() != text)
        label->setText(text);
}

// Files a plain directory listing shows: neither hidden nor folders, and, as for the folder's
// items, regular files only (Qt lists a link to a device or a pipe as a file).
long countPlainFiles(const QString &folder) {
    long n = 0;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isFile())
            ++n;
    }
    return n;
}

// What a file in the listed folder is now: gone or no regular file (a folder, a device, a pipe,
// also behind a link), or a file of some size.
struct FileNow {
    bool file = false;
    qint64 size = 0;
};

FileNow fileNow(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true, qint64(st.st_size)};
}

// A music file of a listed folder that the catalogue does not hold yet.
struct NewFile {
    QString folder; // ending in "/"
    QString fileName;
    QString extension; // lower case, with its dot
    qint64 bytes = 0;
};

// What reading the tags of a new file needs.
TagSource tagSource(const shell::ShellFolder &listing, const shell::ShellItem &item, const NewFile &file) {
    return {item.path(), file.folder + file.fileName, file.fileName, file.extension, listing.winMajorVersion()};
}

// Read fields: a new record's values in the order they are set, where the file lies and what it
// is, then its tag fields (the k-th item's, read ahead or here). Damaged tags leave the record
// with the values of the file alone.
SongValues readFields(const shell::ShellFolder &listing, const shell::ShellItem &item, const NewFile &file,
                      TagReadAhead &ahead, int k) {
    // PathName and FileName whole: a cut path names no file, and the next import's seek would
    // not find the record and add the file again.
    SongValues values{{QStringLiteral("PathName"), file.folder},
                      {QStringLiteral("FileName"), file.fileName},
                      {QStringLiteral("FileType"), file.extension.mid(1).toUpper()},
                      {QStringLiteral("FileSize"), firstChars(listing.getDetailsOf(item, 1), 20)},
                      {QStringLiteral("FileSizeNum"), double(file.bytes) / 1048576.0}};
    values += ahead.take(k, tagSource(listing, item, file));
    return values;
}

// A write waiting for another program's lock keeps Cancel answering, and gives up at Cancel or
// after the import's wait; the catalogue's own wait comes back when the import ends.
class LockWait {
public:
    LockWait(db::Database *database, const std::function<void()> &yield, int waitMs) {
        if (!database)
            return;
        guarded([&] {
            database->setLockWait([yield, waitMs](int waitedMs) {
                yield();
                return !core::g().CancelScan && waitedMs < waitMs;
            });
            db_ = database;
        });
    }
    ~LockWait() {
        if (db_)
            guarded([this] { db_->setLockWait({}); });
    }
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;

private:
    db::Database *db_ = nullptr;
};

// One run of the import, in named steps: walk the folder tree, then for each folder filter its
// items, read the fields of each new music file and store the folder whole in a transaction; a
// catalogue that refuses writes stops the walk, and the end reports what was done.
class ImportRun {
public:
    ImportRun(ImportHost &host, std::function<void()> yield, bool hideExtensions, int lockWaitMs, int commitEveryMs,
              QString folder, const QString &fileName, bool driveMode)
        : s_(core::g()), host_(host), yield_(std::move(yield)), hideExtensions_(hideExtensions),
          commitEveryMs_(commitEveryMs), folder_(std::move(folder)), fileName_(fileName), oneFile_(!fileName.isEmpty()),
          driveMode_(driveMode), start_(secondsSinceMidnight(QTime::currentTime())), songs_(openSongs()),
          lockWait_(s_.Db.get(), yield_, lockWaitMs) {
        mCommon::AddBackslash(folder_);
    }

    ImportResult run() {
        showScanWindow();
        if (!walk())
            return cancelEnding();
        for (int i = 1; i <= int(folders_.size()) && !refused_; ++i)
            if (!storeFolder(i))
                return cancelEnding(); // what was stored before the cancel is committed
        if (batch_)                    // the last folders were passed over
            settle(commitBatch({}, int(folders_.size())));
        return report();
    }

private:
    // How one item or one folder ended.
    enum class End { Passed, Stored, Cancelled, Refused };
    // How the pass over one folder ended and, after a refusal, the records it rolled back (those
    // of every folder of the batch), how many new files are not stored and the first item (folder
    // index from 0, item) not looked at.
    struct FolderEnd {
        End end = End::Stored;
        long added = 0;
        long notStored = 0;
        int fromFolder = 0;
        int fromItem = 0;
    };

    // The catalogue's songs by PathFile (without an index when the catalogue lacks it); none
    // when it cannot be opened (the scan still runs and reports 0).
    static std::unique_ptr<db::Recordset> openSongs() {
        auto &s = core::g();
        try {
            if (s.Db) {
                auto songs = s.Db->openRecordset(QStringLiteral("tblContacts"), db::RecordsetType::Table);
                try {
                    songs->setIndex(QStringLiteral("PathFile"));
                } catch (const db::DbError &e) {
                    if (e.number() != db::err::NotAnIndex)
                        throw;
                }
                return songs;
            }
        } catch (...) {
        }
        return nullptr;
    }

    void showScanWindow() {
        if (driveMode_) {
            driveForm_ = ui::form<ScanDriveForm>();
            driveForm_->setProgressWidth(100);
        }
        s_.LastCopyFolder = folder_;
        if (!driveMode_) {
            folderForm_ = ui::form<ScanFolderForm>();
            progress_.emplace(folderForm_.data(), host_.window(), QStringLiteral("Add a Folder of Music Files"),
                              QStringLiteral("Scanning in progress...\nPlease wait..."));
        }
        guarded([&] { host_.setWindowVisible(false); });
    }

    // The scan window's two counts: songs found and files read.
    QLabel *addedCount() const {
        return driveMode_ ? (driveForm_ ? driveForm_->lblRecsAdded : nullptr)
                          : (folderForm_ ? folderForm_->lblRecsAdded : nullptr);
    }
    QLabel *readCount() const {
        return driveMode_ ? (driveForm_ ? driveForm_->lblRecsRead : nullptr)
                          : (folderForm_ ? folderForm_->lblRecsRead : nullptr);
    }

    // Walk: the folder list, breadth first (a volume without leaving its file system), and the
    // items plain listings show. False when the user cancelled meanwhile.
    bool walk() {
        if (driveForm_)
            driveForm_->lblRecsAddedLabel->setText(QStringLiteral("Gathering data..."));
        // A walk that fails part of the way imports the folders it listed.
        guarded([&] {
            mRecursiveDir::GetAllSubFolders(
                folder_, folders_, driveMode_ ? mRecursiveDir::Reach::OneVolume : mRecursiveDir::Reach::FollowLinks);
        });
        if (driveForm_)
            driveForm_->lblRecsAddedLabel->setText(QString());
        QCoreApplication::processEvents();
        if (s_.CancelScan)
            return false;
        // Expected items: every file, and every folder but the first as an item of its parent.
        if (!driveMode_) {
            for (const QString &f : folders_)
                r_.expected += countPlainFiles(f);
            r_.expected += folders_.size() - 1;
        }
        if (driveForm_) {
            driveForm_->lblRecsReadLabel->setText(QStringLiteral("Files read:"));
            driveForm_->lblRecsAddedLabel->setText(QStringLiteral("Songs found:"));
        } else if (folderForm_) {
            folderForm_->lblRecsReadLabel->setText(QStringLiteral("Files read:"));
            folderForm_->lblRecsAddedLabel->setText(QStringLiteral("Songs found:"));
        }
        return true;
    }

    // Store a folder (the i-th of the list, from 1): false when the user cancelled in it.
    bool storeFolder(int i) {
        if (driveMode_) {
            const int count = int(folders_.size());
            if (driveForm_ && i % 10 == 0 && driveForm_->progressWidth() < ScanDriveForm::FrameWidth)
                driveForm_->setProgressWidth(int(double(i) / count * ScanDriveForm::BarFullWidth));
            yield_();
        }
        Opened opened = next_ && next_->folder == i ? std::move(*next_) : open(i);
        next_.reset();
        if (!opened.listing)
            opened = open(i); // listed again when it failed ahead of its turn
        if (!opened.listing)
            return true; // a folder that vanished or cannot be read is passed over
        noteUndecodable(*opened.listing, i);
        const FolderEnd end = writeFolder(*opened.listing, i, *opened.ahead);
        settle(end);
        return end.end != End::Cancelled;
    }

    // After a refusal the batch is rolled back: its records, the refused file and every new file
    // not reached yet are not stored.
    void settle(const FolderEnd &end) {
        if (end.end != End::Refused)
            return;
        r_.added -= end.added;
        r_.notAdded = end.notStored +
                      notCatalogued(*songs_, folders_, end.fromFolder, end.fromItem, fileName_, s_.WinMajorVersion);
    }

    // The music files and folders of the i-th folder that were passed over because their names
    // are not valid UTF-8; in one-file mode only the file asked for.
    void noteUndecodable(const shell::ShellFolder &listing, int i) {
        const QString within = folders_.at(i - 1).mid(folder_.size());
        for (const shell::UndecodableEntry &entry : listing.undecodable()) {
            const QString name = QString::fromUtf8(entry.name); // the bad bytes as replacement characters
            if (oneFile_ ? i != 1 || entry.isFolder || name != fileName_
                         : !entry.isFolder && acceptedExtension(name).isEmpty())
                continue;
            ++(entry.isFolder ? r_.undecodableFolders : r_.undecodableFiles);
            if (r_.undecodableNames.size() < undecodableNamesShown)
                r_.undecodableNames << within + escapedName(entry.name) +
                                           (entry.isFolder ? QStringLiteral("/") : QString());
        }
    }

    // The folder's new files join the transaction of the folders stored since the last commit, the
    // batch, begun with the first new file (folders with nothing new write nothing). A commit
    // writes every page the batch changed in each of the song indexes, so the batch is committed
    // at a folder's end only once it is commitEveryMs_ old, and at the last folder and at a
    // cancel, which keeps the folders stored before it: each folder is stored whole or not at
    // all, and a kill loses the batch at most. A refusal or a failing commit rolls the batch back.
    FolderEnd writeFolder(const shell::ShellFolder &listing, int i, TagReadAhead &ahead) {
        FolderEnd f;
        for (int k = 0; k < listing.count(); ++k) {
            if (s_.CancelScan) {
                f.end = End::Cancelled;
                break;
            }
            const End item = takeItem(listing, k, i, ahead);
            if (item == End::Cancelled)
                f.end = End::Cancelled;
            if (item == End::Refused)
                f = {End::Refused, 0, 1, i - 1, k + 1};
            if (f.end != End::Stored)
                break;
        }
        if (f.end == End::Refused) {
            f.added = std::exchange(batchAdded_, 0);
            f.notStored += f.added;
            batch_.reset();
            return f;
        }
        if (!batch_ || (f.end == End::Stored && i < int(folders_.size()) && batchAge_.elapsed() < commitEveryMs_))
            return f;
        return commitBatch(f, i);
    }

    // Commits the batch after the i-th folder; a commit that fails rolls it back.
    FolderEnd commitBatch(FolderEnd f, int i) {
        const long added = std::exchange(batchAdded_, 0);
        try {
            batch_->commit();
            batch_.reset();
        } catch (...) {
            const auto refusal = refusalInFlight();
            batch_.reset();
            if (refusal && !s_.CancelScan) {
                refused_ = refusal;
                return {End::Refused, added, added, i, 0};
            }
            r_.added -= added; // not stored after all
        }
        return f;
    }

    // One folder item (the k-th): progress, filter, and for a new music file read fields and
    // store. The folder's first new file starts reading the tags of the new files after it.
    End takeItem(const shell::ShellFolder &listing, int k, int i, TagReadAhead &ahead) {
        const shell::ShellItem &item = listing.item(k);
        std::optional<NewFile> file;
        try {
            showItemProgress();
            file = filter(listing, item, folders_.at(i - 1), i);
        } catch (...) {
            passOver();
            return End::Passed;
        }
        if (!file)
            return End::Passed;
        if (!oneFile_)
            readAhead(listing, k, i, ahead);
        try {
            if (!batch_) {
                batch_.emplace(*s_.Db);
                batchAge_.start();
            }
            if (!addSong(*songs_, readFields(listing, item, *file, ahead, k), clock_))
                return End::Passed;
            ++r_.added;
            ++batchAdded_;
            return End::Stored;
        } catch (...) {
            const auto refusal = refusalInFlight();
            if (!refusal) {
                passOver();
                return End::Passed;
            }
            if (s_.CancelScan)
                return End::Cancelled; // the user cancelled while the write waited
            refused_ = refusal;
            return End::Refused;
        }
    }

    // The error road of an item: it is passed over, the scan goes on with the next.
    void passOver() {
        if (songs_)
            cancelEdit(*songs_);
    }

    // The progress shown before each item: the counts every 10 items, with a yield, and the bar.
    void showItemProgress() {
        if (r_.added % 10 == 0) {
            setCount(addedCount(), r_.added);
            yield_();
        }
        ++r_.read;
        if (!driveMode_ && folderForm_ && r_.expected > 0 && folderForm_->label1Width() < ScanFolderForm::FrameWidth)
            folderForm_->setLabel1Width(int(double(r_.read) / r_.expected * ScanFolderForm::BarFullWidth));
        if (r_.read % 10 == 0) {
            setCount(readCount(), r_.read);
            yield_();
        }
    }

    // Filter: the new music file an item stands for; nullopt for a folder, another kind of file,
    // a file other than the one asked for, one gone since the listing, or one catalogued already
    // (counted as present).
    std::optional<NewFile> filter(const shell::ShellFolder &listing, const shell::ShellItem &item,
                                  const QString &folder, int i) {
        std::optional<NewFile> music = musicFile(listing, item, folder);
        if (!music)
            return std::nullopt;
        NewFile &file = *music;
        if (oneFile_) {
            if (folderForm_)
                folderForm_->setWindowTitle(QStringLiteral("Add One Music File"));
            if (i != 1 || file.fileName != fileName_)
                return std::nullopt;
        }
        // The file may have gone since the folder was listed.
        const FileNow now = fileNow(folder + file.fileName);
        if (!now.file || !songs_)
            return std::nullopt;
        file.bytes = now.size;
        if (catalogued(*songs_, folder, file.fileName)) {
            ++r_.present;
            return std::nullopt;
        }
        return music;
    }

    // A folder listed, with the reading of its tags ahead (which waits for its reads when it goes).
    struct Opened {
        int folder = 0;
        std::unique_ptr<shell::ShellFolder> listing;
        std::unique_ptr<TagReadAhead> ahead;
    };

    // Opens the i-th folder of the list (from 1); no listing when it cannot be read. The one file
    // asked for is listed even when it is hidden: the user chose it, and leaving it out would
    // end the import with nothing added and no reason given.
    Opened open(int i) {
        Opened o{i, nullptr, std::make_unique<TagReadAhead>(pool_)};
        guarded([&] {
            o.listing = shell::ShellFolder::nameSpace(folders_.at(i - 1), s_.WinMajorVersion,
                                                      oneFile_ && i == 1 ? fileName_ : QString());
        });
        return o;
    }

    // At a new file (the k-th item of the i-th folder): the first of the folder starts reading
    // the tags of the music files after it, and opens the next folder of the list, whose tags
    // are read while this one is stored (a folder with new files is mostly followed by more).
    void readAhead(const shell::ShellFolder &listing, int k, int i, TagReadAhead &ahead) {
        if (!ahead.started())
            ahead.start(musicFilesFrom(listing, k + 1, folders_.at(i - 1)));
        if (i >= int(folders_.size()) || (next_ && next_->folder == i + 1))
            return;
        next_ = open(i + 1);
        if (next_->listing)
            next_->ahead->start(musicFilesFrom(*next_->listing, 0, folders_.at(i)));
    }

    // The music file an item stands for, by its name (or type text); nullopt for a folder or
    // another kind of file. Folders are passed over (the attributes column shows "D" for
    // exactly these).
    std::optional<NewFile> musicFile(const shell::ShellFolder &listing, const shell::ShellItem &item,
                                     const QString &folder) const {
        if (item.isFolder())
            return std::nullopt;
        const QString name = item.name();
        NewFile file{folder, name, acceptedExtension(name)};
        if (hideExtensions_) {
            file.extension = extensionFromTypeText(listing.getDetailsOf(item, 2), folder, name);
            file.fileName = name + file.extension;
        }
        if (file.extension.isEmpty())
            return std::nullopt;
        return file;
    }

    // The music files from the k-th item on, to read their tags ahead. Only a guess at what
    // filter() will find: a folder that holds one new file is most likely new as a whole, and a
    // catalogued file read here costs a worker's read, not the catalogue a second seek. The
    // import passes those quicker than the workers read, and stops their reads at the folder's end.
    std::vector<std::pair<int, TagSource>> musicFilesFrom(const shell::ShellFolder &listing, int from,
                                                          const QString &folder) const {
        std::vector<std::pair<int, TagSource>> files;
        for (int k = from; k < listing.count(); ++k) {
            guarded([&] {
                const shell::ShellItem &item = listing.item(k);
                if (const std::optional<NewFile> file = musicFile(listing, item, folder))
                    files.emplace_back(k, tagSource(listing, item, *file));
            });
        }
        return files;
    }

    // Both endings show the main window again with all songs, and stop the clock.
    void showMainWindow() {
        guarded([&] { host_.setWindowVisible(true); });
        guarded([&] { host_.showAllSongs(); });
    }
    void stopClock() { r_.elapsedSeconds = elapsedSeconds(start_, secondsSinceMidnight(QTime::currentTime())); }

    ImportResult cancelEnding() {
        ui::setMousePointer(ui::MousePointer::Default);
        if (driveForm_)
            ui::unloadForm(driveForm_.data());
        progress_.reset();
        s_.CancelScan = false;
        showMainWindow();
        r_.cancelled = true;
        stopClock();
        return r_;
    }

    // Refuse and report: the end of the walk; the "Done" box, or what the refusal left out.
    ImportResult report() {
        s_.CancelScan = false;
        QCoreApplication::processEvents();
        if (driveMode_) {
            if (driveForm_)
                driveForm_->cmdExit->setText(QStringLiteral("Exit"));
        } else {
            progress_.reset();
            s_.CancelScan = false;
        }
        showMainWindow();
        ui::setMousePointer(ui::MousePointer::Default);
        stopClock();
        if (refused_) {
            r_.refusal = refusedText(r_.notAdded, s_.DatabasePath, refusalReason(*refused_), r_.added, r_.present);
            guarded([&] { ui::msgBox(r_.refusal, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Error")); });
        } else {
            guarded([&] {
                ui::msgBox(doneText(r_.added, r_.present, r_.elapsedSeconds,
                                    undecodableText(r_.undecodableFiles, r_.undecodableFolders, r_.undecodableNames)),
                           ui::Buttons::OK, ui::Icon::None, QStringLiteral("Done"));
            });
        }
        songs_.reset();
        guarded([&] { host_.showCurrentArtistButton(); });
        return r_;
    }

    core::AppState &s_;
    ImportHost &host_;
    const std::function<void()> yield_;
    const bool hideExtensions_;
    const int commitEveryMs_;
    QString folder_;
    const QString fileName_;
    const bool oneFile_;
    const bool driveMode_;
    const int start_;
    std::unique_ptr<db::Recordset> songs_;
    LockWait lockWait_;
    QPointer<ScanDriveForm> driveForm_;
    QPointer<ScanFolderForm> folderForm_;
    std::optional<core::ProgressWindow> progress_; // shows folderForm_ (not in volume mode)
    QStringList folders_;
    SecondClock clock_;
    QThreadPool pool_;                     // reads tags ahead, one thread per core
    std::optional<Opened> next_;           // the next folder, opened ahead
    std::optional<db::DbError> refused_;   // the catalogue refused every write: the import stopped
    std::optional<db::Transaction> batch_; // the folders stored since the last commit
    long batchAdded_ = 0;                  // their records
    QElapsedTimer batchAge_;
    ImportResult r_;
};

} // namespace

MusicImport::MusicImport(ImportHost &host) : host_(host), yield_(&core::yieldForInput) {}

ImportResult MusicImport::run(QString Folder, const QString &FileName, bool driveMode) {
    return ImportRun(host_, yield_, hideExtensions_, lockWaitMs_, commitEveryMs_, std::move(Folder), FileName,
                     driveMode)
        .run();
}

ImportResult LoadMusicFiles(ImportHost &host, const QString &Folder, const QString &FileName, bool driveMode) {
    return MusicImport(host).run(Folder, FileName, driveMode);
}

} // namespace import
