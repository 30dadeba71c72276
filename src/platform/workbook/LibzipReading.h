#pragma once

#include "platform/workbook/Package.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <zip.h>

// An archive read through libzip.
namespace workbook::package {

class XmlCheck;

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

QString zipError(zip_t* z);
// The bytes of an entry; raises Failure when it is missing or unreadable, or when it expands to
// more than limit bytes: its header's size is checked first, and reading stops at the limit
// whatever the header said.
std::string readEntry(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
// Unpacks an entry, keeping nothing, to see that it is whole. Raises Failure naming it as the
// damaged part when its data do not unpack to the size and CRC its header gives (a flipped bit,
// a cut, a header that lies), and tooLarge when it expands to more than limit bytes: reading
// stops there whatever the header said. Answers the bytes unpacked. With xml, what it unpacks
// to is given to it as well, all of it once it is whole.
std::uint64_t checkEntry(zip_t* z, zip_uint64_t index, std::uint64_t limit = NoLimit,
                         XmlCheck* xml = nullptr);

} // namespace workbook::package
