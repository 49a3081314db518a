// The receiving end of the secret channel and the holder's id in a lock file: the input is
// what arrives on standard input (through a pipe that then ends), and the lock file's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/fuzzTarget.h"
#include "platform/os/process.h"
#include "platform/os/singleInstance.h"

namespace secretChannelFuzz {

RADIZ_FUZZ_TARGET(secretChannel)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    ParseLockHolderPid(bytes);
    if (Size > 8192)
        return 0; // more than the pipe needs to prove the line limit
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    const bool whole = ::write(fds[1], Data, Size) == static_cast<ssize_t>(Size);
    ::close(fds[1]);
    const QString secret = ReceiveSecret(1000, fds[0]);
    ::close(fds[0]);
    if (whole && secret.toUtf8().size() >= SecretLineLimit && !secret.contains(QChar(0xfffd)))
        std::abort(); // longer than the channel carries
    return 0;
}

} // namespace secretChannelFuzz
