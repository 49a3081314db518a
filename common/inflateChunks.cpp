/*
 * Runs zlib over two 1 MB buffers, refilling the input through Read once it is used up and handing
 * each piece of output to Write. Success needs the stream's end mark; the other ways out of the
 * loop leave ok false, and every break passes through inflateEnd, which frees zlib's state.
 */
#include "common/inflateChunks.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

bool InflateZlibChunks(const TInflateRead& Read, const TInflateWrite& Write, int64_t Cap)
{
    constexpr int64_t Chunk = 1 << 20;
    std::vector<char> in(static_cast<size_t>(Chunk)), out(static_cast<size_t>(Chunk));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    const int64_t cap = std::max<int64_t>(Cap, 0);
    int64_t written = 0;
    bool ok = false;
    bool inputEnded = false;
    for (;;) {
        if (zs.avail_in == 0 && !inputEnded) {
            const int64_t got = Read(in.data(), Chunk);
            if (got < 0)
                break;
            inputEnded = got == 0;
            zs.next_in = reinterpret_cast<Bytef*>(in.data());
            zs.avail_in = uInt(std::min(got, Chunk));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(Chunk);
        // Z_BUF_ERROR only means that no progress was possible this round. After the input's end
        // the loop goes on while output still comes, since zlib may hold more than one chunk.
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const int64_t produced = Chunk - int64_t(zs.avail_out);
        // Tested before the write, so a chunk that would cross the cap is not handed over even in
        // part; subtracting keeps the sum from overflowing.
        if (produced > cap - written || (produced > 0 && !Write(out.data(), produced)))
            break;
        written += produced;
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Damaged, or the input ended before the stream's end mark.
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || (inputEnded && zs.avail_in == 0 && produced == 0))
            break;
    }
    inflateEnd(&zs);
    return ok;
}
