// Turning the backend's input events into messages.
//
// Keys go to the focus window, or to the active window as system keys when no window
// has the focus. The mouse goes to the capture window, else to the deepest window under
// the pointer that does not answer WM_NCHITTEST with HTTRANSPARENT; each mouse message
// is preceded by WM_SETCURSOR, and a press activates the window's top-level window.
#include "backend/backend.h"
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/user_state.h"

#include <cstdlib>
#include <vector>

namespace user {

namespace {

constexpr uint32_t kDoubleClickMs = 500;

bool altHeld = false;
bool ctrlHeld = false;

// The window that the key press just before took, for the text that press typed. The
// backend reports a key's text as an event of its own right after the key; the text goes
// where the key went, as if the key's own translation had made it, even when handling the
// key has moved the focus meanwhile (a key that wakes the saver and opens its password
// prompt must not type itself into the prompt).
HWND keyTextTarget = 0;

// Which keys are down, as the input has it, for GetKeyState; bit 0 keeps the toggle
// state, flipped on every press, as the platform reports it.
uint8_t keyState[256] = {};

void RecordKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    uint8_t& state = keyState[vk];
    if (down && !(state & 0x80)) state ^= 0x01;
    state = uint8_t(down ? (state | 0x80) : (state & ~0x80));
}

LPARAM KeyData(const backend::Event& e, bool up) {
    uint32_t data = 1; // repeat count
    if (e.modifiers & backend::ModAlt) data |= 1u << 29;
    if (up || e.repeat) data |= 1u << 30;
    if (up) data |= 1u << 31;
    return LPARAM(int32_t(data));
}

void Key(const backend::Event& e) {
    bool up = e.type == backend::EventType::KeyUp;
    RecordKey(e.vk, !up);
    // Shift, Ctrl and Alt come from the event's modifiers too, in case their own key
    // event went to another program.
    RecordKey(VK_SHIFT, e.vk == VK_SHIFT ? !up : (e.modifiers & backend::ModShift) != 0);
    RecordKey(VK_CONTROL, e.vk == VK_CONTROL ? !up : (e.modifiers & backend::ModCtrl) != 0);
    RecordKey(VK_MENU, e.vk == VK_MENU ? !up : (e.modifiers & backend::ModAlt) != 0);
    if (e.vk == VK_MENU)
        altHeld = !up;
    else
        altHeld = (e.modifiers & backend::ModAlt) != 0;
    if (e.vk == VK_CONTROL)
        ctrlHeld = !up;
    else
        ctrlHeld = (e.modifiers & backend::ModCtrl) != 0;
    State& s = S();
    if (!up && e.vk == VK_ESCAPE && (e.modifiers & backend::ModCtrl) &&
        !(e.modifiers & backend::ModAlt)) {
        // Ctrl+Esc asks for the task list: a command to the active window, not a key, so a
        // dialog does not take it for Esc.
        if (Find(s.active)) PostMessage(s.active, WM_SYSCOMMAND, SC_TASKLIST, 0);
        return;
    }
    HWND target = Find(s.focus) ? s.focus : 0;
    bool system = (e.modifiers & backend::ModAlt) || e.vk == VK_MENU || e.vk == VK_F10;
    if (!target) {
        target = Find(s.active) ? s.active : 0;
        system = true; // with no focus, the active window gets system keys
    }
    if (!target) return;
    UINT message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    if (message == WM_KEYDOWN) keyTextTarget = target;
    PostInput(target, message, WPARAM(e.vk), KeyData(e, up));
}

void Text(const backend::Event& e) {
    // Alt and Ctrl combinations are keys, not text (Alt+letter becomes WM_SYSCHAR).
    if (altHeld || ctrlHeld) return;
    State& s = S();
    HWND target = Find(keyTextTarget) ? keyTextTarget : Find(s.focus) ? s.focus : 0;
    if (!target) return;
    for (char c : e.text)
        if (uint8_t(c) >= 0x20) PostInput(target, WM_CHAR, WPARAM(uint8_t(c)), 1);
}

WPARAM MouseKeys(unsigned modifiers) {
    WPARAM keys = S().buttons;
    if (modifiers & backend::ModShift) keys |= MK_SHIFT;
    if (modifiers & backend::ModCtrl) keys |= MK_CONTROL;
    return keys;
}

// The window that takes the mouse at a screen point inside top-level window `top`, and
// the hit-test code it answered.
HWND MouseTarget(Window& top, int sx, int sy, LRESULT& hit) {
    hit = SendMessage(top.handle, WM_NCHITTEST, 0, MAKELPARAM(sx, sy));
    if (hit != HTCLIENT) return top.handle;
    Window* w = &top;
    for (bool descended = true; descended;) {
        descended = false;
        int cx, cy;
        ClientOrigin(*w, cx, cy);
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            Window* child = Find(*it);
            if (!child || !child->visibleBit()) continue;
            int lx = sx - cx, ly = sy - cy;
            if (lx < child->x || lx >= child->x + child->width || ly < child->y ||
                ly >= child->y + child->height)
                continue;
            LRESULT childHit = SendMessage(child->handle, WM_NCHITTEST, 0, MAKELPARAM(sx, sy));
            if (childHit == HTTRANSPARENT) continue;
            w = child;
            hit = childHit;
            descended = true;
            break;
        }
    }
    return w->handle;
}

