#include "platform/workbook/ZipXml.h"

#include "platform/system/Parallel.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <mutex>
#include <numeric>
#include <optional>
#include <zlib.h>

namespace workbook::package {

namespace {

// What a thread keeps from one part to the next, made as it first needs it and kept to the end
// of the program (the threads that unpack and pack parts are started once and kept). Not a
// thread_local with a destructor: the C library takes memory to register that destructor as the
// thread first uses it, and when the memory has run out just then it ends the program, where
// std::bad_alloc lets the update refuse the book as too large.
template <class T> T& perThread() {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<T>> kept;
    thread_local T* mine = nullptr;
    if (!mine) {
        auto made = std::make_unique<T>();
        const std::lock_guard lock(mutex);
        kept.push_back(std::move(made));
        mine = kept.back().get();
    }
    return *mine;
}

// The room a check through libzip reads a part into.
struct CheckRoom {
    std::string bytes;
};

} // namespace

void Zip::open(const QString& path, int flags) {
    int err = 0;
    z = zip_open(QFile::encodeName(path).constData(), flags, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw Failure{why};
    }
}

void Zip::openBytes(std::string_view bytes, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
    if (src) {
        z = zip_open_from_source(src, flags, &error);
        if (!z)
            zip_source_free(src);
    }
    if (!z) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Failure{why};
    }
    zip_error_fini(&error);
}

bool Zip::has(const std::string& name) const {
    return zip_name_locate(z, name.c_str(), 0) >= 0;
}

QString zipError(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

std::string readEntry(zip_t* z, const std::string& name, std::uint64_t limit) {
    const QString part = QString::fromStdString(name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0)
        throw Failure{QStringLiteral("%1 is missing").arg(part)};
    const Failure tooLarge{
        QStringLiteral("%1 expands to more than %2 MB").arg(part).arg(limit / (1024 * 1024)), true};
    const bool sized = st.valid & ZIP_STAT_SIZE;
    if (sized && st.size > limit)
        throw tooLarge;
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f)
        throw Failure{zipError(z)};
    const auto failed = [&](std::int64_t n) {
        if (n >= 0)
            return;
        const QString why = QString::fromUtf8(zip_file_strerror(f));
        zip_fclose(f);
        throw Failure{QStringLiteral("%1 could not be read (%2)").arg(part, why)};
    };
    // The size the header gives is only a claim: it is read into place, then whatever follows is
    // counted (never kept) up to the limit, so a lying entry costs no more memory than an honest
    // one and is refused for what it really expands to.
    std::string data(std::size_t(sized ? st.size : 0), '\0');
    std::uint64_t have = 0;
    for (zip_int64_t n = 1; have < data.size() && n > 0; have += std::uint64_t(n)) {
        n = zip_fread(f, data.data() + have, data.size() - have);
        failed(n);
        if (n == 0)
            break;
    }
    constexpr std::size_t Step = 256 * 1024;
    std::string more(Step, '\0');
    std::uint64_t total = have;
    for (;;) {
        const zip_int64_t n = zip_fread(f, more.data(), Step);
        failed(n);
        if (n == 0)
            break;
        if (!sized)
            data.append(more.data(), std::size_t(n));
        total += std::uint64_t(n);
        if (total > limit) {
            zip_fclose(f);
            throw tooLarge;
        }
    }
    zip_fclose(f);
    if (sized && total != st.size)
        throw Failure{QStringLiteral("%1 could not be read").arg(part)};
    return data;
}

std::uint64_t checkEntry(zip_t* z, zip_uint64_t index, std::uint64_t limit) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        throw Failure{zipError(z)};
    const QString part = QString::fromUtf8(st.name);
    const Failure damaged{QStringLiteral("%1 is damaged").arg(part), false, part};
    const Failure tooLarge{
        QStringLiteral("%1 expands to more than %2 MB").arg(part).arg(limit / (1024 * 1024)), true};
    const bool sized = st.valid & ZIP_STAT_SIZE;
    if (sized && st.size > limit)
        throw tooLarge;
    // libzip checks the CRC when the last byte has been read.
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f)
        throw damaged;
    constexpr std::size_t Step = 256 * 1024;
    std::string& buffer = perThread<CheckRoom>().bytes;
    buffer.resize(Step);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), Step);
        if (n < 0) {
            zip_fclose(f);
            throw damaged;
        }
        if (n == 0)
            break;
        total += std::uint64_t(n);
        if (total > limit || (sized && total > st.size)) {
            zip_fclose(f);
            throw total > limit ? tooLarge : damaged;
        }
    }
    zip_fclose(f);
    if (sized && total != st.size)
        throw damaged;
    return total;
}

