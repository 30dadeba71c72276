#pragma once

#include <QString>
#include <exception>
#include <string>

// A trapped error as the program's handlers see it: a number and a description,
// the pair every error reporter writes to its log.
class AppError : public std::exception {
public:
    AppError(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()) {}

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// A failure that is no fault of the program but of what it was given (a damaged file, one it may
// not change): the handler runner shows its description in an error box instead of handing it
// to a reporter, and the program carries on.
class Refusal : public AppError {
public:
    using AppError::AppError;
};

// Numbers for errors the program raises itself (not from SQLite).
namespace ErrNo {
inline constexpr int Cancelled = 32755;      // a common dialog cancelled with its cancel error on
inline constexpr int FileIo = 75;            // path/file access error
inline constexpr int FileNotFound = 53;      // file not found
inline constexpr int BadRecordNumber = 3021; // no current record (past the end of a recordset)
inline constexpr int ItemNotFound = 3265;    // no field of that name
inline constexpr int NotSaved = 32756;       // a file not saved; the description names it and says why
inline constexpr int OutOfMemory = 7;        // std::bad_alloc trapped by a handler
inline constexpr int Internal = 51;          // any other std::exception trapped by a handler
} // namespace ErrNo
