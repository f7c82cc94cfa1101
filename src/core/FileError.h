#pragma once
// A file-system failure handed back to the caller's own error handling, with the run-time
// error number the program's messages show (53 file not found, 61 disk full, 70 permission
// denied, 75 path/file access error).
#include "platform/NumberedError.h"

#include <QString>
#include <cerrno>

namespace core {

inline constexpr int DiskFullError = 61;

// Whether a failed write's error number means that the disk has no room for it: no space
// left, the user's quota used up, or a file that may grow no further.
inline bool isDiskFull(int errnum) { return errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG; }

// Whether the disk holding `folder` has less room left for this user than a file of `bytes`
// takes. A failed write is checked this way too, since not every file system says that its disk
// is full (a FAT stick through FUSE says "Operation not permitted").
bool hasNoRoomFor(const QString &folder, qint64 bytes);

class FileError : public platform::NumberedError {
public:
    using NumberedError::NumberedError;
};

} // namespace core
