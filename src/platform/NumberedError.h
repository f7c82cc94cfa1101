#pragma once
// The base of the program's own error types: an error number and its text, as the error boxes
// show them. Each layer derives its type (the database's DbError, the file system's FileError,
// the picture classes' PictureError), so that a caller catches exactly the failures it handles.
#include <QString>
#include <stdexcept>

namespace platform {

class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const noexcept { return number_; }
    const QString &description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

} // namespace platform
