#pragma once
// Starting SDL's audio: every part that plays sound starts it here. SDL would otherwise take
// over SIGINT and SIGTERM for its own quit event, which no program here reads, so a program
// that had played a sound would no longer end when asked to.

// Starts SDL's audio subsystem, leaving the signals as they were; false when it cannot start.
bool InitSdlAudio();
