#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <limits>

// What every piece of the package code shares: why a package could not be read or written, a
// time as the zip format keeps it, and the limit that is none.
namespace workbook::package {

// Why a package could not be read or written.
struct Failure {
    QString why;
    bool tooLarge = false; // an entry expanded past the reader's limit
    QString damagedPart{}; // an entry whose data do not unpack to what its header says
    // An XML entry that is not well-formed XML (why names it and says what is wrong), or whose
    // check would take far more than any workbook's part (why names it).
    enum class Xml : std::uint8_t { Sound, NotWellFormed, TooCostly } xml = Xml::Sound;
};

inline constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

// A part that expands past limit bytes (or would, by what its header says).
Failure expandsTooFar(const QString& part, std::uint64_t limit);

// A part that is there but does not read: damaged, with the reader's reason when it gives one.
Failure unreadable(const QString& part, const QString& why = {});

// A time stamp as the zip format keeps it: a local time to the two seconds.
struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    // t as the local time it is; 1980-01-01 for a time before.
    static DosTime of(std::time_t t);
};

} // namespace workbook::package
