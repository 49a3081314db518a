#pragma once
// Helpers of the tests of the record's forms: each form beside the base on the same input.

#include <QByteArray>

#include "common/myUtils.h"
#include "go/record/tests/qipuTestUtil.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace qipu_test {

// A record of form T whose current move is visible to the tests, also at the initial position.
template <class T> struct TExposed : T {
    using T::CurrentStep;
};

// A record stream of Tag around a section text: no drawings, the text in the legacy code page.
inline TMemoryStream TaggedStream(int32_t Tag, const QString& Text)
{
    TMemoryStream s;
    WriteIntegerToStream(s, Tag);
    WriteIntegerToStream(s, 0);
    s.WriteBuffer(StringToAnsi(Text));
    return s;
}

// The record stream q writes.
inline TMemoryStream SavedStream(go::TAliasQipu& q)
{
    TMemoryStream s;
    q.SaveToStream(s);
    return s;
}

} // namespace qipu_test
