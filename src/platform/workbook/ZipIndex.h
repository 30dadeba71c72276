#pragma once

#include "platform/workbook/LibzipReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's own index of a plain package's central directory, and the archive that reads
// through it (or through libzip when the package is not plain).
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

// An archive held in memory (its bytes outlive it), read through its own Directory when it is a
// plain one, else through libzip, opened only then. Its entries are told by index, in the
// directory's order.
class Archive {
public:
    // Raises Failure, with libzip's reason, for what libzip cannot open either.
    explicit Archive(std::string_view file);

    // The directory read by hand, or null when the archive is read through libzip.
    const Directory* directory() const { return directory_ ? &*directory_ : nullptr; }
    // libzip's archive, or null when it is read through the directory.
    zip_t* zip() const { return zip_.z; }
    std::size_t count() const;
    // An entry's name as stored; raises Failure.
    std::string_view name(std::size_t index) const;
    bool has(const std::string& name) const;
    // The entry a name finds, as read() finds it: the first of two of one name (which only an
    // archive read through libzip holds).
    std::optional<std::size_t> find(const std::string& name) const;
    // Whether an entry is encrypted (or cannot be told), which the directory never holds.
    bool holdsEncrypted() const;
    // An entry's time stamp; now when it has none.
    DosTime stamp(std::size_t index) const;
    // The bytes of an entry, as readEntry reads them and with its reasons: a part is unpacked to
    // the size its header gives and checked against its CRC, and one that fails is unpacked
    // again, counting (never keeping) up to the limit, to tell why.
    std::string read(const std::string& name, std::uint64_t limit = NoLimit) const;

private:
    std::optional<Directory> directory_;
    Zip zip_;
};

} // namespace workbook::package
