// The seat's keyboard and pointer: keys through xkbcommon into the platform's virtual keys
// and characters (repeated at the compositor's rate), pointer motion and buttons in the
// surface's coordinates, and no cursor over our surfaces.
#pragma once

#include "backend/backend.h"
#include "backend/wayland/key_repeat.h"

#include <cstdint>
#include <string>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace backend::wayland {

// Where the seat's input goes.
class SeatSink {
  public:
    virtual ~SeatSink() = default;
    // A key went down (or repeats) or up; `text` is what it types, in Windows-1252.
    virtual void keyEvent(EventType type, int vk, bool repeat, unsigned modifiers,
                          const std::string& text) = 0;
    virtual void pointerEntered(wl_surface* surface, double x, double y) = 0;
    virtual void pointerMoved(double x, double y) = 0;
    virtual void pointerButton(int button, bool down) = 0; // 1 left, 2 right, 3 middle
    virtual uint32_t clockMs() = 0;
};

class Seat {
  public:
    Seat(wl_seat* seat, SeatSink& sink);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // Hands on the repeats of a held key that are due.
    void repeatDue(uint32_t nowMs);
    uint32_t nextRepeatMs() const { return repeat_.nextDueMs(); }

    // ---- from the listeners
    void capabilities(uint32_t caps);
    void keymap(uint32_t format, int fd, uint32_t size);
    void key(uint32_t key, uint32_t state);
    void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void repeatInfo(int32_t rate, int32_t delay) { repeat_.configure(rate, delay); }
    void keyboardLeft() { repeat_.stop(); }
    void pointerEntered(uint32_t serial, wl_surface* surface, double x, double y);
    SeatSink& sink() { return sink_; }

  private:
    void press(uint32_t keycode, bool repeat);
    unsigned modifierBits() const;

    wl_seat* seat_;
    SeatSink& sink_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    KeyRepeat repeat_;
};

} // namespace backend::wayland
