#pragma once
// The streamed form of the zlib inflater (InflateZlib in myUtils.h), for streams that need not
// fit in memory: the input comes and the output goes a chunk at a time.

#include <cstdint>
#include <functional>

// Fills up to Room bytes of Buffer with the next input and answers how many: 0 at the end of
// the input, below 0 for a read that failed.
using TInflateRead = std::function<int64_t(char* Buffer, int64_t Room)>;
// Takes an inflated chunk; false stops the inflation.
using TInflateWrite = std::function<bool(const char* Bytes, int64_t Length)>;

// Inflates the zlib stream Read gives and hands the output to Write in chunks of at most 1 MB.
// True when the stream ended whole with at most Cap bytes written; a damaged or unfinished
// stream, one that would give more than Cap, a failed read or a refused write answer false
// (the chunks written before stay written). Bytes after the stream's end mark are not read.
bool InflateZlibChunks(const TInflateRead& Read, const TInflateWrite& Write, int64_t Cap);
