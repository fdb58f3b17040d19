// Calls between the parts of the window manager.
#pragma once

#include "backend/backend.h"
#include "user/window/window.h"

#include <memory>
#include <string>

namespace user {

// ---- classes
// The registered class of that name, compared without regard to case; null for none.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);

// ---- painting
void Invalidate(Window& window, const gdi::Rect* clientRect, bool erase);
void InvalidateFrame(Window& window); // the frame and the whole client area
// Gives the native window its picture for the desktop's taskbar and switcher.
void ShowIconToDesktop(const Window& window);
void PaintFrameIfNeeded(Window& window);
// A WM_PAINT for the first window (within `filter`, 0 for any) that needs one; frames
// that need painting are painted on the way. False when none needs painting.
bool NextPaintMessage(HWND filter, MSG& out);
// Whether a window (within `filter`) needs painting, its frame or its client area.
bool PaintPending(HWND filter);
// Presents every window; `now` is the time of the present (the clock as last read).
void PresentAll(uint32_t now);

// ---- activation and focus
// Makes `hwnd` (a top-level window, or 0) the active window; `how` is WA_ACTIVE or
// WA_CLICKACTIVE. Without `force`, a window that answers WM_NCACTIVATE(FALSE) with 0
// keeps the activation and the call returns false.
bool Activate(HWND hwnd, int how, bool force);
// After `leaving` was hidden, disabled or is being destroyed: the window that takes
// over the activation (its owner, else the topmost other window that can take it).
void ActivateAnother(HWND leaving);
// Drops focus, capture and activation that lie within a window that goes away.
void ForgetInputState(HWND hwnd);
// The enabled visible top-level window that should take input meant for a disabled
// one (the modal dialog it owns), or 0.
HWND EnabledPopupOf(HWND hwnd);
void AppDeactivate();
// Task switching (Alt+Tab, SC_NEXTWINDOW, SC_PREVWINDOW): activates the next (or previous)
// other top-level window that can take the activation, as a switch by the user does, so
// the active window may refuse it. False when nothing was switched to.
bool SwitchWindow(HWND from, bool previous);

// ---- timers
bool NextTimerMessage(HWND filter, uint32_t now, MSG& out);
// The earliest deadline of the timers within `filter` (0: all); UINT32_MAX: none.
uint32_t NextTimerDue(HWND filter);
void KillWindowTimers(HWND hwnd);

// ---- input
void HandleBackendEvent(const backend::Event& event);
// Shows the line at the top of the screen that says that the screen is not locked yet in
// these words, or takes it away (empty text).
void ShowLockNotice(const std::string& text);

// ---- queue
void RemoveMessagesFor(HWND hwnd);
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a message at the head of the queue: it is the next one taken (characters made by
// TranslateMessage).
void PostNext(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the native side of top-level windows
void CreateNative(Window& window);
void DestroyNative(Window& window);
Window* WindowOfNative(backend::NativeWindowId id);
// Tells every server-drawn surface whether another shown top-level window of the program
// overlaps it. Called before a native window is shown (so that what it covers is read
// back while still on the screen) and after one was hidden, moved or destroyed.
void UpdateCoveredSurfaces();

} // namespace user