UINT ButtonMessage(int button, bool down, bool doubleClick) {
    switch (button) {
    case 1:
        return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case 2:
        return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case 3:
        return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default:
        return 0;
    }
}

WORD ButtonBit(int button) {
    switch (button) {
    case 1:
        return MK_LBUTTON;
    case 2:
        return MK_RBUTTON;
    case 3:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

void Mouse(const backend::Event& e) {
    State& s = S();
    const bool move = e.type == backend::EventType::MouseMove;
    const bool down = e.type == backend::EventType::ButtonDown;
    if (!move) {
        if (down)
            s.buttons |= ButtonBit(e.button);
        else
            s.buttons &= ~ButtonBit(e.button);
    }
    Window* top = WindowOfNative(e.window);
    int sx = e.screenX, sy = e.screenY;
    if (top && (!Find(s.capture) || TopLevelOf(s.capture) == top)) {
        // The event's window-relative position is exact; the screen position follows. (Not
        // for another window that has the capture: the saver window's pixels may be finer
        // than the screen's units, and the backend's screen position is in those units.)
        sx = top->x + e.x;
        sy = top->y + e.y;
    }

    HWND target = 0;
    LRESULT hit = HTCLIENT;
    if (Find(s.capture)) {
        target = s.capture;
    } else {
        if (!top || !top->visibleBit()) return;
        target = MouseTarget(*top, sx, sy, hit);
    }
    Window* w = Find(target);
    if (!w) return;
    Window* targetTop = TopLevelOf(target);

    UINT message;
    if (move) {
        message = hit == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        if (down && targetTop) {
            // A disabled window takes no clicks; the modal window that disabled it comes
            // to the front instead.
            if (!targetTop->enabled() || !w->enabled()) {
                if (HWND popup = EnabledPopupOf(targetTop->handle))
                    Activate(popup, WA_CLICKACTIVE, false);
                return;
            }
            if (targetTop->handle != s.active) {
                Activate(targetTop->handle, WA_CLICKACTIVE, false);
                if (!(w = Find(target))) return;
            }
        } else if (!w->enabled()) {
            return;
        }
        bool doubleClick = false;
        if (down && w->cls && (w->cls->style & CS_DBLCLKS) && s.lastPressValid &&
            s.lastPressWindow == target &&
            s.lastPressMessage == ButtonMessage(e.button, true, false) &&
            backend::current().nowMs() - s.lastPressTime <= kDoubleClickMs &&
            std::abs(sx - s.lastPressX) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(sy - s.lastPressY) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2)
            doubleClick = true;
        message = ButtonMessage(e.button, down, doubleClick);
        if (!message) return;
        if (down) {
            // A double click ends the sequence; the next press starts a new one.
            s.lastPressValid = !doubleClick;
            s.lastPressWindow = target;
            s.lastPressMessage = ButtonMessage(e.button, true, false);
            s.lastPressTime = backend::current().nowMs();
            s.lastPressX = sx;
            s.lastPressY = sy;
        }
        if (hit != HTCLIENT) {
            if (e.button != 1) return; // the frame answers the left button only
            message = message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
        }
    }

    if (!Find(s.capture))
        SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(int16_t(hit)), message));
    if (!(w = Find(target))) return;
    if (hit != HTCLIENT) {
        PostInput(target, message, WPARAM(int16_t(hit)), MAKELPARAM(sx, sy));
    } else {
        int cx, cy;
        ClientOrigin(*w, cx, cy);
        PostInput(target, message, MouseKeys(e.modifiers), MAKELPARAM(sx - cx, sy - cy));
    }
}

