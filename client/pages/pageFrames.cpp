#include "client/pages/pageFrames.h"

namespace pages {

// The one out-of-line member anchors the interfaces' type information in this library.
TPageFrame::~TPageFrame() = default;

} // namespace pages
