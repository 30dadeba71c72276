#pragma once

#include "platform/workbook/Package.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's own index of a plain package's central directory (Archive.h reads through it).
namespace workbook::package {

// An entry as a plain archive's central directory gives it.
struct DirectoryEntry {
    std::string_view name; // as stored, in the file
    std::uint16_t madeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0; // stored or deflated
    DosTime stamp;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint32_t attributes = 0; // external
    std::string_view packed;      // its packed bytes, in the file
};

// The central directory of an archive held in memory, read by hand: libzip converts each entry's
// time as it opens an archive, and the system's conversion asks again for the time zone each
// time, which makes opening a package of hundreds of parts cost more than reading them.
class Directory {
public:
    // The directory of file, or nothing when it is not a plain archive: only one of the classic
    // format whose every field is within the file and agrees with the rest is read here. No
    // zip64 record or field, no part encrypted or packed by a method other than deflate (or
    // stored as it is), names unique and taken as stored (printable ASCII, or UTF-8 where the
    // entry says so), every local header where the directory says and agreeing with it on the
    // name, method, sizes and CRC, every part's packed bytes before the directory, and no
    // second end record where libzip might choose between them. Anything else is read through
    // libzip.
    static std::optional<Directory> read(std::string_view file);
    std::size_t size() const { return entries_.size(); }
    const DirectoryEntry& operator[](std::size_t i) const { return entries_[i]; }
    // The index of the entry named exactly name.
    std::optional<std::size_t> find(std::string_view name) const;

private:
    std::vector<DirectoryEntry> entries_;
    std::vector<std::uint32_t> byName_; // entry indexes in the order of their names
};

} // namespace workbook::package
