#include "platform/workbook/ZipIndex.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace workbook::package {

namespace {

std::uint16_t le16at(std::string_view s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | (std::uint8_t(s[at + 1]) << 8));
}

std::uint32_t le32at(std::string_view s, std::size_t at) {
    return std::uint32_t(le16at(s, at)) | (std::uint32_t(le16at(s, at + 2)) << 16);
}

} // namespace

namespace {

constexpr std::size_t EndSize = 22;      // the end record, without its comment
constexpr std::size_t Zip64Locator = 20; // the zip64 end record's locator, just before it
constexpr std::size_t CentralSize = 46;  // a directory record, without its name and fields
constexpr std::size_t LocalSize = 30;    // a local header, without its name and field
constexpr std::uint16_t Encrypted = 1 << 0;
constexpr std::uint16_t SizesAfter = 1 << 3; // sizes and CRC in a descriptor after the data
constexpr std::uint16_t Utf8Name = 1 << 11;
// The flags a plain entry may carry besides: the deflate level used (bits 1 and 2).
constexpr std::uint16_t PlainFlags = (1 << 1) | (1 << 2) | SizesAfter | Utf8Name;
constexpr std::uint16_t Stored = 0, Deflate = 8;

// Whether extra fields fill their room exactly, none of them one that changes how the entry
// reads: zip64 sizes, a Unicode name that stands for the stored one, AES encryption.
bool plainFields(std::string_view fields) {
    for (std::size_t at = 0; at < fields.size();) {
        if (fields.size() - at < 4)
            return false;
        const std::uint16_t id = le16at(fields, at);
        const std::size_t length = le16at(fields, at + 2);
        if (fields.size() - at - 4 < length || id == 0x0001 || id == 0x7075 || id == 0x9901)
            return false;
        at += 4 + length;
    }
    return true;
}

// A name libzip takes as it is stored: printable ASCII, or UTF-8 where the entry says it is.
bool plainName(std::string_view name, bool utf8) {
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = std::uint8_t(name[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t more = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 0;
        if (!utf8 || more == 0 || name.size() - i - 1 < more)
            return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((std::uint8_t(name[i + k]) & 0xc0) != 0x80)
                return false;
        i += 1 + more;
    }
    return true;
}

// libzip reads a candidate for the end record anywhere in the file's last bytes.
constexpr std::size_t EndSearch = 0xffff + EndSize + Zip64Locator;

} // namespace

std::optional<Directory> Directory::read(std::string_view file) {
    if (file.size() < EndSize)
        return std::nullopt;
    // The end record: the file's last bytes, with its comment, the only one libzip could find.
    const std::size_t lowest = file.size() > EndSearch ? file.size() - EndSearch : 0;
    const std::size_t end = file.rfind("PK\x05\x06", file.size() - EndSize);
    if (end == std::string_view::npos || end < lowest ||
        memmem(file.data() + lowest, end - lowest + 4, "PK\x05\x06", 4) != file.data() + end)
        return std::nullopt;
    const std::size_t count = le16at(file, end + 10);
    const std::size_t directorySize = le32at(file, end + 12);
    const std::size_t start = le32at(file, end + 16);
    if (le16at(file, end + 4) != 0 || le16at(file, end + 6) != 0 || le16at(file, end + 8) != count ||
        end + EndSize + le16at(file, end + 20) != file.size() || count == 0xffff ||
        directorySize == 0xffffffffu || start == 0xffffffffu || start + directorySize != end ||
        (end >= Zip64Locator && file.compare(end - Zip64Locator, 4, "PK\x06\x07") == 0))
        return std::nullopt;

    Directory d;
    d.entries_.reserve(count);
    std::size_t at = start;
    for (std::size_t i = 0; i < count; ++i) {
        if (end - at < CentralSize || file.compare(at, 4, "PK\x01\x02") != 0)
            return std::nullopt;
        DirectoryEntry e;
        e.madeBy = le16at(file, at + 4);
        e.flags = le16at(file, at + 8);
        e.method = le16at(file, at + 10);
        e.stamp = {le16at(file, at + 12), le16at(file, at + 14)};
        e.crc = le32at(file, at + 16);
        const std::size_t packedSize = le32at(file, at + 20);
        e.size = le32at(file, at + 24);
        const std::size_t nameLength = le16at(file, at + 28);
        const std::size_t fieldsLength = le16at(file, at + 30);
        const std::size_t commentLength = le16at(file, at + 32);
        e.attributes = le32at(file, at + 38);
        const std::size_t local = le32at(file, at + 42);
        if (end - at - CentralSize < nameLength + fieldsLength + commentLength)
            return std::nullopt;
        e.name = file.substr(at + CentralSize, nameLength);
        if (le16at(file, at + 34) != 0 || (e.flags & ~PlainFlags) != 0 ||
            (e.method != Stored && e.method != Deflate) || (e.method == Stored && packedSize != e.size) ||
            packedSize == 0xffffffffu || e.size == 0xffffffffu || local == 0xffffffffu ||
            !plainName(e.name, e.flags & Utf8Name) ||
            !plainFields(file.substr(at + CentralSize + nameLength, fieldsLength)))
            return std::nullopt;
        at += CentralSize + nameLength + fieldsLength + commentLength;

        // Its local header, where the directory says, and its packed bytes after it, before the
        // directory.
        if (local > start || start - local < LocalSize || file.compare(local, 4, "PK\x03\x04") != 0)
            return std::nullopt;
        const std::uint16_t localFlags = le16at(file, local + 6);
        const std::size_t localName = le16at(file, local + 26);
        const std::size_t localFields = le16at(file, local + 28);
        // The sizes and CRC a local header gives are those of the directory, or none when they
        // follow the data.
        const auto agrees = [&](std::size_t offset, std::uint32_t value) {
            const std::uint32_t stated = le32at(file, local + offset);
            return stated == value || ((localFlags & SizesAfter) && stated == 0);
        };
        if ((localFlags & Encrypted) || le16at(file, local + 8) != e.method || !agrees(14, e.crc) ||
            !agrees(18, std::uint32_t(packedSize)) || !agrees(22, e.size) ||
            start - local - LocalSize < localName + localFields ||
            file.substr(local + LocalSize, localName) != e.name ||
            !plainFields(file.substr(local + LocalSize + localName, localFields)))
            return std::nullopt;
        const std::size_t data = local + LocalSize + localName + localFields;
        if (start - data < packedSize)
            return std::nullopt;
        e.packed = file.substr(data, packedSize);
        d.entries_.push_back(e);
    }
    if (at != end)
        return std::nullopt;

    // Names unique, so a name finds the one entry libzip would find.
    d.byName_.resize(count);
    std::iota(d.byName_.begin(), d.byName_.end(), std::uint32_t(0));
    const auto nameOf = [&d](std::uint32_t i) { return d.entries_[i].name; };
    std::sort(d.byName_.begin(), d.byName_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
    for (std::size_t i = 1; i < count; ++i)
        if (nameOf(d.byName_[i - 1]) == nameOf(d.byName_[i]))
            return std::nullopt;
    return d;
}

std::optional<std::size_t> Directory::find(std::string_view name) const {
    const auto it =
        std::lower_bound(byName_.begin(), byName_.end(), name,
                         [this](std::uint32_t i, std::string_view n) { return entries_[i].name < n; });
    if (it == byName_.end() || entries_[*it].name != name)
        return std::nullopt;
    return *it;
}

} // namespace workbook::package
