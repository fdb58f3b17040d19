#include "backend/x11/x11_request_queue.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>
#include <sys/uio.h>

namespace backend::sdl {

namespace {

// Words the queue holds before it writes them anyway (64 KiB).
constexpr size_t kCapacityWords = 16384;
// The connection counts the requests of an answer by the low 16 bits of their number, so
// an answer must come at least every 65,536 requests; the queue's requests have none, and
// it asks for one itself well before then.
constexpr uint64_t kAnswerEvery = 32768;

// The first word of every request.
struct RequestHeader {
    uint8_t opcode;
    uint8_t detail;
    uint16_t length; // in words, this one included
};
static_assert(sizeof(RequestHeader) == 4);

} // namespace

X11RequestQueue::X11RequestQueue(Display* display)
    : connection_(XGetXCBConnection(display)),
      maxWords_(
          std::min<size_t>(xcb_get_setup(connection_)->maximum_request_length, kCapacityWords)),
      words_(kCapacityWords) {}

X11RequestQueue::~X11RequestQueue() {
    // XCB must not call back into a queue that is gone: it takes the socket now, and the
    // queue writes what it holds.
    if (socketTaken_) xcb_flush(connection_);
}

void X11RequestQueue::GiveBack(void* queue) {
    // (No request of XCB's may be made here: XCB is in the middle of taking the socket.)
    auto* self = static_cast<X11RequestQueue*>(queue);
    self->write();
    self->socketTaken_ = false;
}

bool X11RequestQueue::takeSocket() {
    uint64_t sent = 0;
    socketTaken_ = xcb_take_socket(connection_, GiveBack, this, 0, &sent) != 0;
    return socketTaken_;
}

uint32_t* X11RequestQueue::request(uint8_t opcode, uint8_t detail, size_t words) {
    if (words == 0 || words > maxWords_) return nullptr;
    if (used_ + words > words_.size()) send();
    if (!socketTaken_ && !takeSocket()) return nullptr;
    uint32_t* at = words_.data() + used_;
    const RequestHeader header{opcode, detail, static_cast<uint16_t>(words)};
    std::memcpy(at, &header, sizeof header);
    used_ += words;
    ++requests_;
    return at + 1;
}

bool X11RequestQueue::write() {
    if (requests_ == 0) return false;
    iovec all{words_.data(), used_ * sizeof(uint32_t)};
    const uint64_t requests = requests_;
    used_ = 0;
    requests_ = 0;
    // (A broken connection takes nothing; Xlib reports it at its next call.)
    xcb_writev(connection_, &all, 1, requests);
    unanswered_ += requests;
    return true;
}

bool X11RequestQueue::send() {
    if (!write()) return false;
    if (unanswered_ >= kAnswerEvery) {
        unanswered_ = 0;
        // XCB takes the socket back for it, and reads the answer with the next events.
        xcb_discard_reply(connection_, xcb_get_input_focus(connection_).sequence);
        xcb_flush(connection_);
    }
    return true;
}

} // namespace backend::sdl
