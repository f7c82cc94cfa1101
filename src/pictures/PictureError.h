#pragma once
// A failure of the bitmap or JPEG classes handed to the caller: the run-time error number and
// its text. 1 is a misuse of the encoder (a bad sampling factor, comment length or table),
// 6 "Overflow" a picture too large for the file format, 9 "Subscript out of range" a save
// without samples. File-system failures of a save are core::FileError.
#include "platform/NumberedError.h"

namespace pictures {

class PictureError : public platform::NumberedError {
public:
    static constexpr int Misuse = 1;
    static constexpr int Overflow = 6;
    static constexpr int SubscriptOutOfRange = 9;

    using NumberedError::NumberedError;
};

} // namespace pictures
