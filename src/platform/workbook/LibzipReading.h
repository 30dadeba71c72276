#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>
#include <zip.h>

// What every piece of the package code shares (why a package could not be read or written, a
// time as the zip format keeps it), and an archive read through libzip.
namespace workbook::package {

// Why a package could not be read or written.
struct Failure {
    QString why;
    bool tooLarge = false; // an entry expanded past the reader's limit
    QString damagedPart{}; // an entry whose data do not unpack to what its header says
};

// An open archive, released when it goes.
struct Zip {
    zip_t* z = nullptr;
    Zip() = default;
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip() {
        if (z)
            zip_discard(z);
    }
    // Opens path with libzip's flags; raises Failure with libzip's reason.
    void open(const QString& path, int flags);
    // Opens an archive held in memory (read-only; bytes must outlive it); raises Failure.
    void openBytes(std::string_view bytes, int flags);
    bool has(const std::string& name) const;
};

inline constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

QString zipError(zip_t* z);
// The bytes of an entry; raises Failure when it is missing or unreadable, or when it expands to
// more than limit bytes: its header's size is checked first, and reading stops at the limit
// whatever the header said.
std::string readEntry(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
// Unpacks an entry, keeping nothing, to see that it is whole. Raises Failure naming it as the
// damaged part when its data do not unpack to the size and CRC its header gives (a flipped bit,
// a cut, a header that lies), and tooLarge when it expands to more than limit bytes: reading
// stops there whatever the header said. Answers the bytes unpacked.
std::uint64_t checkEntry(zip_t* z, zip_uint64_t index, std::uint64_t limit = NoLimit);
// A time stamp as the zip format keeps it: a local time to the two seconds.
struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    // t as the local time it is; 1980-01-01 for a time before.
    static DosTime of(std::time_t t);
};

} // namespace workbook::package
