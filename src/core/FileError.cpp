/*
 * Tells whether a file system has too little free space for a file of a given size.
 */
#include "core/FileError.h"

#include <QFile>

#include <sys/statvfs.h>

namespace core {

bool hasNoRoomFor(const QString &folder, qint64 bytes) {
    struct statvfs vfs {};
    // If statvfs fails or reports a zero block size, the answer is "not short of room".
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0 || vfs.f_frsize == 0)
        return false;
    // A file takes whole blocks.
    const qint64 block = qint64(vfs.f_frsize);
    // Rounded up to whole blocks: with 4096-byte blocks, 5000 bytes need 8192.
    const qint64 needed = (bytes + block - 1) / block * block;
    // f_bavail counts only the blocks free to unprivileged users.
    return qint64(vfs.f_bavail) * block < needed;
}

} // namespace core
