// What the event wait blocks on: one poll over every source of input the backend has,
// with the deadline of the platform's next timer.
//
// The X connection that SDL reads is one source; any other part of the backend that
// has a descriptor to watch (a second X connection, a watch on the root window) adds
// its own with add(), and the one wait then wakes for it as well. SDL is pumped only
// when one of these has input, so a saver that only draws costs one poll per tick.
#pragma once

#include <functional>
#include <poll.h>
#include <vector>

namespace backend::sdl {

class WaitSet {
  public:
    // Watches `fd` for input; `readable` runs after a wait found it readable.
    void add(int fd, std::function<void()> readable);
    void remove(int fd);
    bool empty() const { return fds_.empty(); }

    // Blocks until a source has input or `timeoutMs` passed (-1: no limit; 0: only looks).
    // Runs the handlers of the sources that have input and answers whether any had. An
    // interrupted wait (a signal) runs every handler, so that SDL sees the signal.
    bool wait(int timeoutMs);

  private:
    std::vector<pollfd> fds_;
    std::vector<std::function<void()>> handlers_;
};

} // namespace backend::sdl
