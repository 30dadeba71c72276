#pragma once

#include "platform/workbook/LibzipReading.h"

#include <algorithm>
#include <cstdint>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

// The unpackers the package code shares, and what a thread keeps of them from one part to the
// next. For the package code only.
namespace workbook::package {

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

// This thread's unpackers.
Unpackers& unpackers();

Failure cannotUnpack();
// A part that expands past limit (or would, by what its header says).
Failure expandsTooFar(const QString& part, std::uint64_t limit);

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

// Whether packed data (stored, or a raw deflate stream) unpack to exactly size bytes with this
// CRC; nothing is kept, and unpacking never goes past size.
bool unpacksTo(std::string_view packed, std::uint16_t method, std::uint64_t size, std::uint32_t crc);

} // namespace workbook::package
