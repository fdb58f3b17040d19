// The one X connection seen from all of its writers, Xlib, XCB and the program's own
// request queue: what any of them holds unsent goes out in one write when the program is
// about to sleep, and what the connection read on the way (while it wrote, or waited for
// an answer) is taken into Xlib's queue before the program sleeps on the socket, which no
// longer says it is there.
#pragma once

#include "backend/x11/x11_request_queue.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>

namespace backend::sdl {

class X11Output {
  public:
    explicit X11Output(Display* display);

    // The queue of the requests the program puts together itself (the drawing's).
    X11RequestQueue& queue() { return queue_; }
    // Writes what the queue or Xlib holds back, in one write; nothing when neither holds
    // anything. (Only one of them can: each writes what it holds as the other takes the
    // socket.)
    void send();
    // Whether the connection has read bytes since Xlib last took in its events: events
    // may wait in XCB's queue, where neither Xlib's queue nor the socket shows them.
    bool readUnseen() const { return xcb_total_read(connection_) != seen_; }
    // Xlib takes in the events the connection holds, reading the socket as well; the
    // number of events now in its queue.
    int takeEvents();

  private:
    Display* display_;
    xcb_connection_t* connection_;
    X11RequestQueue queue_;
    uint64_t seen_ = 0; // bytes the connection had read when Xlib last took its events
};

} // namespace backend::sdl
