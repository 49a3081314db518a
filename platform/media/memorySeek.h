#pragma once
// The seek of libavformat's callbacks over bytes held in memory, for the readers and the
// writers of the media folder.

#include <cstdint>
#include <cstdio>

namespace media {

// Where a seek by Offset from Whence (SEEK_SET, SEEK_CUR, SEEK_END; AVSEEK_FORCE ignored)
// lands for a buffer of Size bytes read or written at Pos; -1 for another Whence or a place
// before the start, or past the end unless PastEnd allows it (a writer's buffer grows).
inline int64_t MemorySeekTarget(int64_t Pos, int64_t Size, int64_t Offset, int Whence,
                                int ForceFlag, bool PastEnd)
{
    int64_t to = 0;
    switch (Whence & ~ForceFlag) {
    case SEEK_SET:
        to = Offset;
        break;
    case SEEK_CUR:
        to = Pos + Offset;
        break;
    case SEEK_END:
        to = Size + Offset;
        break;
    default:
        return -1;
    }
    if (to < 0 || (!PastEnd && to > Size))
        return -1;
    return to;
}

} // namespace media
