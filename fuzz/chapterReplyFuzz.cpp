// The chapter list's reply reader: the input is the page's text as the chapter list receives
// it; every chapter read is then checked against itself and its first source's neighbour the
// way an opened chapter is.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/ChapterListUnit.h"

namespace chapterReplyFuzz {

RADIZ_FUZZ_TARGET(chapterReply)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    homework::TChapterList list;
    homework::ParseChapterList(text, list);
    for (size_t i = 0; i < list.size(); ++i)
        (void)homework::ChapterNeedsUpdate(*list[i], *list[(i + 1) % list.size()]);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace chapterReplyFuzz
