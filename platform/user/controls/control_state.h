// The per-window state of the platform's own window classes (the controls, dialogs).
// Each class keeps its state in a table keyed by the window handle, made at WM_NCCREATE
// and dropped at WM_NCDESTROY, so a message for a window that is not (or no longer) one
// of the class finds nothing.
#pragma once

#include "win16.h"

#include <unordered_map>
#include <utility>

namespace user::controls {

// One table per state type: a class names its table `StateTable<ItsState>`.
template <typename State> class StateTable {
  public:
    // Starts (or restarts) the state of a window.
    static State& Create(HWND hwnd, State initial = State{}) {
        return Map()[hwnd] = std::move(initial);
    }
    // The window's state; null when it has none.
    static State* Find(HWND hwnd) {
        auto found = Map().find(hwnd);
        return found == Map().end() ? nullptr : &found->second;
    }
    static void Erase(HWND hwnd) { Map().erase(hwnd); }
    // The state a window procedure works with for a message: made fresh as the window's
    // first message, WM_NCCREATE, arrives, so that message finds it like any other.
    static State* ForMessage(HWND hwnd, UINT message) {
        if (message == WM_NCCREATE) return &Create(hwnd);
        return Find(hwnd);
    }
    // Every window of the class with its state.
    static std::unordered_map<HWND, State>& All() { return Map(); }

  private:
    // Made on first use, so a control created early in start-up finds it ready.
    static std::unordered_map<HWND, State>& Map() {
        static std::unordered_map<HWND, State> states;
        return states;
    }
};

// Repaints the whole control without erasing: every control paints all of its client
// area itself.
inline void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

} // namespace user::controls
