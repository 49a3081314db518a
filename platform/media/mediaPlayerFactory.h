#pragma once
// The maker of media players a frame is given (tests give one that makes test players), for
// headers that only pass it on.

#include <functional>
#include <memory>

namespace media {

class TMediaPlayer;

using TMediaPlayerFactory = std::function<std::unique_ptr<TMediaPlayer>()>;

} // namespace media
