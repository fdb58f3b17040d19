// Tells a key press from a key that was only found held.
//
// On X11, SDL brings its key state in line with the server's when the program starts, when
// one of its windows gets the keyboard focus and at every keymap notification, and it
// reports a modifier key found held then (Shift, Ctrl, Alt, the Windows keys) as if it had
// just been pressed. No key was pressed: the Alt of an Alt+F4 that closed a dialog is still
// down when the window below gets the focus, and the Ctrl and Alt of the shortcut that
// started the saver are still down when its window appears. Taken as presses they would end
// the saver, or bring its password prompt back at once.
//
// A real press reaches SDL as an X KeyPress event, which SDL hands on (as a window-system
// event) just before the key-down it makes of it. A key-down whose latest X event is a
// focus change or a keymap notification, or that comes before any X event at all, was made
// by the reconciliation and is left out.
#pragma once

namespace backend::sdl {

class HeldKeyFilter {
  public:
    // Off (every key-down counts) where SDL hands on no X events, as on other video drivers.
    explicit HeldKeyFilter(bool watchingXEvents) : watching_(watchingXEvents) {}

    // Every X event SDL hands on, in the order of SDL's queue.
    void sawXEvent(int type) { lastXEvent_ = type; }

    // Whether a key-down (not an auto-repeat) is a press of the user's.
    bool isPress() const;

  private:
    bool watching_;
    int lastXEvent_ = 0; // 0: none seen yet
};

} // namespace backend::sdl
