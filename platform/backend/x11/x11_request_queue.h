// Core requests that the program puts together itself, in a buffer of its own, and hands
// to XCB to write in one go when the program waits.
//
// XCB's request functions take some four hundred instructions each (its general request
// path, a lock, several copies); a tick's drawing is a few small requests, so they are
// written here with a few stores each. Meanwhile the queue holds the write side of the
// connection's socket, as Xlib does for its own requests (xcb_take_socket): when Xlib or
// XCB wants to write, XCB asks for the socket back and the queue first writes what it
// holds, so the server sees every request in the order it was made. The errors of these
// requests reach Xlib's error handler as those of its own requests do.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace backend::sdl {

class X11RequestQueue {
  public:
    explicit X11RequestQueue(Display* display);
    ~X11RequestQueue();
    X11RequestQueue(const X11RequestQueue&) = delete;
    X11RequestQueue& operator=(const X11RequestQueue&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    // The most 4-byte words one request of the queue may have, its first word included.
    size_t maxWords() const { return maxWords_; }

    // Room for a request of `words` words (at most maxWords()), whose first word is filled
    // in with the opcode, the byte beside it and the length: the caller writes the other
    // words. Null when the connection is broken.
    uint32_t* request(uint8_t opcode, uint8_t detail, size_t words);
    // Writes what the queue holds; false when it held nothing.
    bool send();

  private:
    static void GiveBack(void* queue);
    bool takeSocket();
    bool write();

    xcb_connection_t* connection_;
    size_t maxWords_;
    std::vector<uint32_t> words_;
    size_t used_ = 0;          // words of whole requests in words_
    uint64_t requests_ = 0;    // requests in words_
    uint64_t unanswered_ = 0;  // requests written since the queue last asked for an answer
    bool socketTaken_ = false; // the queue holds the socket's write side
};

} // namespace backend::sdl