namespace {

// libdeflate unpacks a whole part at once into room for what its header says, a few times
// faster than zlib; a part larger than this goes through zlib a piece at a time instead, so the
// room a thread keeps stays small.
constexpr std::uint64_t WholeAtOnce = 4 * 1024 * 1024;

// One unpacker of each kind per thread, kept from one part to the next, and the room they
// unpack into.
struct Unpackers {
    libdeflate_decompressor* whole = libdeflate_alloc_decompressor();
    z_stream zs{};
    bool zlibReady = false;
    std::string out;
    Unpackers() { zlibReady = inflateInit2(&zs, -15) == Z_OK; }
    ~Unpackers() {
        if (whole)
            libdeflate_free_decompressor(whole);
        if (zlibReady)
            inflateEnd(&zs);
    }
};

Unpackers& unpackers() {
    return perThread<Unpackers>();
}

Failure cannotUnpack() {
    return Failure{QStringLiteral("the decompressor could not start")};
}

// Unpacks a raw deflate stream through zlib a piece at a time, keeping none: each piece goes to
// onPiece (data, size), which answers false to stop there. Answers zlib's last code, which is
// not Z_OK unless onPiece stopped it.
template <class OnPiece> int inflatePieces(Unpackers& u, std::string_view packed, OnPiece onPiece) {
    if (!u.zlibReady || inflateReset(&u.zs) != Z_OK)
        throw cannotUnpack();
    constexpr std::size_t Step = 256 * 1024;
    u.out.resize(std::max(u.out.size(), Step));
    z_stream& zs = u.zs;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(u.out.data());
        zs.avail_out = uInt(Step);
        const int r = inflate(&zs, Z_NO_FLUSH);
        if (!onPiece(u.out.data(), Step - zs.avail_out))
            return Z_OK;
        if (r != Z_OK)
            return r;
    }
}

// Whether a raw deflate stream unpacks to exactly size bytes with this CRC, through zlib a
// piece at a time; unpacking stops once it passes size.
bool streamUnpacksTo(Unpackers& u, std::string_view packed, std::uint64_t size, std::uint32_t crc) {
    std::uint32_t sum = 0;
    std::uint64_t total = 0;
    const int r = inflatePieces(u, packed, [&](const char* data, std::size_t n) {
        total += n;
        if (total > size)
            return false;
        sum = libdeflate_crc32(sum, data, n);
        return true;
    });
    // Damaged, cut short, or longer than it says.
    return r == Z_STREAM_END && total == size && sum == crc;
}

// Whether packed data (stored, or a raw deflate stream) unpack to exactly size bytes with this
// CRC; nothing is kept, and unpacking never goes past size.
bool unpacksTo(std::string_view packed, std::uint16_t method, std::uint64_t size, std::uint32_t crc) {
    if (method == ZIP_CM_STORE)
        return packed.size() == size && libdeflate_crc32(0, packed.data(), packed.size()) == crc;
    Unpackers& u = unpackers();
    if (size > WholeAtOnce)
        return streamUnpacksTo(u, packed, size, crc);
    if (!u.whole)
        throw cannotUnpack();
    // One byte more than the header says, so a part that unpacks to more is told apart.
    u.out.resize(std::max<std::size_t>(u.out.size(), std::size_t(size) + 1));
    std::size_t got = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(u.whole, packed.data(), packed.size(),
                                                              u.out.data(), std::size_t(size) + 1, &got);
    return r == LIBDEFLATE_SUCCESS && got == size && libdeflate_crc32(0, u.out.data(), got) == crc;
}

} // namespace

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

