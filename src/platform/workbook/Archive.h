#pragma once

#include "platform/workbook/LibzipReading.h"
#include "platform/workbook/Package.h"
#include "platform/workbook/ZipIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <zip.h>

// A package held in memory as every piece of the package code reads it: through the program's
// own index of its directory (ZipIndex.h) when it is a plain one, else through libzip.
namespace workbook::package {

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
