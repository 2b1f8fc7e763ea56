/*
 * Wraps zlib: deflate compresses in one call, while inflate works through a fixed chunk so that
 * output growth can be checked as it goes.
 */
#include "engine/core/Deflate.h"

#include <zlib.h>

#include <cstring>

namespace eng {

std::string deflate(std::string_view bytes) {
    // The worst-case size, so the output buffer cannot be too small; compress2 then overwrites it
    // with the real length.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

bool inflate(std::string_view data, std::string& out, size_t maxBytes) {
    out.clear();
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t got = sizeof chunk - z.avail_out;
        // Checked before appending, so out never grows past maxBytes.
        if (out.size() + got > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, got);
        if (rc == Z_OK && got == 0 && z.avail_in == 0) break;  // input ended before the stream did
    }
    // Bytes left over after the stream's end also count as failure.
    bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) out.clear();
    return whole;
}

}  // namespace eng
