/*
 * Builds a small FAT file system for tests: the constructor creates an image file of the given
 * size in the folder, formats it with mkfs.vfat and mounts it with fusefat on the "fat" folder
 * beside it. It then checks that a mount really appeared. The outcome is kept in mounted_, and
 * whyNot_ holds the reason when any step fails. The destructor unmounts with fusermount only when
 * the mount succeeded, retrying while the mount stays busy.
 */
#include "common/FatMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

namespace testenv {
namespace {

const QStringList toolFolders{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                              QStringLiteral("/bin")};

// PATH comes first, then the fixed system folders above, since those may be missing from an
// ordinary user's PATH; an empty result means the tool was not found.
QString findTool(const QString &name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? QStandardPaths::findExecutable(name, toolFolders) : onPath;
}

// Runs a tool to its end; on failure says what it printed.
bool run(const QString &program, const QStringList &args, QString *why) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits at most 30 seconds; a timeout, a crash or a nonzero exit code all count as failure,
    // and the message joins the merged output with QProcess's error string.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = QFileInfo(program).fileName() + QStringLiteral(" failed: ") +
                   QString::fromLocal8Bit(p.readAll()).trimmed() + p.errorString();
        return false;
    }
    return true;
}

// A mount point lies on another device than the folder that holds it.
bool isMountPoint(const QString &path) {
    struct stat at {
    }, above{};
    // A failing stat on either path counts as not mounted, so a folder that is missing or
    // unreadable is never taken for a mount point.
    return ::stat(QFile::encodeName(path).constData(), &at) == 0 &&
           ::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &above) == 0 &&
           at.st_dev != above.st_dev;
}

} // namespace

FatMount::FatMount(const QString &folder, qint64 bytes) : mountPoint_(folder + QStringLiteral("/fat")) {
    mounted_ = mount(folder + QStringLiteral("/fat.img"), bytes);
}

bool FatMount::mount(const QString &image, qint64 bytes) {
    const QString mkfs = findTool(QStringLiteral("mkfs.vfat")), fusefat = findTool(QStringLiteral("fusefat"));
    if (mkfs.isEmpty() || fusefat.isEmpty()) {
        whyNot_ = QStringLiteral("mkfs.vfat (dosfstools) or fusefat (fusefat) is not installed");
        return false;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")) || !QFileInfo(QStringLiteral("/dev/fuse")).isWritable()) {
        whyNot_ = QStringLiteral("this user may not use FUSE (/dev/fuse)");
        return false;
    }
    QFile img(image);
    // A newly opened image file is empty, and resize extends it to the requested size before mkfs
    // formats it; the file is closed first so the tools see it complete.
    if (!QDir().mkpath(mountPoint_) || !img.open(QIODevice::WriteOnly) || !img.resize(bytes)) {
        whyNot_ = QStringLiteral("cannot make ") + image;
        return false;
    }
    img.close();
    if (!run(mkfs, {image}, &whyNot_) ||
        !run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+,use_ino"), image, mountPoint_}, &whyNot_))
        return false;
    // A zero exit code from fusefat is not taken as proof; comparing the devices of the folder and
    // its parent confirms that a file system is really mounted there.
    if (!isMountPoint(mountPoint_)) {
        whyNot_ = QStringLiteral("fusefat returned but nothing is mounted on ") + mountPoint_;
        return false;
    }
    return true;
}

FatMount::~FatMount() {
    if (!mounted_)
        return;
    // A file the test still holds open keeps the mount busy for a moment after it is closed.
    const QString fusermount = findTool(QStringLiteral("fusermount"));
    // At most 50 tries, with a 100 ms pause after each failed unmount, so about five seconds in
    // all; the loop ends as soon as the folder is no longer a mount point.
    for (int attempt = 0; attempt < 50 && isMountPoint(mountPoint_); ++attempt) {
        if (!run(fusermount, {QStringLiteral("-u"), mountPoint_}, nullptr))
            QThread::msleep(100);
    }
}

} // namespace testenv
