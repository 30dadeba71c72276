#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

// The pieces of an .xlsx package the writer's finishing step and the patcher share: an open
// archive, its XML parts read, and an archive written front to back in one pass.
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
    void openBytes(const QByteArray& bytes, int flags);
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
// Where each entry's packed bytes lie in an archive held in memory (file, opened as z), by
// index: read from its central directory and local headers as libzip reads them, and told only
// where they agree with libzip on the entry's name, method, sizes and CRC (nothing for a zip64
// archive or entry); an entry without is read through libzip.
std::vector<std::optional<std::string_view>> packedSpans(std::string_view file, zip_t* z);

// Checks entries as checkEntry does, beside the caller's own work and on several cores: start()
// takes the packed bytes of a first batch of them (where packedSpans does not tell them, from
// the archive: libzip stays on the caller's thread) and has them unpacked on the background thread with the
// helpers (parallel::inBackground, forEach); finish() waits for that, checks the rest the same way
// (once: a later call answers from what was found), and raises the Failure of the first entry, in
// the order given, that fails and that `matters` (every one, without it). An entry of a method
// other than deflate or none is checked by libzip, in order. The sizes the headers give may come
// to no more than limit together, and no entry is unpacked past its own: an entry past the limit
// fails as too large. The packed bytes held at once are bounded (a batch); going out of scope
// waits for the work begun.
class EntryCheck {
public:
    // spans: packedSpans of the archive, or empty.
    EntryCheck(zip_t* z, std::vector<zip_uint64_t> indexes, std::uint64_t limit = NoLimit,
               std::vector<std::optional<std::string_view>> spans = {});
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    void start();
    // Answers the bytes unpacked.
    std::uint64_t finish(const std::function<bool(zip_uint64_t)>& matters = {});

private:
    struct Entry;
    std::vector<Entry> nextBatch();
    static void unpack(std::vector<Entry>& batch);
    void settle(std::vector<Entry>& batch);

    zip_t* z_;
    std::vector<zip_uint64_t> indexes_;
    std::uint64_t limit_;
    std::vector<std::optional<std::string_view>> spans_;
    std::size_t next_ = 0;
    std::uint64_t claimed_ = 0;
    std::uint64_t unpacked_ = 0;
    std::vector<std::pair<zip_uint64_t, Failure>> failures_; // in the order given
    std::vector<Entry> first_;
    std::future<void> running_;
};

// An XML entry parsed, whitespace kept so text round-trips; raises Failure.
pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
// Parses XML text as readXml does; false when it is not well-formed.
bool parseXml(pugi::xml_document& doc, const std::string& data);
// The document as compact XML text.
std::string xmlText(const pugi::xml_document& doc);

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
        std::time_t mtime = 0;
    };
    // level is zlib's, 1 (fastest) to 9 (smallest).
    static Packed pack(std::string name, std::string_view data, std::time_t mtime, int level = DefaultLevel);
    void add(const std::string& name, std::string_view data, std::time_t mtime, int level = DefaultLevel);
    void add(const Packed& packed);
    // Copies entry index of from; packed, when given, are its packed bytes (packedSpans).
    void copy(zip_t* from, zip_uint64_t index, std::optional<std::string_view> packed = std::nullopt);
    // Writes the central directory and hands the last bytes to the sink.
    void finish();

private:
    struct Entry {
        std::string name;
        bool utf8 = false;
        std::uint16_t method = 0;
        std::uint16_t time = 0, date = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0, size = 0;
        std::uint16_t madeBy = 20;
        std::uint32_t attributes = 0;
        std::uint64_t offset = 0;
    };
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
