// The "scrollbar" class: a vertical (SBS_VERT) or horizontal scroll bar control.
//
// Pressing an arrow sends SB_LINEUP or SB_LINEDOWN to the parent at once and again
// while it is held: after a first delay, then at the repeat rate. The page areas send
// SB_PAGEUP and SB_PAGEDOWN the same way; dragging the thumb sends SB_THUMBTRACK and,
// at the release, SB_THUMBPOSITION. Every release ends with SB_ENDSCROLL. The message
// is WM_VSCROLL (WM_HSCROLL for a horizontal bar) with the code in wParam and the
// position and the bar's handle in the low and high words of lParam.
#include "user/controls/controls.h"

#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/controls/scrollbar_layout.h"
#include "user/look/text_draw.h"

#include <algorithm>

namespace user::controls {

namespace {

constexpr UINT kRepeatTimer = 1;
// A button held for half a second sends its code at about 0, 350, 400, 450 and 500 ms.
constexpr UINT kFirstDelayMs = 350;
constexpr UINT kRepeatMs = 50;

// State of one bar. `position` changes only through SetScrollPos and SetScrollRange; the mouse and
// the keys merely send requests to the parent. A drag keeps its own place in dragThumbAt and
// dragPosition until the button is released.
struct ScrollState {
    int minimum = 0, maximum = 0, position = 0;
    ScrollPart tracking = ScrollPart::None; // the part the mouse went down on
    bool overTracked = false;               // the mouse is over that part now
    int lastAlong = 0;                      // where the mouse is, along the bar
    int thumbGrab = 0;                      // offset of the mouse inside the dragged thumb
    int dragThumbAt = -1;                   // start of the dragged thumb, -1 when none
    int dragPosition = 0;
    bool focused = false;
    bool timerRunning = false;
};

using States = StateTable<ScrollState>;

bool IsVertical(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// Works out the parts of the bar along its own direction, so the same layout serves both kinds: a
// vertical bar passes its height as the length, a horizontal one its width.
ScrollLayout LayoutOf(HWND hwnd, const ScrollState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    bool vertical = IsVertical(hwnd);
    ScrollLayout layout = LayoutScrollBar(vertical ? h : w, vertical ? w : h, state.minimum,
                                          state.maximum, state.position);
    // During a drag the thumb stays where the mouse holds it, to the pixel, whatever `position`
    // says. A SetScrollPos from the parent meanwhile does not make it jump.
    if (layout.hasThumb && state.dragThumbAt >= 0) layout.thumbStart = state.dragThumbAt;
    return layout;
}

// A rectangle of the bar from `start` to `end` along it, across its whole breadth.
RECT PartRect(HWND hwnd, int start, int end) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (IsVertical(hwnd)) return MakeRect(client.left, start, client.right, end);
    return MakeRect(start, client.top, end, client.bottom);
}

void DrawArrowButton(HDC dc, const RECT& r, bool up, bool vertical, bool pressed, bool enabled) {
    // The buttons share the bar's black outline, so each is drawn with its own frame.
    look::Fill(dc, r, look::kWindowFrame);
    RECT face = MakeRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    look::Fill(dc, face, look::kButtonFace);
    // A pressed button has its shadow at the top and left instead of a raised edge, and its arrow
    // moves one pixel down and right.
    if (pressed) {
        look::HLine(dc, face.left, face.right - 1, face.top, look::kButtonShadow);
        look::VLine(dc, face.left, face.top, face.bottom - 1, look::kButtonShadow);
    } else {
        look::RaisedEdge(dc, face,
                         (face.right - face.left >= 10 && face.bottom - face.top >= 10) ? 2 : 1);
    }
    int breadth = std::min(face.right - face.left, face.bottom - face.top);
    // The arrow's size is odd, so that it ends in a single-pixel tip, and is held between 3 and 7.
    // A breadth of 10 gives 6 / 2 * 2 - 1 = 5; a breadth of 15 gives 9, which is cut to 7.
    int size = std::max(3, (breadth - 4) / 2 * 2 - 1);
    if (size > 7) size = 7;
    RECT inner = face;
    if (pressed) {
        inner.left += 1;
        inner.top += 1;
    }
    COLORREF ink = enabled ? look::kWindowText : look::kButtonShadow;
    if (vertical) {
        look::Arrow(dc, inner, up, size, ink);
    } else {
        // A sideways arrow: columns instead of rows.
        int columns = (size + 1) / 2;
        int cy = (inner.top + inner.bottom) / 2;
        int left = (inner.left + inner.right - columns) / 2;
        for (int c = 0; c < columns; ++c) {
            // For `up`, which means left here, the tip is the first column; otherwise it is the
            // last. Size 7 gives four columns reaching 0, 1, 2 and 3 pixels to either side of the
            // middle.
            int half = up ? c : columns - 1 - c;
            look::VLine(dc, left + c, cy - half, cy + half, ink);
        }
    }
}

void Paint(HWND hwnd, ScrollState& state) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    bool vertical = IsVertical(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    ScrollLayout layout = LayoutOf(hwnd, state);
    look::Fill(dc, client, look::kScrollbar);
    look::FrameBox(dc, client, look::kWindowFrame);
    // A button looks pressed only while the mouse is over it; sliding off releases it to the eye
    // though the press is still tracked.
    bool pressUp = state.tracking == ScrollPart::LineUp && state.overTracked;
    bool pressDown = state.tracking == ScrollPart::LineDown && state.overTracked;
    if (layout.arrow > 0) {
        DrawArrowButton(dc, PartRect(hwnd, 0, layout.arrow), true, vertical, pressUp, enabled);
        DrawArrowButton(dc, PartRect(hwnd, layout.length - layout.arrow, layout.length), false,
                        vertical, pressDown, enabled);
    }
    if (state.tracking == ScrollPart::PageUp || state.tracking == ScrollPart::PageDown) {
        if (state.overTracked) {
            // The held page area runs from the arrow button to the thumb, or from the thumb to the
            // other button. Without a thumb the two areas meet at the middle of the bar.
            int start = state.tracking == ScrollPart::PageUp
                            ? layout.arrow
                            : (layout.hasThumb ? layout.thumbStart + layout.thumbLength
                                               : layout.length / 2);
            int end = state.tracking == ScrollPart::PageUp
                          ? (layout.hasThumb ? layout.thumbStart : layout.length / 2)
                          : layout.length - layout.arrow;
            RECT page = PartRect(hwnd, start, end);
            // One pixel is left at each long side so that the bar's frame is not painted over.
            if (vertical) {
                page.left += 1;
                page.right -= 1;
            } else {
                page.top += 1;
                page.bottom -= 1;
            }
            look::Fill(dc, page, look::kWindowFrame);
        }
    }
    // Drawn after the page area, so the thumb's outline, which reaches one pixel beyond it at both
    // ends, stays on top. A disabled bar shows no thumb.
    if (layout.hasThumb && enabled) {
        RECT thumb =
            PartRect(hwnd, layout.thumbStart - 1, layout.thumbStart + layout.thumbLength + 1);
        look::Fill(dc, thumb, look::kWindowFrame);
        RECT face = MakeRect(thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1);
        look::Fill(dc, face, look::kButtonFace);
        look::RaisedEdge(dc, face, 1);
    }
}

// Only the arrows and page areas have a repeating code. ButtonDown and Timer sort out the thumb
// and None before they call this.
UINT CodeOf(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    case ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

void Send(HWND hwnd, UINT code, int position) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    UINT message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    // The message is handled before SendMessage returns. The parent may move the thumb or even
    // destroy the bar in that time, so callers use no state reference after this call. The
    // position travels as 16 bits.
    SendMessage(parent, message, WPARAM(code), MAKELPARAM(WORD(position), hwnd));
}

int Along(HWND hwnd, LPARAM lParam) {
    return IsVertical(hwnd) ? MouseY(lParam) : MouseX(lParam);
}

void StartTimer(HWND hwnd, ScrollState& state, UINT ms) {
    SetTimer(hwnd, kRepeatTimer, ms, nullptr);
    state.timerRunning = true;
}

void StopTimer(HWND hwnd, ScrollState& state) {
    // The flag avoids killing a timer that was never started, as after a thumb drag.
    if (state.timerRunning) KillTimer(hwnd, kRepeatTimer);
    state.timerRunning = false;
}

void ButtonDown(HWND hwnd, ScrollState& state, LPARAM lParam) {
    ScrollLayout layout = LayoutOf(hwnd, state);
    int along = Along(hwnd, lParam);
    ScrollPart part = layout.partAt(along);
    if (part == ScrollPart::None) return;
    state.tracking = part;
    state.overTracked = true;
    state.lastAlong = along;
    SetCapture(hwnd);
    if (part == ScrollPart::Thumb) {
        // Remembers where inside the thumb it was caught, so it does not jump to the mouse. Caught
        // at 45 with its start at 40, the offset is 5, and a move to 60 puts the start at 55.
        state.thumbGrab = along - layout.thumbStart;
        state.dragThumbAt = layout.thumbStart;
        // Starting from the current position makes a click without movement report that same
        // position at the release.
        state.dragPosition = state.position;
        Redraw(hwnd);
        return;
    }
    Redraw(hwnd);
    // The timer starts before the first message goes out, because the bar may no longer exist when
    // Send returns.
    StartTimer(hwnd, state, kFirstDelayMs);
    Send(hwnd, CodeOf(part), state.position);
}

void MouseMove(HWND hwnd, ScrollState& state, LPARAM lParam) {
    if (state.tracking == ScrollPart::None) return;
    int along = Along(hwnd, lParam);
    state.lastAlong = along;
    if (state.tracking == ScrollPart::Thumb) {
        ScrollLayout layout = LayoutOf(hwnd, state);
        // The distance the thumb can travel. With a length of 200, arrows of 16 and a thumb of 20
        // it is 148, so the thumb's start ranges from 16 to 164.
        int span = layout.length - 2 * layout.arrow - layout.thumbLength;
        int thumbAt =
            std::clamp(along - state.thumbGrab, layout.arrow, layout.arrow + std::max(span, 0));
        if (thumbAt != state.dragThumbAt) {
            state.dragThumbAt = thumbAt;
            int position = layout.positionForThumb(thumbAt, state.minimum, state.maximum);
            Redraw(hwnd);
            // Several pixels may stand for one position; the parent hears SB_THUMBTRACK only when
            // the position differs from the last one sent.
            if (position != state.dragPosition) {
                state.dragPosition = position;
                Send(hwnd, SB_THUMBTRACK, position);
            }
        }
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    int across = IsVertical(hwnd) ? MouseX(lParam) : MouseY(lParam);
    int breadth = IsVertical(hwnd) ? client.right : client.bottom;
    ScrollState probe = state;
    probe.dragThumbAt = -1;
    // Leaving the pressed part, along the bar or sideways, suspends the press, and coming back
    // resumes it. The timer goes on running meanwhile.
    bool over =
        across >= 0 && across < breadth && LayoutOf(hwnd, probe).partAt(along) == state.tracking;
    if (over != state.overTracked) {
        state.overTracked = over;
        Redraw(hwnd);
    }
}

// Ends a press or drag, for a button release as well as for a bar disabled in mid-press. With
// nothing tracked it does nothing, so a repeated call sends no second SB_ENDSCROLL.
void ButtonUp(HWND hwnd, ScrollState& state) {
    if (state.tracking == ScrollPart::None) return;
    // What the messages need is copied, and the state is reset before anything is sent, so that
    // messages arriving during the calls below find the press already over.
    ScrollPart part = state.tracking;
    int position = state.dragPosition;
    state.tracking = ScrollPart::None;
    state.overTracked = false;
    // From here on the thumb is drawn at `position` again. It stays where it was dropped only if
    // the parent answers with SetScrollPos.
    state.dragThumbAt = -1;
    StopTimer(hwnd, state);
    ReleaseCapture();
    Redraw(hwnd);
    if (part == ScrollPart::Thumb) Send(hwnd, SB_THUMBPOSITION, position);
    // The parent may have destroyed the bar in its SB_THUMBPOSITION handler. If not, the state is
    // looked up again, and SB_ENDSCROLL carries the position the parent has set by now.
    if (IsWindow(hwnd))
        Send(hwnd, SB_ENDSCROLL, States::Find(hwnd) ? States::Find(hwnd)->position : 0);
}

void Timer(HWND hwnd, ScrollState& state) {
    if (state.tracking == ScrollPart::None || state.tracking == ScrollPart::Thumb) {
        StopTimer(hwnd, state);
        return;
    }
    // Set anew at each tick: the first one thereby changes from the long delay to the repeat rate.
    // It precedes Send, after which the state may be gone.
    StartTimer(hwnd, state, kRepeatMs);
    // The mouse is off the part: nothing is sent, but the timer keeps running so that the repeat
    // resumes when the mouse returns.
    if (!state.overTracked) return;
    // A page area stops repeating once the thumb has come under the mouse.
    if ((state.tracking == ScrollPart::PageUp || state.tracking == ScrollPart::PageDown) &&
        LayoutOf(hwnd, state).partAt(state.lastAlong) != state.tracking)
        return;
    Send(hwnd, CodeOf(state.tracking), state.position);
}

} // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ScrollState* state = States::ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    bool enabled = IsWindowEnabled(hwnd);
    switch (message) {
    case WM_NCDESTROY:
        // Must come before the state is erased, since the flag for the running timer lives in it.
        StopTimer(hwnd, *state);
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        // A disabled window gets no mouse input, so the release would not arrive; the press is
        // ended here instead.
        if (!wParam) ButtonUp(hwnd, *state);
        Redraw(hwnd);
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks can arrive as a double click. Treating it as a press keeps
    // fast clicking on an arrow from losing every other step.
    case WM_LBUTTONDBLCLK:
        if (enabled) ButtonDown(hwnd, *state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, *state, lParam);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(hwnd, *state);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) Timer(hwnd, *state);
        return 0;
    case WM_KEYDOWN: {
        if (!enabled) return 0;
        bool vertical = IsVertical(hwnd);
        // 0xFFFF marks "no code", since 0 is a real one, SB_LINEUP. Arrow keys across the bar's
        // direction keep this mark and send nothing.
        UINT code = 0xFFFF;
        switch (wParam) {
        case VK_UP:
            code = vertical ? SB_LINEUP : 0xFFFF;
            break;
        case VK_LEFT:
            code = vertical ? 0xFFFF : SB_LINEUP;
            break;
        case VK_DOWN:
            code = vertical ? SB_LINEDOWN : 0xFFFF;
            break;
        case VK_RIGHT:
            code = vertical ? 0xFFFF : SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        }
        if (code != 0xFFFF) Send(hwnd, code, state->position);
        return 0;
    }
    // Letting go of a scrolling key closes the scroll with SB_ENDSCROLL, as the button release
    // does for the mouse.
    case WM_KEYUP:
        if (enabled &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT ||
             wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END))
            Send(hwnd, SB_ENDSCROLL, state->position);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls

// The range and position of a scroll-bar control (SB_CTL); window scroll bars
// (SB_HORZ, SB_VERT) are not part of this platform.
namespace {
// The state of a scroll-bar control for the SB_CTL calls; null for anything else.
user::controls::ScrollState* ControlState(HWND hwnd, int bar) {
    return bar == SB_CTL ? user::controls::States::Find(hwnd) : nullptr;
}
} // namespace

extern "C" {

// Sets the position and returns the previous one, or 0 when there is no such control. The parent
// is not notified, so it can call this from its own scroll handler.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    auto* state = ControlState(hwnd, bar);
    if (!state) return 0;
    int old = state->position;
    // The range may be given backwards, and std::clamp needs its bounds in order. In a range from
    // 100 to 0, a position of 120 becomes 100.
    state->position = std::clamp(position, std::min(state->minimum, state->maximum),
                                 std::max(state->minimum, state->maximum));
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    auto* state = ControlState(hwnd, bar);
    return state ? state->position : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    auto* state = ControlState(hwnd, bar);
    if (!state) return;
    state->minimum = minimum;
    state->maximum = maximum;
    // The position is pulled into the new range: 80 becomes 50 when the range shrinks from 0..100
    // to 0..50.
    state->position =
        std::clamp(state->position, std::min(minimum, maximum), std::max(minimum, maximum));
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    auto* state = ControlState(hwnd, bar);
    // Either pointer may be null when the caller wants only one end. Without a control both ends
    // read 0.
    if (minimum) *minimum = state ? state->minimum : 0;
    if (maximum) *maximum = state ? state->maximum : 0;
}

} // extern "C"
