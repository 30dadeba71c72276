#pragma once

#include "platform/workbook/Package.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <libdeflate.h>
#include <string>
#include <string_view>
#include <zlib.h>

// The unpackers the package code shares, each thread's kept from one part to the next
// (PerThread.h). For the package code only.
namespace workbook::package {

class XmlCheck;

// One unpacker of each kind per thread, kept from one part to the next, and the room they
// unpack into. Each is made as it is first needed, and made again the next time when the memory
// ran out as it was made, so a thread that once met no memory unpacks again once there is some.
struct Unpackers {
    Unpackers() = default;
    Unpackers(const Unpackers&) = delete;
    Unpackers& operator=(const Unpackers&) = delete;
    ~Unpackers();
    // libdeflate's, for a part unpacked whole at once; raises std::bad_alloc when it cannot be made.
    libdeflate_decompressor* whole();
    // zlib's, for a part unpacked a piece at a time, reset for a new stream; raises std::bad_alloc
    // when it cannot be made.
    z_stream& zlib();
    // zlib's as the last stream left it.
    const z_stream& lastStream() const { return zs_; }
    std::string out;

private:
    libdeflate_decompressor* whole_ = nullptr;
    z_stream zs_{};
    bool zlibReady_ = false;
};

// The most a deflate stream of packed bytes can unpack to (a little over 1,032 to one): a size a
// header claims past it is not trusted with memory.
constexpr std::uint64_t mostUnpacked(std::uint64_t packed) {
    return packed > (std::uint64_t(1) << 48) ? ~std::uint64_t(0) : packed * 1032 + 1032;
}

// This thread's unpackers.
Unpackers& unpackers();

Failure cannotUnpack();

// Unpacks a raw deflate stream through zlib a piece at a time, keeping none: each piece goes to
// onPiece (data, size), which answers false to stop there. Answers zlib's last code, which is
// not Z_OK unless onPiece stopped it.
template <class OnPiece> int inflatePieces(Unpackers& u, std::string_view packed, OnPiece onPiece) {
    z_stream& zs = u.zlib();
    constexpr std::size_t Step = 256 * 1024;
    u.out.resize(std::max(u.out.size(), Step));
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

// Whether a stream inflatePieces unpacked to zlib's last code r ended where libzip takes it to:
// at its final block, or at the end of its packed bytes (a writer may leave the final block out;
// libzip, the spreadsheet programs and Python read such a part whole).
inline bool endsAsLibzipReads(int r, const z_stream& zs) {
    return r == Z_STREAM_END || (r == Z_BUF_ERROR && zs.avail_in == 0);
}

// Unpacks a raw deflate stream through zlib into room for size + 1 bytes, as libzip reads it;
// true when it comes to exactly size bytes with this CRC. For a stream libdeflate refuses as a
// whole.
bool streamInto(Unpackers& u, std::string_view packed, char* room, std::uint64_t size, std::uint32_t crc);

// Whether packed data (stored, or a raw deflate stream) unpack to exactly size bytes with this
// CRC; nothing is kept, and unpacking never goes past size. With xml, what they unpack to is
// given to it as well, all of it once they do.
bool unpacksTo(std::string_view packed, std::uint16_t method, std::uint64_t size, std::uint32_t crc,
               XmlCheck* xml = nullptr);

} // namespace workbook::package
