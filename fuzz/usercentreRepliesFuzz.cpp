// The user centre's reply readers on one frame kept for the run, the bytes read as GBK. The
// first byte picks the reader: 0 the start-up reply. The lists the reply filled are emptied
// after every input, so the frame does not grow over the run.
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/user/tests/usercenterHeadless.h"
#include "fuzz/fuzzSupport.h"

namespace {
struct TUsercentreEnvironment {
    QTemporaryDir Folder;
    std::unique_ptr<TusercenterFrame> Frame;

    TUsercentreEnvironment()
    {
        fuzz::StartHeadlessApplication();
        Frame = usercenter_headless::MakeOfflineFrame(Folder.path());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TUsercentreEnvironment* env = new TUsercentreEnvironment;
    if (Size == 0)
        return 0;
    QStringDecoder gbk("GBK");
    const QString text =
        gbk(QByteArray(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1)));
    switch (Data[0]) {
    case 0:
        env->Frame->ParseHomeReply(text);
        break;
    default:
        break;
    }
    usercenter_headless::EmptyStartUpLists(*env->Frame);
    fuzz::ForgetMessages();
    return 0;
}
