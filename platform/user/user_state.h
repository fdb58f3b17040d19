// The state of the window manager: one per process, as the platform's USER has it.
#pragma once

#include "kernel/handle_table.h"
#include "user/window/window.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace user {

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    uint32_t period = 0;
    uint32_t due = 0;
    FARPROC proc = nullptr;
    uint32_t left = 0; // messages it still gives when limited (TimerLimit), else 0
};

struct State {
    kernel::HandleTable<std::unique_ptr<Window>> windows{kernel::HandleKind::Window};
    // The window found last, at hand for the next look-up: a tick asks for the same window
    // a few times. Forgotten when that window goes; windows do not move in memory.
    struct {
        HWND handle = 0;
        Window* window = nullptr;
    } lastFound;
    std::vector<HWND> topLevels; // in creation order
    // The surfaces of the top-level windows that have one, in the same order: presenting
    // goes over them every turn of the message loop.
    std::vector<gdi::Surface*> surfaces;
    std::vector<std::shared_ptr<WindowClass>> classes;

    std::deque<MSG> queue; // posted messages and input, in order
    std::vector<Timer> timers;
    UINT nextTimerId = 1;

    std::vector<HOOKPROC> filterHooks; // the newest last
    // A removed hook and the link it had, so that a hook still holding it as its "next"
    // reaches the rest of the chain.
    std::map<HOOKPROC, HOOKPROC> removedHooks;

    HWND active = 0, focus = 0, capture = 0;
    bool appActive = false;
    bool focusLossPending = false; // the backend lost focus; acted on when idle

    HCURSOR cursor = 0;
    int cursorShowCount = 0;
    bool cursorShown = true;

    // Mouse buttons held (MK_ bits) and the last press, for double clicks.
    WORD buttons = 0;
    HWND lastPressWindow = 0;
    UINT lastPressMessage = 0;
    uint32_t lastPressTime = 0;
    int lastPressX = 0, lastPressY = 0;
    bool lastPressValid = false;

    std::map<std::string, UINT> registeredMessages; // upper-cased names
    UINT nextRegisteredMessage = 0xC000;

    // Presenting.
    uint32_t lastPresentMs = 0;
    int messagesSincePresent = 0;

    // Counts the changes of any window's place, size, style, visibility or surface; a
    // window's cached layout is good while it holds the count it was worked out at.
    uint64_t layoutGeneration = 1;

    // False only while no window needs painting: set wherever a window's update area or
    // frame is made dirty, cleared when a look over all windows found none. The message
    // loop asks every turn.
    bool paintMaybePending = false;
};

// Made at the first use and kept to the end of the process; after that one load and a
// test, as the message loop and every window look-up ask for it.
State& MakeState();
inline State* theState = nullptr;
inline State& S() {
    if (!theState) [[unlikely]]
        return MakeState();
    return *theState;
}

// Some window moved, changed its size, style or visibility, or got or lost its surface:
// every window's cached layout is worked out again when next asked for (a child's
// depends on its parents').
inline void LayoutChanged() {
    ++S().layoutGeneration;
}

} // namespace user