namespace {

Failure expandsTooFar(const QString& part, std::uint64_t limit) {
    return Failure{QStringLiteral("%1 expands to more than %2 MB").arg(part).arg(limit / (1024 * 1024)),
                   true};
}

// Why a deflated entry does not unpack to what its directory gives, told as libzip tells it:
// unpacked again through zlib, counting (never keeping) up to the limit.
Failure whyUnreadable(const DirectoryEntry& e, const QString& part, std::uint64_t limit) {
    std::uint32_t sum = 0;
    std::uint64_t total = 0;
    bool tooFar = false;
    Unpackers& u = unpackers();
    const int r = inflatePieces(u, e.packed, [&](const char* data, std::size_t n) {
        total += n;
        tooFar = total > limit;
        if (!tooFar)
            sum = libdeflate_crc32(sum, data, n);
        return !tooFar;
    });
    if (tooFar)
        return expandsTooFar(part, limit);
    // libzip takes the end of the packed bytes for the end of the entry.
    if (r != Z_STREAM_END && !(r == Z_BUF_ERROR && u.zs.avail_in == 0))
        return Failure{
            QStringLiteral("%1 could not be read (Zlib error: %2)").arg(part, QString::fromUtf8(zError(r)))};
    if (sum != e.crc)
        return Failure{QStringLiteral("%1 could not be read (CRC error)").arg(part)};
    return Failure{QStringLiteral("%1 could not be read").arg(part)};
}

} // namespace

Archive::Archive(std::string_view file) : directory_(Directory::read(file)) {
    if (!directory_)
        zip_.openBytes(file, ZIP_RDONLY);
}

std::size_t Archive::count() const {
    return directory_ ? directory_->size()
                      : std::size_t(std::max<zip_int64_t>(zip_get_num_entries(zip_.z, 0), 0));
}

std::string_view Archive::name(std::size_t index) const {
    if (directory_)
        return (*directory_)[index].name;
    const char* raw = zip_get_name(zip_.z, index, ZIP_FL_ENC_RAW);
    if (!raw)
        throw Failure{zipError(zip_.z)};
    return raw;
}

bool Archive::has(const std::string& name) const {
    return directory_ ? directory_->find(name).has_value() : zip_.has(name);
}

bool Archive::holdsEncrypted() const {
    if (directory_)
        return false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip_.z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip_.z, zip_uint64_t(i), 0, &st) != 0 ||
            ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE))
            return true;
    }
    return false;
}

DosTime Archive::stamp(std::size_t index) const {
    if (directory_)
        return (*directory_)[index].stamp;
    zip_stat_t st;
    zip_stat_init(&st);
    const bool dated = zip_stat_index(zip_.z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME);
    return DosTime::of(dated ? st.mtime : std::time(nullptr));
}

std::string Archive::read(const std::string& name, std::uint64_t limit) const {
    if (!directory_)
        return readEntry(zip_.z, name, limit);
    const auto part = [&name] { return QString::fromStdString(name); };
    const std::optional<std::size_t> index = directory_->find(name);
    if (!index)
        throw Failure{QStringLiteral("%1 is missing").arg(part())};
    const DirectoryEntry& e = (*directory_)[*index];
    if (e.size > limit)
        throw expandsTooFar(part(), limit);
    if (e.method == Stored) {
        if (libdeflate_crc32(0, e.packed.data(), e.packed.size()) != e.crc)
            throw Failure{QStringLiteral("%1 could not be read (CRC error)").arg(part())};
        return std::string(e.packed);
    }
    Unpackers& u = unpackers();
    if (!u.whole)
        throw cannotUnpack();
    // One byte more than the header says, so a part that unpacks to more is told apart.
    std::string data(std::size_t(e.size) + 1, '\0');
    std::size_t got = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(u.whole, e.packed.data(), e.packed.size(),
                                                              data.data(), data.size(), &got);
    if (r != LIBDEFLATE_SUCCESS || got != e.size || libdeflate_crc32(0, data.data(), got) != e.crc) {
        std::string().swap(data);
        throw whyUnreadable(e, part(), limit);
    }
    data.resize(got);
    return data;
}

struct EntryCheck::Entry {
    std::size_t index = 0;
    std::string_view name{}; // as the directory gives it
    QString part;            // as libzip gives it, for an archive read through it
    std::uint16_t method = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // The packed bytes: taken from the archive and held here (as a batch is made, an entry moves,
    // and a short string's bytes with it), or where they lie in the file in memory.
    std::string held;
    std::string_view inFile{};
    bool holds = false;
    bool unpackHere = false; // its packed bytes are to be unpacked by the batch's work
    std::optional<Failure> failed;
    std::uint64_t unpacked = 0;

    std::string_view packed() const { return holds ? std::string_view(held) : inFile; }
    QString partName() const { return part.isEmpty() ? QString::fromUtf8(name) : part; }
    Failure damaged() const {
        const QString p = partName();
        return Failure{QStringLiteral("%1 is damaged").arg(p), false, p};
    }
};

