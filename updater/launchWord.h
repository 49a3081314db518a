#pragma once

namespace updater {

// The only argument the updater starts the main client with; the main client runs only when
// its first argument is exactly this word. It tells a start by the updater from a start by
// hand and is no secret.
inline constexpr char16_t LaunchWord[] = u"TolquinStart";

} // namespace updater
