#pragma once

#include <QByteArray>

namespace devserver {

// The event loop a thread or application made while it stands runs on: the toolkit's own,
// which the servers need, unless GLib is asked (to compare the two). The GLib loop searches
// its whole list of watched sockets whenever a socket starts or stops waiting to write, so a
// notice written to N connections costs O(N²) on it. A thread takes its loop as it starts;
// the choice is the process's environment, given back as it was when the choice ends.
class TServerLoopChoice {
public:
    explicit TServerLoopChoice(bool GLib = false);
    ~TServerLoopChoice();
    TServerLoopChoice(const TServerLoopChoice&) = delete;
    TServerLoopChoice& operator=(const TServerLoopChoice&) = delete;

private:
    bool FWasSet;
    QByteArray FWas;
};

} // namespace devserver
