#pragma once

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

// Checks entries of an archive as checkEntry does, beside the caller's own work and on several
// cores: start() takes the packed bytes of a first batch of them (where they lie in the file, as
// its directory tells; an archive read through libzip has them taken from it: libzip stays on
// the caller's thread) and has them unpacked on the background thread with the helpers
// (parallel::inBackground, forEach); finish() waits for that, checks the rest the same way (once:
// a later call answers from what was found), and raises the Failure of the first entry, in the
// order given, that fails and that `matters` (every one, without it). An entry of a method other
// than deflate or none is checked by libzip, in order. The sizes the headers give may come to no
// more than limit together, and no entry is unpacked past its own: an entry past the limit fails
// as too large. The packed bytes held at once are bounded (a batch); going out of scope waits
// for the work begun.
class EntryCheck {
public:
    EntryCheck(const Archive& archive, std::vector<std::size_t> indexes, std::uint64_t limit = NoLimit);
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    void start();
    // Answers the bytes unpacked.
    std::uint64_t finish(const std::function<bool(std::size_t)>& matters = {});

private:
    struct Entry;
    std::vector<Entry> nextBatch();
    static void unpack(std::vector<Entry>& batch);
    void settle(std::vector<Entry>& batch);

    const Archive& archive_;
    std::vector<std::size_t> indexes_;
    std::uint64_t limit_;
    std::size_t next_ = 0;
    std::uint64_t claimed_ = 0;
    std::uint64_t unpacked_ = 0;
    std::vector<std::pair<std::size_t, Failure>> failures_; // in the order given
    std::vector<Entry> first_;
    std::future<void> running_;
};

// An XML entry parsed, whitespace kept so text round-trips; raises Failure.
pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
pugi::xml_document readXml(const Archive& archive, const std::string& name, std::uint64_t limit = NoLimit);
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
