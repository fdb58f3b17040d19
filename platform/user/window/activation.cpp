// The active window, the keyboard focus and the mouse capture.
#include "user/internal.h"
#include "user/user_state.h"

#include <vector>

namespace user {

namespace {

// Works on a copy of the list, since a procedure that gets the message may create or destroy
// windows; the Find test skips those that have gone by their turn.
void SendToTopLevels(UINT message, WPARAM wParam) {
    std::vector<HWND> tops = S().topLevels;
    for (HWND h : tops)
        if (Find(h)) SendMessage(h, message, wParam, 0);
}

bool CanTakeActivation(const Window& w) {
    return !w.isChild() && w.visibleBit() && w.enabled() && !w.destroying;
}

} // namespace

// A window that answers 0 to WM_NCACTIVATE vetoes the change unless `force` is set. Each message
// may run code that destroys windows or activates another, so handles are looked up again before
// every further step.
bool Activate(HWND hwnd, int how, bool force) {
    State& s = S();
    if (hwnd == s.active) return true;
    HWND old = s.active;
    if (Find(old)) {
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0) && !force)
            return false; // the active window keeps the activation
        if (Find(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    // Set before the messages below, so that a SetFocus made while WM_ACTIVATE is handled finds
    // this window active already and does not activate it again.
    s.active = Find(hwnd) ? hwnd : 0;
    // Keys must not go on to a window that is no longer in front.
    if (s.focus && !IsWithin(s.focus, s.active)) {
        HWND lost = s.focus;
        s.focus = 0;
        if (Find(lost)) SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (!s.active) return true;
    if (!s.appActive) {
        s.appActive = true;
        SendToTopLevels(WM_ACTIVATEAPP, TRUE);
    }
    if (Window* w = Find(hwnd); w && w->native) backend::current().raiseWindow(w->native);
    if (Find(hwnd)) SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The procedures called above may have moved the activation on; then this window is not told
    // that it is active.
    if (Find(hwnd) && s.active == hwnd)
        SendMessage(hwnd, WM_ACTIVATE, WPARAM(how), MAKELPARAM(old, 0));
    return true;
}

// Walks up the owner chain of each candidate, so a popup of a popup counts too. The list is in
// creation order, hence the search from its end for the newest.
HWND EnabledPopupOf(HWND hwnd) {
    // The newest enabled, visible window owned by `hwnd` (or by one of its popups).
    auto& tops = S().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = Find(*it);
        if (!w || !CanTakeActivation(*w)) continue;
        for (Window* o = Find(w->owner); o; o = Find(o->owner))
            if (o->handle == hwnd) return w->handle;
    }
    return 0;
}

// Prefers the owner of the leaving window, else the newest window that can take the activation.
// With neither, `next` stays 0 and Activate leaves no window active. The change is forced, so the
// leaving window cannot refuse it.
void ActivateAnother(HWND leaving) {
    Window* w = Find(leaving);
    HWND next = 0;
    if (w) {
        Window* owner = Find(w->owner);
        if (owner && CanTakeActivation(*owner)) next = owner->handle;
    }
    if (!next) {
        auto& tops = S().topLevels;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            Window* t = Find(*it);
            if (t && t->handle != leaving && CanTakeActivation(*t)) {
                next = t->handle;
                break;
            }
        }
    }
    Activate(next, WA_ACTIVE, true);
}

bool SwitchWindow(HWND from, bool previous) {
    std::vector<HWND> tops = S().topLevels;
    int count = int(tops.size());
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (tops[size_t(i)] == from) start = i;
    for (int step = 1; step < count; ++step) {
        // Adding count keeps the backward index from going negative: with 3 windows and start 0,
        // step 1 gives (0 - 1 + 3) % 3 = 2, the last one.
        int index = previous ? (start - step + count) % count : (start + step) % count;
        Window* w = Find(tops[size_t(index)]);
        if (!w || w->handle == from || !CanTakeActivation(*w)) continue;
        // Only the first window that qualifies is tried; if the active window refuses, the switch
        // fails.
        return Activate(w->handle, WA_ACTIVE, false) && S().active == w->handle;
    }
    return false;
}

void ForgetInputState(HWND hwnd) {
    State& s = S();
    // The focus is cleared before WM_KILLFOCUS goes out, so the procedure already sees no focus
    // window. Destroy calls this ahead of WM_DESTROY, while the window can still get messages.
    if (IsWithin(s.focus, hwnd)) {
        HWND lost = s.focus;
        s.focus = 0;
        SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (IsWithin(s.capture, hwnd)) s.capture = 0;
    if (s.active == hwnd) s.active = 0;
}

void AppDeactivate() {
    State& s = S();
    s.focusLossPending = false;
    // WM_ACTIVATEAPP goes out once per loss; a repeated call ends here.
    if (!s.appActive) return;
    if (HWND active = s.active; Find(active)) {
        // A window that answers 0 keeps its active look and stays the active window.
        if (SendMessage(active, WM_NCACTIVATE, FALSE, 0) && Find(active))
            SendMessage(active, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    s.appActive = false;
    SendToTopLevels(WM_ACTIVATEAPP, FALSE);
}

} // namespace user

using user::S;
using user::Window;

HWND SetFocus(HWND hwnd) {
    auto& s = S();
    HWND old = s.focus;
    if (hwnd && !user::Find(hwnd)) return 0;
    if (hwnd == old) return old;
    if (hwnd) {
        Window* top = user::TopLevelOf(hwnd);
        if (top && top->handle != s.active) {
            user::Activate(top->handle, WA_ACTIVE, false);
            if (s.active != top->handle) return 0; // the active window kept the activation
        }
        if (!user::Find(hwnd)) return 0;
        // Activation may already have put the focus here, as DefWindowProc does on WM_ACTIVATE;
        // sending WM_SETFOCUS again would double it.
        if (hwnd == s.focus) return old;
    }
    // Read again because the activation above may have moved the focus since `old` was taken.
    HWND previous = s.focus;
    if (user::Find(previous)) SendMessage(previous, WM_KILLFOCUS, WPARAM(hwnd), 0);
    s.focus = user::Find(hwnd) ? hwnd : 0;
    if (s.focus) SendMessage(hwnd, WM_SETFOCUS, WPARAM(previous), 0);
    return previous;
}

HWND GetFocus(void) {
    return user::Find(S().focus) ? S().focus : 0;
}

HWND GetActiveWindow(void) {
    if (user::Find(S().active)) return S().active;
    // Before this program activates anything, the desktop's active window counts, if it
    // is one of ours.
    if (Window* w = user::WindowOfNative(backend::current().activeWindow())) return w->handle;
    return 0;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = user::Find(S().active) ? S().active : 0;
    Window* w = user::Find(hwnd);
    if (!w || w->isChild()) return 0;
    user::Activate(hwnd, WA_ACTIVE, false);
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = S().capture;
    // A handle that is 0 or not a window's ends the capture.
    S().capture = user::Find(hwnd) ? hwnd : 0;
    return user::Find(old) ? old : 0;
}

void ReleaseCapture(void) {
    S().capture = 0;
}

HWND GetCapture(void) {
    return user::Find(S().capture) ? S().capture : 0;
}
