#include "platform/workbook/ZipXml.h"

#include "platform/system/Parallel.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <optional>
#include <zlib.h>

namespace workbook::package {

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

void Zip::openBytes(const QByteArray& bytes, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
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
    thread_local std::string buffer;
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

Failure cannotUnpack() {
    return Failure{QStringLiteral("the decompressor could not start")};
}

// Whether a raw deflate stream unpacks to exactly size bytes with this CRC, through zlib a
// piece at a time; unpacking stops once it passes size.
bool streamUnpacksTo(Unpackers& u, std::string_view packed, std::uint64_t size, std::uint32_t crc) {
    if (!u.zlibReady || inflateReset(&u.zs) != Z_OK)
        throw cannotUnpack();
    constexpr std::size_t Step = 256 * 1024;
    u.out.resize(std::max(u.out.size(), Step));
    z_stream& zs = u.zs;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());
    std::uint32_t sum = 0;
    std::uint64_t total = 0;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(u.out.data());
        zs.avail_out = uInt(Step);
        const int r = inflate(&zs, Z_NO_FLUSH);
        const std::size_t n = Step - zs.avail_out;
        total += n;
        if (total > size)
            return false;
        sum = libdeflate_crc32(sum, u.out.data(), n);
        if (r == Z_STREAM_END)
            return total == size && sum == crc;
        if (r != Z_OK)
            return false; // damaged, or cut short
    }
}

// Whether packed data (stored, or a raw deflate stream) unpack to exactly size bytes with this
// CRC; nothing is kept, and unpacking never goes past size.
bool unpacksTo(std::string_view packed, std::uint16_t method, std::uint64_t size, std::uint32_t crc) {
    if (method == ZIP_CM_STORE)
        return packed.size() == size && libdeflate_crc32(0, packed.data(), packed.size()) == crc;
    thread_local Unpackers u;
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

std::vector<std::optional<std::string_view>> packedSpans(std::string_view file, zip_t* z) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    std::vector<std::optional<std::string_view>> out(std::size_t(std::max<zip_int64_t>(count, 0)));
    // The end record: the last one, within the longest comment the format allows of the end.
    constexpr std::size_t EndSize = 22;
    if (file.size() < EndSize)
        return out;
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = file.size() > EndSize + 0xffff ? file.size() - EndSize - 0xffff : 0;
    for (std::size_t at = file.size() - EndSize + 1; at-- > lowest;)
        if (file.compare(at, 4, "PK\x05\x06") == 0) {
            end = at;
            break;
        }
    if (end == std::string_view::npos || le16at(file, end + 10) != std::uint64_t(count))
        return out;
    std::size_t at = le32at(file, end + 16);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (at + 46 > file.size() || file.compare(at, 4, "PK\x01\x02") != 0)
            return out;
        const std::uint16_t method = le16at(file, at + 10);
        const std::uint32_t crc = le32at(file, at + 16);
        const std::uint32_t packedSize = le32at(file, at + 20);
        const std::uint32_t size = le32at(file, at + 24);
        const std::size_t nameLength = le16at(file, at + 28);
        const std::size_t extras = std::size_t(le16at(file, at + 30)) + le16at(file, at + 32);
        const std::uint32_t local = le32at(file, at + 42);
        if (at + 46 + nameLength > file.size())
            return out;
        const std::string_view name = file.substr(at + 46, nameLength);
        at += 46 + nameLength + extras;
        if (packedSize == 0xffffffffu || size == 0xffffffffu || local == 0xffffffffu)
            continue; // zip64: libzip reads it
        zip_stat_t st;
        zip_stat_init(&st);
        const char* raw = zip_get_name(z, i, ZIP_FL_ENC_RAW);
        if (!raw || name != raw || zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE) ||
            st.comp_size != packedSize || st.size != size || st.crc != crc || st.comp_method != method)
            continue;
        if (std::size_t(local) + 30 > file.size() || file.compare(local, 4, "PK\x03\x04") != 0)
            continue;
        const std::size_t data =
            std::size_t(local) + 30 + le16at(file, local + 26) + le16at(file, local + 28);
        if (data + packedSize > file.size())
            continue;
        out[i] = file.substr(data, packedSize);
    }
    return out;
}

struct EntryCheck::Entry {
    zip_uint64_t index = 0;
    QString part;
    std::uint16_t method = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::string held;          // the packed bytes taken from the archive
    std::string_view packed{}; // the packed bytes, held here or in the file in memory
    bool unpackHere = false;   // its packed bytes are held, to be unpacked by the batch's work
    std::optional<Failure> failed;
    std::uint64_t unpacked = 0;
};

EntryCheck::EntryCheck(zip_t* z, std::vector<zip_uint64_t> indexes, std::uint64_t limit,
                       std::vector<std::optional<std::string_view>> spans)
    : z_(z), indexes_(std::move(indexes)), limit_(limit), spans_(std::move(spans)) {}

EntryCheck::~EntryCheck() {
    // The work begun reads the batch: it ends before the batch goes.
    if (running_.valid())
        running_.wait();
}