EntryCheck::EntryCheck(const Archive& archive, std::vector<std::size_t> indexes, std::uint64_t limit)
    : archive_(archive), indexes_(std::move(indexes)), limit_(limit) {}

EntryCheck::~EntryCheck() {
    // The work begun reads the batch: it ends before the batch goes.
    if (running_.valid())
        running_.wait();
}

// The next entries, up to BatchBytes of packed bytes held: where the archive's directory tells
// them, they lie in the file; else they are taken from libzip on this thread, and those of
// another method (or without sizes) are checked by libzip here and now.
std::vector<EntryCheck::Entry> EntryCheck::nextBatch() {
    constexpr std::uint64_t BatchBytes = 64 * 1024 * 1024;
    std::vector<Entry> batch;
    std::uint64_t held = 0;
    const Directory* directory = archive_.directory();
    zip_t* z = archive_.zip();
    for (; next_ < indexes_.size() && held < BatchBytes; ++next_) {
        Entry e;
        e.index = indexes_[next_];
        const std::uint64_t left = limit_ - std::min(limit_, claimed_);
        if (directory) {
            const DirectoryEntry& d = (*directory)[e.index];
            e.name = d.name;
            if (d.size > left) {
                e.failed = expandsTooFar(e.partName(), left);
            } else {
                claimed_ += d.size;
                e.method = d.method;
                e.size = d.size;
                e.crc = d.crc;
                e.inFile = d.packed;
                e.unpackHere = true;
            }
            batch.push_back(std::move(e));
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, e.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw Failure{zipError(z)};
        e.part = QString::fromUtf8(st.name);
        const std::uint64_t want = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if ((st.valid & want) != want ||
            (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
            try {
                e.unpacked = checkEntry(z, e.index, left);
                claimed_ += e.unpacked;
            } catch (const Failure& f) {
                e.failed = f;
            }
        } else if (st.size > left) {
            e.failed = expandsTooFar(e.part, left);
        } else {
            claimed_ += st.size;
            e.method = std::uint16_t(st.comp_method);
            e.size = st.size;
            e.crc = st.crc;
            zip_file_t* f = zip_fopen_index(z, e.index, ZIP_FL_COMPRESSED);
            e.held.resize(std::size_t(st.comp_size));
            const zip_int64_t n = f ? zip_fread(f, e.held.data(), e.held.size()) : -1;
            if (f)
                zip_fclose(f);
            if (n < 0 || std::uint64_t(n) != st.comp_size) {
                e.held.clear();
                e.failed = e.damaged();
            } else {
                e.holds = true;
                e.unpackHere = true;
                held += e.held.size();
            }
        }
        batch.push_back(std::move(e));
    }
    return batch;
}

void EntryCheck::unpack(std::vector<Entry>& batch) {
    parallel::forEach(batch.size(), [&batch](std::size_t i) {
        Entry& e = batch[i];
        if (!e.unpackHere)
            return;
        if (unpacksTo(e.packed(), e.method, e.size, e.crc))
            e.unpacked = e.size;
        else
            e.failed = e.damaged();
        e.inFile = {};
        e.holds = false;
        std::string().swap(e.held);
    });
}

void EntryCheck::settle(std::vector<Entry>& batch) {
    for (Entry& e : batch) {
        if (e.failed)
            failures_.emplace_back(e.index, std::move(*e.failed));
        unpacked_ += e.unpacked;
    }
}

void EntryCheck::start() {
    first_ = nextBatch();
    running_ = parallel::inBackground([this] { unpack(first_); });
}

std::uint64_t EntryCheck::finish(const std::function<bool(std::size_t)>& matters) {
    if (running_.valid()) {
        running_.get();
        settle(first_);
        first_.clear();
    }
    while (next_ < indexes_.size()) {
        std::vector<Entry> batch = nextBatch();
        unpack(batch);
        settle(batch);
    }
    for (const auto& [index, failure] : failures_)
        if (!matters || matters(index))
            throw failure;
    return unpacked_;
}

bool parseXml(pugi::xml_document& doc, const std::string& data) {
    return bool(doc.load_buffer(data.data(), data.size(),
                                pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata));
}

namespace {

pugi::xml_document parsedEntry(const std::string& name, const std::string& data) {
    pugi::xml_document doc;
    if (!parseXml(doc, data))
        throw Failure{QStringLiteral("%1 is not XML").arg(QString::fromStdString(name))};
    return doc;
}

} // namespace

pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit) {
    return parsedEntry(name, readEntry(z, name, limit));
}

pugi::xml_document readXml(const Archive& archive, const std::string& name, std::uint64_t limit) {
    return parsedEntry(name, archive.read(name, limit));
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
} // namespace

std::string xmlText(const pugi::xml_document& doc) {
    StringWriter w;
    doc.save(w, "", pugi::format_raw);
    return std::move(w.out);
}

// --- one sequential write ----------------------------------------------------------------

namespace {

constexpr std::size_t FlushAt = 1 << 20;
constexpr std::uint64_t Max32 = 0xffffffffu;
constexpr std::uint16_t Deflated = 8;
constexpr std::uint16_t Utf8Names = 1 << 11;

void le16(std::string& out, std::uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}

void le32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

Failure tooLargeToWrite() {
    return Failure{QStringLiteral("the workbook is too large for the zip format")};
}

} // namespace

// The entries of a package mostly share one time, and each conversion asks the system for its
// time zone again: the last is kept.
DosTime DosTime::of(std::time_t t) {
    static thread_local std::time_t lastTime = -1;
    static thread_local DosTime last;
    if (t != lastTime) {
        std::tm tm{};
        if (t <= 0 || !localtime_r(&t, &tm) || tm.tm_year < 80)
            last = {0, (1 << 5) | 1}; // 1980-01-01
        else
            last = {std::uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
                    std::uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday)};
        lastTime = t;
    }
    return last;
}

