#include "platform/workbook/Unpack.h"

namespace workbook::package {

Unpackers& unpackers() {
    return perThread<Unpackers>();
}

Failure cannotUnpack() {
    return Failure{QStringLiteral("the decompressor could not start")};
}

Failure expandsTooFar(const QString& part, std::uint64_t limit) {
    return Failure{QStringLiteral("%1 expands to more than %2 MB").arg(part).arg(limit / (1024 * 1024)),
                   true};
}

namespace {

// libdeflate unpacks a whole part at once into room for what its header says, a few times
// faster than zlib; a part larger than this goes through zlib a piece at a time instead, so the
// room a thread keeps stays small.
constexpr std::uint64_t WholeAtOnce = 4 * 1024 * 1024;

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

} // namespace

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

} // namespace workbook::package
