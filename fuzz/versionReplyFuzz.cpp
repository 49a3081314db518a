// The homework program's version reply: the input is the reply text (as the request thread
// decodes it), parsed and turned into a download list against an empty data folder.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/DownloadReSourceFile.h"
#include "platform/rtl/encoding.h"

namespace versionReplyFuzz {

RADIZ_FUZZ_TARGET(versionReply)
{
    fuzz::StartHeadlessApplication();
    const QString reply =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    homework::ParseVersionReply(reply);
    const QString folder = QDir::tempPath() + QStringLiteral("/versionReplyFuzz-empty/");
    homework::BuildDownloadList(folder, reply);
    return 0;
}

} // namespace versionReplyFuzz
