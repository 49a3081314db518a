#pragma once
// The web service of the match frame's tests: the scripted page server.

#include "platform/net/tests/scriptedPages.h"

namespace frame_test {

using TWebPeer = loopback::TScriptedPages;

} // namespace frame_test
