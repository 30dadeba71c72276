#include "platform/workbook/Unpack.h"

#include "platform/workbook/PerThread.h"
#include "platform/workbook/XmlCheck.h"

#include <zip.h>

namespace workbook::package {

Unpackers::~Unpackers() {
    if (whole_)
        libdeflate_free_decompressor(whole_);
    if (zlibReady_)
        inflateEnd(&zs_);
}

libdeflate_decompressor* Unpackers::whole() {
    if (!whole_)
        whole_ = libdeflate_alloc_decompressor();
    if (!whole_)
        throw std::bad_alloc(); // its memory is all it asks for
    return whole_;
}

z_stream& Unpackers::zlib() {
    if (!zlibReady_) {
        zs_ = z_stream{};
        const int r = inflateInit2(&zs_, -15);
        if (r == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (r != Z_OK)
            throw cannotUnpack();
        zlibReady_ = true;
    } else if (inflateReset(&zs_) != Z_OK) {
        throw cannotUnpack();
    }
    return zs_;
}

Unpackers& unpackers() {
    return perThread<Unpackers>();
}

Failure cannotUnpack() {
    return Failure{QStringLiteral("the decompressor could not start")};
}

namespace {

// libdeflate unpacks a whole part at once into room for what its header says, a few times
// faster than zlib; a part larger than this goes through zlib a piece at a time instead, so the
// room a thread keeps stays small.
constexpr std::uint64_t WholeAtOnce = 4 * 1024 * 1024;

// Whether a raw deflate stream unpacks to exactly size bytes with this CRC, through zlib a
// piece at a time; unpacking stops once it passes size. Each piece goes to xml as it comes.
bool streamUnpacksTo(Unpackers& u, std::string_view packed, std::uint64_t size, std::uint32_t crc,
                     XmlCheck* xml) {
    std::uint32_t sum = 0;
    std::uint64_t total = 0;
    const int r = inflatePieces(u, packed, [&](const char* data, std::size_t n) {
        total += n;
        if (total > size)
            return false;
        sum = libdeflate_crc32(sum, data, n);
        if (xml)
            xml->feed(std::string_view(data, n), false);
        return true;
    });
    // Damaged, cut short, or longer than it says.
    const bool whole = endsAsLibzipReads(r, u.lastStream()) && total == size && sum == crc;
    if (whole && xml)
        xml->feed({}, true);
    return whole;
}

} // namespace

bool streamInto(Unpackers& u, std::string_view packed, char* room, std::uint64_t size, std::uint32_t crc) {
    std::uint64_t total = 0;
    const int r = inflatePieces(u, packed, [&](const char* data, std::size_t n) {
        if (n > size + 1 - total)
            return false;
        std::copy_n(data, n, room + total);
        total += n;
        return true;
    });
    return r != Z_OK && endsAsLibzipReads(r, u.lastStream()) && total == size &&
           libdeflate_crc32(0, room, std::size_t(total)) == crc;
}

bool unpacksTo(std::string_view packed, std::uint16_t method, std::uint64_t size, std::uint32_t crc,
               XmlCheck* xml) {
    if (method == ZIP_CM_STORE) {
        const bool whole = packed.size() == size && libdeflate_crc32(0, packed.data(), packed.size()) == crc;
        if (whole && xml)
            xml->feed(packed, true);
        return whole;
    }
    if (size > mostUnpacked(packed.size()))
        return false;
    Unpackers& u = unpackers();
    if (size > WholeAtOnce)
        return streamUnpacksTo(u, packed, size, crc, xml);
    // One byte more than the header says, so a part that unpacks to more is told apart.
    u.out.resize(std::max<std::size_t>(u.out.size(), std::size_t(size) + 1));
    std::size_t got = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(u.whole(), packed.data(), packed.size(),
                                                              u.out.data(), std::size_t(size) + 1, &got);
    if (r == LIBDEFLATE_BAD_DATA)
        return streamUnpacksTo(u, packed, size, crc, xml); // it may lack its final block only
    const bool whole =
        r == LIBDEFLATE_SUCCESS && got == size && libdeflate_crc32(0, u.out.data(), got) == crc;
    if (whole && xml)
        xml->feed(std::string_view(u.out.data(), got), true);
    return whole;
}

} // namespace workbook::package