void FocusGained(const backend::Event& e) {
    State& s = S();
    s.focusLossPending = false;
    Window* w = WindowOfNative(e.window);
    if (!w) return;
    HWND target = w->handle;
    if (!w->enabled()) target = EnabledPopupOf(w->handle);
    if (!target) return;
    if (!s.appActive && s.active == target) {
        // Coming back to the window that was active when the program lost the focus.
        s.appActive = true;
        std::vector<HWND> tops = s.topLevels;
        for (HWND h : tops)
            if (Find(h)) SendMessage(h, WM_ACTIVATEAPP, TRUE, 0);
        if (Find(target)) SendMessage(target, WM_NCACTIVATE, TRUE, 0);
        if (Find(target)) SendMessage(target, WM_ACTIVATE, WA_ACTIVE, 0);
        return;
    }
    if (s.active != target) Activate(target, WA_ACTIVE, false);
}

} // namespace

void HandleBackendEvent(const backend::Event& e) {
    using backend::EventType;
    // Only text that follows its key press at once belongs to that press.
    if (e.type != EventType::Text) keyTextTarget = 0;
    if (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp) {
        static const int buttonKeys[] = {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        if (e.button >= 1 && e.button <= 3)
            RecordKey(buttonKeys[e.button], e.type == EventType::ButtonDown);
    }
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        Key(e);
        break;
    case EventType::Text:
        Text(e);
        break;
    case EventType::MouseMove:
    case EventType::ButtonDown:
    case EventType::ButtonUp:
        Mouse(e);
        break;
    case EventType::FocusGained:
        FocusGained(e);
        break;
    case EventType::FocusLost:
        // Acted on when the queue runs dry: a FocusGained for another of our windows
        // usually follows at once, and then the program never lost the focus.
        if (WindowOfNative(e.window)) S().focusLossPending = true;
        break;
    case EventType::CloseRequest:
        if (Window* w = WindowOfNative(e.window))
            PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case EventType::Exposed:
        // The native window shows garbage or nothing: present all of it again, or have it
        // painted again where memory does not hold its pixels. The framebuffer is fetched
        // anew in case the backend had to make a new one; a new buffer can come back at
        // the old address, so the backend says when the contents were lost.
        if (Window* w = WindowOfNative(e.window); w && w->surface) {
            bool changed = w->surface->refresh();
            LayoutChanged(); // the surface may have another size
            if (changed || e.contentsLost || !w->surface->exposed()) InvalidateFrame(*w);
        }
        break;
    case EventType::Resized:
        // The host of the window (a window manager, a screen-saver host) gave it a new
        // size: the window takes it on as if moved there, and paints anew.
        if (Window* w = WindowOfNative(e.window))
            MoveWindow(w->handle, w->x, w->y, e.width, e.height, TRUE);
        break;
    case EventType::Quit:
        PostQuitMessage(0);
        break;
    case EventType::LockNotice:
        ShowLockNotice(e.text);
        break;
    case EventType::None:
        break;
    }
}

} // namespace user

extern "C" int GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return 0;
    uint8_t state = user::keyState[virtualKey];
    return int16_t((state & 0x80 ? 0x8000 : 0) | (state & 0x01));
}
