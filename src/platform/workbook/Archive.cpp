#include "platform/workbook/Archive.h"

#include "platform/workbook/Unpack.h"

#include <algorithm>
#include <ctime>

namespace workbook::package {

namespace {

// Unpacked data that do not sum to the CRC the directory gives, in libzip's words.
Failure crcError(const QString& part) {
    return unreadable(part, QStringLiteral("CRC error"));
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
    if (!endsAsLibzipReads(r, u.lastStream()))
        return unreadable(part, QStringLiteral("Zlib error: ") + QString::fromUtf8(zError(r)));
    if (sum != e.crc)
        return crcError(part);
    return unreadable(part);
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

std::optional<std::size_t> Archive::find(const std::string& name) const {
    if (directory_)
        return directory_->find(name);
    const zip_int64_t index = zip_name_locate(zip_.z, name.c_str(), 0);
    return index < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(index));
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
    if (e.method == ZIP_CM_STORE) {
        if (libdeflate_crc32(0, e.packed.data(), e.packed.size()) != e.crc)
            throw crcError(part());
        return std::string(e.packed);
    }
    // A size no stream of these packed bytes can unpack to is told without room made for it.
    if (e.size > mostUnpacked(e.packed.size()))
        throw whyUnreadable(e, part(), limit);
    Unpackers& u = unpackers();
    // One byte more than the header says, so a part that unpacks to more is told apart.
    std::string data(std::size_t(e.size) + 1, '\0');
    std::size_t got = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(u.whole(), e.packed.data(), e.packed.size(),
                                                              data.data(), data.size(), &got);
    bool whole = r == LIBDEFLATE_SUCCESS && got == e.size && libdeflate_crc32(0, data.data(), got) == e.crc;
    // libdeflate refuses a stream that lacks its final block, which libzip reads.
    if (!whole && r == LIBDEFLATE_BAD_DATA && streamInto(u, e.packed, data.data(), e.size, e.crc)) {
        whole = true;
        got = std::size_t(e.size);
    }
    if (!whole) {
        std::string().swap(data);
        throw whyUnreadable(e, part(), limit);
    }
    data.resize(got);
    return data;
}

} // namespace workbook::package
