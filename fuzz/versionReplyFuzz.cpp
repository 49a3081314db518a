// The homework program's version reply: the input is the reply text (as the request thread
// decodes it), parsed and turned into a download list against an empty data folder.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "homework/DownloadReSourceFile.h"
#include "platform/rtl/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    fuzz::StartHeadlessApplication();
    const QString reply =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    homework::ParseVersionReply(reply);
    const QString folder = QDir::tempPath() + QStringLiteral("/versionReplyFuzz-empty/");
    homework::BuildDownloadList(folder, reply);
    return 0;
}
