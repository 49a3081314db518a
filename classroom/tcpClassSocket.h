#pragma once
// The classroom link's transport over the platform's blocking TCP client.

#include <memory>

#include "classroom/TCPCon_Thread.h"

namespace classroom {

// A transport on a real TCP connection; each read takes at most one buffer's worth.
std::unique_ptr<TClassSocket> MakeTcpClassSocket();

} // namespace classroom
