#pragma once

#include "platform/workbook/Archive.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace workbook::package {

// Writes a zip archive front to back in one pass through sink: each entry's header and data as
// it comes, then the central directory. New data is compressed here; an entry of another
// archive is copied with its compressed bytes as they are, never unpacked, so a copy passes
// damage on unchecked: a caller copying entries it did not write checks them first
// (checkEntry, EntryCheck). Raises Failure for an archive too large for the classic zip format (no workbook
// comes near it).
class ArchiveWriter {
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;
    static constexpr int DefaultLevel = 6;
    explicit ArchiveWriter(Sink sink);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // An entry compressed ahead of its place in the archive; pack may run on any thread.
    struct Packed {
        std::string name;
        std::string data; // a raw deflate stream
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        DosTime stamp;
    };
    // level is zlib's, 1 (fastest) to 9 (smallest).
    static Packed pack(std::string name, std::string_view data, DosTime stamp, int level = DefaultLevel);
    static Packed pack(std::string name, std::string_view data, std::time_t mtime, int level = DefaultLevel) {
        return pack(std::move(name), data, DosTime::of(mtime), level);
    }
    void add(const std::string& name, std::string_view data, DosTime stamp, int level = DefaultLevel);
    void add(const std::string& name, std::string_view data, std::time_t mtime, int level = DefaultLevel) {
        add(name, data, DosTime::of(mtime), level);
    }
    void add(const Packed& packed);
    // Copies entry index of from: one its directory tells from the fields and packed bytes it
    // gives, the same that a check of it (EntryCheck) reads.
    void copy(const Archive& from, std::size_t index);
    void copy(zip_t* from, zip_uint64_t index);
    // Writes the central directory and hands the last bytes to the sink.
    void finish();

private:
    struct Entry {
        std::string name;
        bool utf8 = false;
        std::uint16_t method = 0;
        DosTime stamp;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0, size = 0;
        std::uint16_t madeBy = 20;
        std::uint32_t attributes = 0;
        std::uint64_t offset = 0;
    };
    void copy(const DirectoryEntry& from);
    void header(Entry& e);
    static void sharedFields(std::string& out, const Entry& e);
    void put(const char* data, std::size_t size);
    void flush();

    struct Deflater;
    Sink sink_;
    std::string buffer_;
    std::uint64_t written_ = 0;
    std::deque<Entry> entries_;
};

} // namespace workbook::package