ArchiveWriter::ArchiveWriter(Sink sink) : sink_(std::move(sink)) {
    buffer_.reserve(FlushAt + 64 * 1024);
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::put(const char* data, std::size_t size) {
    buffer_.append(data, size);
    written_ += size;
    if (buffer_.size() >= FlushAt)
        flush();
}

void ArchiveWriter::flush() {
    if (!buffer_.empty())
        sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// The fields from the flags to the size, alike in an entry's local header and its directory record.
void ArchiveWriter::sharedFields(std::string& out, const Entry& e) {
    le16(out, e.utf8 ? Utf8Names : 0);
    le16(out, e.method);
    le16(out, e.stamp.time);
    le16(out, e.stamp.date);
    le32(out, e.crc);
    le32(out, std::uint32_t(e.compressed));
    le32(out, std::uint32_t(e.size));
}

void ArchiveWriter::header(Entry& e) {
    if (written_ > Max32 || e.compressed > Max32 || e.size > Max32 || e.name.size() > 0xffff ||
        entries_.size() >= 0xffff)
        throw tooLargeToWrite();
    e.offset = written_;
    std::string h;
    le32(h, 0x04034b50);
    le16(h, 20);
    sharedFields(h, e);
    le16(h, std::uint16_t(e.name.size()));
    le16(h, 0);
    h += e.name;
    put(h.data(), h.size());
}

// A raw deflate stream, as the zip format stores it.
struct ArchiveWriter::Deflater {
    z_stream zs{};
    int level = 0;
    explicit Deflater(int lvl) : level(lvl) {
        if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure{QStringLiteral("the compressor could not start")};
    }
    ~Deflater() { deflateEnd(&zs); }
    void start(int lvl) {
        deflateReset(&zs);
        if (lvl != level && deflateParams(&zs, lvl, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure{QStringLiteral("the compressor could not start")};
        level = lvl;
    }
};

ArchiveWriter::Packed ArchiveWriter::pack(std::string name, std::string_view data, DosTime stamp, int level) {
    // One compressor per thread, reset for each entry: each start allocates a few hundred
    // kilobytes.
    std::unique_ptr<Deflater>& deflater = perThread<std::unique_ptr<Deflater>>();
    if (!deflater)
        deflater = std::make_unique<Deflater>(level);
    else
        deflater->start(level);
    Packed p;
    p.name = std::move(name);
    p.stamp = stamp;
    p.size = data.size();
    p.crc = std::uint32_t(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
    z_stream& zs = deflater->zs;
    p.data.resize(deflateBound(&zs, uLong(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(p.data.data());
    zs.avail_out = uInt(p.data.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        throw Failure{QStringLiteral("%1 could not be compressed").arg(QString::fromStdString(p.name))};
    p.data.resize(zs.total_out);
    return p;
}

void ArchiveWriter::add(const std::string& name, std::string_view data, DosTime stamp, int level) {
    add(pack(name, data, stamp, level));
}

void ArchiveWriter::add(const Packed& packed) {
    Entry e;
    e.name = packed.name;
    e.utf8 = !ascii(e.name);
    e.method = Deflated;
    e.stamp = packed.stamp;
    e.size = packed.size;
    e.crc = packed.crc;
    e.compressed = packed.data.size();
    header(e);
    put(packed.data.data(), packed.data.size());
    entries_.push_back(std::move(e));
}

void ArchiveWriter::copy(const Archive& from, std::size_t index) {
    if (const Directory* directory = from.directory())
        copy((*directory)[index]);
    else
        copy(from.zip(), index);
}

void ArchiveWriter::copy(const DirectoryEntry& from) {
    Entry e;
    e.name = from.name;
    e.utf8 = (from.flags & Utf8Names) && !ascii(e.name);
    e.method = from.method;
    e.stamp = from.stamp;
    e.crc = from.crc;
    e.compressed = from.packed.size();
    e.size = from.size;
    e.madeBy = std::uint16_t((from.madeBy & 0xff00) | 20);
    e.attributes = from.attributes;
    header(e);
    if (from.packed.size() < FlushAt) {
        put(from.packed.data(), from.packed.size());
    } else {
        flush();
        sink_(from.packed.data(), from.packed.size());
        written_ += from.packed.size();
    }
    entries_.push_back(std::move(e));
}

void ArchiveWriter::copy(zip_t* from, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    const char* raw = zip_get_name(from, index, ZIP_FL_ENC_RAW);
    if (!raw || zip_stat_index(from, index, ZIP_FL_ENC_RAW, &st) != 0)
        throw Failure{zipError(from)};
    const std::uint64_t want = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if ((st.valid & want) != want)
        throw Failure{QStringLiteral("%1 could not be read").arg(QString::fromUtf8(raw))};
    Entry e;
    e.name = raw;
    // A name the archive marked as UTF-8 reads the same when taken strictly.
    const char* strict = zip_get_name(from, index, ZIP_FL_ENC_STRICT);
    e.utf8 = !ascii(e.name) && strict && e.name == strict;
    e.method = std::uint16_t(st.comp_method);
    e.stamp = DosTime::of((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0);
    e.crc = st.crc;
    e.compressed = st.comp_size;
    e.size = st.size;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0) {
        e.madeBy = std::uint16_t((system << 8) | 20);
        e.attributes = attributes;
    }
    header(e);
    zip_file_t* f = zip_fopen_index(from, index, ZIP_FL_COMPRESSED);
    if (!f)
        throw Failure{zipError(from)};
    std::uint64_t left = e.compressed;
    while (left > 0) {
        const std::size_t have = buffer_.size();
        const std::size_t step = std::size_t(std::min<std::uint64_t>(left, 256 * 1024));
        buffer_.resize(have + step);
        const zip_int64_t n = zip_fread(f, buffer_.data() + have, step);
        if (n <= 0) {
            buffer_.resize(have);
            zip_fclose(f);
            throw Failure{QStringLiteral("%1 could not be read").arg(QString::fromStdString(e.name))};
        }
        buffer_.resize(have + std::size_t(n));
        written_ += std::uint64_t(n);
        left -= std::uint64_t(n);
        if (buffer_.size() >= FlushAt)
            flush();
    }
    zip_fclose(f);
    entries_.push_back(std::move(e));
}

void ArchiveWriter::finish() {
    const std::uint64_t start = written_;
    std::string cd;
    for (const Entry& e : entries_) {
        cd.clear();
        le32(cd, 0x02014b50);
        le16(cd, e.madeBy);
        le16(cd, 20);
        sharedFields(cd, e);
        le16(cd, std::uint16_t(e.name.size()));
        le16(cd, 0); // extra
        le16(cd, 0); // comment
        le16(cd, 0); // disk
        le16(cd, 0); // internal attributes
        le32(cd, e.attributes);
        le32(cd, std::uint32_t(e.offset));
        cd += e.name;
        put(cd.data(), cd.size());
    }
    const std::uint64_t size = written_ - start;
    if (start > Max32 || size > Max32)
        throw tooLargeToWrite();
    std::string end;
    le32(end, 0x06054b50);
    le16(end, 0);
    le16(end, 0);
    le16(end, std::uint16_t(entries_.size()));
    le16(end, std::uint16_t(entries_.size()));
    le32(end, std::uint32_t(size));
    le32(end, std::uint32_t(start));
    le16(end, 0);
    put(end.data(), end.size());
    flush();
}

} // namespace workbook::package