// The next entries, up to BatchBytes of packed bytes, taken from the archive on this thread:
// those of another method (or without sizes) are checked by libzip here and now.
std::vector<EntryCheck::Entry> EntryCheck::nextBatch() {
    constexpr std::uint64_t BatchBytes = 64 * 1024 * 1024;
    std::vector<Entry> batch;
    std::uint64_t held = 0;
    for (; next_ < indexes_.size() && held < BatchBytes; ++next_) {
        Entry e;
        e.index = indexes_[next_];
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z_, e.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw Failure{zipError(z_)};
        e.part = QString::fromUtf8(st.name);
        const std::uint64_t left = limit_ - std::min(limit_, claimed_);
        const std::uint64_t want = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if ((st.valid & want) != want ||
            (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
            try {
                e.unpacked = checkEntry(z_, e.index, left);
                claimed_ += e.unpacked;
            } catch (const Failure& f) {
                e.failed = f;
            }
        } else if (st.size > left) {
            e.failed = Failure{
                QStringLiteral("%1 expands to more than %2 MB").arg(e.part).arg(left / (1024 * 1024)), true};
        } else {
            claimed_ += st.size;
            e.method = std::uint16_t(st.comp_method);
            e.size = st.size;
            e.crc = st.crc;
            if (e.index < spans_.size() && spans_[e.index]) {
                e.packed = *spans_[e.index];
                e.unpackHere = true;
            } else {
                zip_file_t* f = zip_fopen_index(z_, e.index, ZIP_FL_COMPRESSED);
                e.held.resize(std::size_t(st.comp_size));
                const zip_int64_t n = f ? zip_fread(f, e.held.data(), e.held.size()) : -1;
                if (f)
                    zip_fclose(f);
                if (n < 0 || std::uint64_t(n) != st.comp_size) {
                    e.held.clear();
                    e.failed = Failure{QStringLiteral("%1 is damaged").arg(e.part), false, e.part};
                } else {
                    e.packed = e.held;
                    e.unpackHere = true;
                    held += e.held.size();
                }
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
        if (unpacksTo(e.packed, e.method, e.size, e.crc))
            e.unpacked = e.size;
        else
            e.failed = Failure{QStringLiteral("%1 is damaged").arg(e.part), false, e.part};
        e.packed = {};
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

std::uint64_t EntryCheck::finish(const std::function<bool(zip_uint64_t)>& matters) {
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

pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit) {
    const std::string data = readEntry(z, name, limit);
    pugi::xml_document doc;
    if (!parseXml(doc, data))
        throw Failure{QStringLiteral("%1 is not XML").arg(QString::fromStdString(name))};
    return doc;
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

// The archive's time stamps are local times to the two seconds. The entries of a package mostly
// share one, and each conversion asks the system for its time zone again: the last is kept.
void dosTime(std::time_t t, std::uint16_t& time, std::uint16_t& date) {
    static thread_local std::time_t lastTime = -1;
    static thread_local std::uint16_t lastDos[2] = {0, 0};
    if (t != lastTime) {
        std::tm tm{};
        if (t <= 0 || !localtime_r(&t, &tm) || tm.tm_year < 80) {
            lastDos[0] = 0;
            lastDos[1] = (1 << 5) | 1; // 1980-01-01
        } else {
            lastDos[0] = std::uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
            lastDos[1] = std::uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
        }
        lastTime = t;
    }
    time = lastDos[0];
    date = lastDos[1];
}

Failure tooLargeToWrite() {
    return Failure{QStringLiteral("the workbook is too large for the zip format")};
}

} // namespace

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
    le16(out, e.time);
    le16(out, e.date);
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

ArchiveWriter::Packed ArchiveWriter::pack(std::string name, std::string_view data, std::time_t mtime,
                                          int level) {
    // One compressor per thread, reset for each entry: each start allocates a few hundred
    // kilobytes.
    thread_local std::unique_ptr<Deflater> deflater;
    if (!deflater)
        deflater = std::make_unique<Deflater>(level);
    else
        deflater->start(level);
    Packed p;
    p.name = std::move(name);
    p.mtime = mtime;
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

void ArchiveWriter::add(const std::string& name, std::string_view data, std::time_t mtime, int level) {
    add(pack(name, data, mtime, level));
}

void ArchiveWriter::add(const Packed& packed) {
    Entry e;
    e.name = packed.name;
    e.utf8 = !ascii(e.name);
    e.method = Deflated;
    dosTime(packed.mtime, e.time, e.date);
    e.size = packed.size;
    e.crc = packed.crc;
    e.compressed = packed.data.size();
    header(e);
    put(packed.data.data(), packed.data.size());
    entries_.push_back(std::move(e));
}

void ArchiveWriter::copy(zip_t* from, zip_uint64_t index, std::optional<std::string_view> packed) {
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
    dosTime((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0, e.time, e.date);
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
    if (packed) {
        if (packed->size() != e.compressed)
            throw Failure{QStringLiteral("%1 could not be read").arg(QString::fromStdString(e.name))};
        if (packed->size() < FlushAt) {
            put(packed->data(), packed->size());
        } else {
            flush();
            sink_(packed->data(), packed->size());
            written_ += packed->size();
        }
        entries_.push_back(std::move(e));
        return;
    }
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
