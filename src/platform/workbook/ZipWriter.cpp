/*
 * Builds a classic zip archive and hands it to a sink in chunks. Entries are either packed afresh
 * with raw deflate (pack, then add) or copied with their packed bytes untouched, from a Directory
 * or through libzip. Each entry's local header and data are written as it comes, and its Entry,
 * with the offset it started at, is kept so that finish can write the central directory and end
 * record after all the data. written_ counts every byte emitted or buffered, so offsets stay exact
 * whichever path bytes take. finish comes last; no zip64 record is written, so offsets, sizes and
 * entry counts past the classic limits are refused.
 */
#include "platform/workbook/ZipWriter.h"

#include "platform/workbook/PerThread.h"

#include <algorithm>
#include <zlib.h>

namespace workbook::package {

namespace {

// Buffered bytes go to the sink once they reach 1 MiB; the constructor reserves 64 KiB more so a
// header appended past the threshold need not regrow the buffer.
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

// A name with no byte at or past 0x80 reads the same in any encoding, so it never carries the
// UTF-8 flag.
bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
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
    // Counted on append, not on flush, so written_ is always the offset the next byte will have in
    // the archive.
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
    // Checked before the offset is taken. A count of 0xffff in the end record means zip64, so at
    // most 65534 entries are written.
    if (written_ > Max32 || e.compressed > Max32 || e.size > Max32 || e.name.size() > 0xffff ||
        entries_.size() >= 0xffff)
        throw tooLargeToWrite();
    e.offset = written_;
    std::string h;
    le32(h, 0x04034b50);
    // Version needed to extract: 2.0, enough for deflate.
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
        // Window bits of -15 give raw deflate with no zlib header or trailer, the form zip stores.
        if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure{QStringLiteral("the compressor could not start")};
    }
    ~Deflater() { deflateEnd(&zs); }
    void start(int lvl) {
        // Reset keeps the allocated state; deflateParams runs only when the level changes, and
        // after a reset nothing has been compressed, so the new level holds from the first byte.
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
    // crc32_z(0, nullptr, 0) yields the initial CRC value.
    p.crc = std::uint32_t(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
    z_stream& zs = deflater->zs;
    // deflateBound is the most output this input can produce, so one Z_FINISH call must complete;
    // any result but Z_STREAM_END means the entry cannot be packed.
    p.data.resize(deflateBound(&zs, uLong(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(p.data.data());
    zs.avail_out = uInt(p.data.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        throw Failure{QStringLiteral("%1 could not be compressed").arg(QString::fromStdString(p.name))};
    // total_out counts from the reset, so it is this entry's packed length.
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
    // The flag is kept only when the source set it and the name really has non-ASCII bytes.
    e.utf8 = (from.flags & Utf8Names) && !ascii(e.name);
    e.method = from.method;
    e.stamp = from.stamp;
    e.crc = from.crc;
    e.compressed = from.packed.size();
    e.size = from.size;
    // Keeps the source's host system (high byte) and states version 2.0 as maker.
    e.madeBy = std::uint16_t((from.madeBy & 0xff00) | 20);
    e.attributes = from.attributes;
    header(e);
    // Large bodies skip the buffer: flushing first keeps the byte order, and written_ is then
    // advanced by hand.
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
    // The raw name is the stored bytes, which are what get written; the decoded one serves only
    // the message.
    const char* raw = zip_get_name(from, index, ZIP_FL_ENC_RAW);
    if (!raw || zip_stat_index(from, index, ZIP_FL_ENC_RAW, &st) != 0)
        throw Failure{zipError(from)};
    // The archive lies in memory: an entry whose packed bytes cannot be had as its header gives
    // them (a size past the end of the file, a local header that is not there) is damaged.
    const char* decoded = zip_get_name(from, index, 0);
    const QString part = QString::fromUtf8(decoded ? decoded : raw);
    const Failure damaged{QStringLiteral("%1 is damaged").arg(part), false, part};
    // Without all four the local header cannot be written.
    const std::uint64_t want = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if ((st.valid & want) != want)
        throw damaged;
    Entry e;
    e.name = raw;
    // A name the archive marked as UTF-8 reads the same when taken strictly.
    const char* strict = zip_get_name(from, index, ZIP_FL_ENC_STRICT);
    // The strict name equals the raw one only when libzip accepts the stored bytes as UTF-8 as
    // they stand.
    e.utf8 = !ascii(e.name) && strict && e.name == strict;
    e.method = std::uint16_t(st.comp_method);
    e.stamp = DosTime::of((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0);
    e.crc = st.crc;
    e.compressed = st.comp_size;
    e.size = st.size;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // When libzip gives no attributes, madeBy and attributes keep Entry's defaults.
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0) {
        e.madeBy = std::uint16_t((system << 8) | 20);
        e.attributes = attributes;
    }
    header(e);
    // ZIP_FL_COMPRESSED reads the packed bytes without inflating, so the copy is byte for byte.
    zip_file_t* f = zip_fopen_index(from, index, ZIP_FL_COMPRESSED);
    if (!f)
        throw damaged;
    std::uint64_t left = e.compressed;
    while (left > 0) {
        const std::size_t have = buffer_.size();
        // Reads straight into buffer_ at most 256 KiB at a time, then trims it to the bytes
        // actually read.
        const std::size_t step = std::size_t(std::min<std::uint64_t>(left, 256 * 1024));
        buffer_.resize(have + step);
        const zip_int64_t n = zip_fread(f, buffer_.data() + have, step);
        // Zero or an error before left reaches zero means the entry holds fewer packed bytes than
        // its stat claims.
        if (n <= 0) {
            buffer_.resize(have);
            zip_fclose(f);
            throw damaged;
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
    // The central directory's offset, stored in the end record.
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
    // Known only after the records are emitted; both fields of the end record are 32-bit.
    if (start > Max32 || size > Max32)
        throw tooLargeToWrite();
    std::string end;
    le32(end, 0x06054b50);
    le16(end, 0);
    le16(end, 0);
    // Entries on this disk and in total: the same, as there is one disk.
    le16(end, std::uint16_t(entries_.size()));
    le16(end, std::uint16_t(entries_.size()));
    le32(end, std::uint32_t(size));
    le32(end, std::uint32_t(start));
    le16(end, 0);
    put(end.data(), end.size());
    // The final flush hands the last buffered bytes, end record included, to the sink.
    flush();
}

} // namespace workbook::package
