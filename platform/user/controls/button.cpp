// The "button" class: push buttons, default push buttons, check boxes (plain and
// automatic), radio buttons and group boxes.
//
// A push button is a grey face inside a black outline, two pixels thick when it is the
// default button. A check box is a small white square that shows a cross when checked,
// with its text to the right. Clicking (press and release over the button) or Space
// clicks it: an automatic check box turns its mark, then the parent hears BN_CLICKED.
#include "user/controls/controls.h"

#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"

namespace user::controls {

namespace {

// What a button remembers between messages. Its type, text and enabled state are not kept here but
// asked of the window each time.
struct ButtonState {
    HFONT font = 0;
    UINT check = 0;      // 0 unchecked, 1 checked, 2 indeterminate
    bool pushed = false; // drawn pressed (mouse held over it, Space held)
    bool focused = false;
    bool tracking = false; // mouse button went down on it and is still held
    bool spaceDown = false;
};

using States = StateTable<ButtonState>;

constexpr int kCheckSize = 12;

// Read from the window style on each call, so a type changed by BM_SETSTYLE holds from the next
// message or paint on.
unsigned TypeOf(HWND hwnd) {
    return ButtonType(DWORD(GetWindowLong(hwnd, GWL_STYLE)));
}

void DrawPushButton(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
    unsigned type = TypeOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    int outline = type == BS_DEFPUSHBUTTON ? 2 : 1;
    // The corners outside the rounded outline show the dialog behind.
    look::Fill(dc, client, look::kWindow);
    RECT face = look::ButtonFrame(dc, client, state.pushed, outline);
    std::string text = WindowText(hwnd);
    HGDIOBJ old = PrepareControlText(dc, state.font, enabled, look::kButtonText);
    RECT textRect = face;
    // Only the left and top edges move, so the centred text shifts by half of that: in a face from
    // 0 to 60 the centre goes from 30 to 31.
    if (state.pushed) {
        textRect.left += 2;
        textRect.top += 2;
    }
    DrawText(dc, text.c_str(), int(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (state.focused) {
        // The mnemonic marker is not drawn as a character of its own, so it must not count towards
        // the width.
        std::string plain = WithoutMnemonic(text);
        int w = TextWidth(dc, plain), h = TextHeight(dc);
        // The centre comes from textRect, not from face, so the focus rectangle follows the text
        // when the button is pressed.
        int cx = (textRect.left + textRect.right) / 2, cy = (textRect.top + textRect.bottom) / 2;
        RECT focus =
            MakeRect(cx - w / 2 - 2, cy - h / 2 - 1, cx - w / 2 + w + 3, cy - h / 2 + h + 1);
        // A text nearly as wide or high as the button would push the rectangle over the edge, so
        // it is held 2 pixels inside the face.
        if (focus.left < face.left + 2) focus.left = int16_t(face.left + 2);
        if (focus.right > face.right - 2) focus.right = int16_t(face.right - 2);
        if (focus.top < face.top + 2) focus.top = int16_t(face.top + 2);
        if (focus.bottom > face.bottom - 2) focus.bottom = int16_t(face.bottom - 2);
        look::FocusRect(dc, focus);
    }
    SelectObject(dc, old);
}

void DrawCheckBox(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
    unsigned type = TypeOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    look::Fill(dc, client, look::kWindow);
    // Centres the box vertically: in a client area 20 pixels high the 12-pixel box starts at 4.
    int top = (client.top + client.bottom - kCheckSize) / 2;
    RECT box = MakeRect(client.left, top, client.left + kCheckSize, top + kCheckSize);
    COLORREF ink = enabled ? look::kWindowText : look::kGrayText;
    if (radio) {
        // A round box: a circle drawn as spans of a 12-pixel disc.
        static const int rows[kCheckSize] = {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4};
        // Each row is filled in ink, then painted over in the window colour from one pixel inside
        // either end, which leaves a ring. Row 5, for example, is inked from 0 to 12 and cleared
        // from 1 to 11. Rows 0, 1, 10 and 11 stay solid and close the ring at top and bottom.
        for (int y = 0; y < kCheckSize; ++y) {
            int inset = rows[y];
            look::Fill(dc, box.left + inset, box.top + y, box.right - inset, box.top + y + 1, ink);
            if (y > 0 && y < kCheckSize - 1) {
                int inner = rows[y] + 1;
                if (y == 1 || y == kCheckSize - 2) continue;
                look::Fill(dc, box.left + inner, box.top + y, box.right - inner, box.top + y + 1,
                           look::kWindow);
            }
        }
        // Any mark other than 0 shows as a square dot of 4 by 4 pixels in the middle.
        if (state.check)
            look::Fill(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4, ink);
    } else {
        look::FrameBox(dc, box, ink);
        // A second frame just inside the first makes the outline two pixels thick while the box is
        // pressed.
        if (state.pushed)
            look::FrameBox(dc, MakeRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1),
                           ink);
        if (state.check == 1) {
            // Two diagonals that stay inside the frame: the first row sets columns 1 and 10, the
            // last one columns 10 and 1.
            for (int i = 1; i < kCheckSize - 1; ++i) {
                SetPixel(dc, box.left + i, box.top + i, ink);
                SetPixel(dc, box.right - 1 - i, box.top + i, ink);
            }
        } else if (state.check == 2) {
            // The indeterminate mark is an 8 by 8 grey block, 2 pixels in from the box edge.
            look::Fill(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2,
                       look::kButtonFace);
        }
    }
    std::string text = WindowText(hwnd);
    HGDIOBJ old = PrepareText(dc, FontOrDefault(state.font), ink);
    RECT textRect = MakeRect(box.right + 4, client.top, client.right, client.bottom);
    DrawText(dc, text.c_str(), int(text.size()), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // Without a text there is nothing to put the rectangle around, so the focus does not show.
    if (state.focused && !text.empty()) {
        int w = TextWidth(dc, WithoutMnemonic(text)), h = TextHeight(dc);
        int ty = (client.top + client.bottom - h) / 2;
        RECT focus = MakeRect(textRect.left - 1, ty - 1, textRect.left + w + 1, ty + h + 1);
        if (focus.right > client.right) focus.right = client.right;
        if (focus.top < client.top) focus.top = client.top;
        if (focus.bottom > client.bottom) focus.bottom = client.bottom;
        look::FocusRect(dc, focus);
    }
    SelectObject(dc, old);
}

void DrawGroupBox(HWND hwnd, HDC dc, const ButtonState& state, const RECT& client) {
    bool enabled = IsWindowEnabled(hwnd);
    std::string text = WindowText(hwnd);
    HGDIOBJ old = PrepareControlText(dc, state.font, enabled, look::kWindowText);
    int h = TextHeight(dc);
    // The top line of the frame runs through the middle of the text height.
    int lineY = client.top + h / 2;
    // Only the frame and the text: the controls inside the box are windows of their own.
    RECT frame = MakeRect(client.left, lineY, client.right, client.bottom);
    look::FrameBox(dc, frame, look::kWindowFrame);
    if (!text.empty()) {
        int w = TextWidth(dc, WithoutMnemonic(text));
        int x = client.left + 8;
        // Must follow FrameBox: it clears a gap in the top line, 2 pixels wider than the text on
        // either side, so the line does not cross the letters.
        look::Fill(dc, x - 2, client.top, x + w + 2, client.top + h, look::kWindow);
        RECT textRect = MakeRect(x, client.top, x + w + 2, client.top + h);
        DrawText(dc, text.c_str(), int(text.size()), &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

void Paint(HWND hwnd, ButtonState& state) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        DrawPushButton(hwnd, dc, state, client);
        break;
    case BS_GROUPBOX:
        DrawGroupBox(hwnd, dc, state, client);
        break;
    // Check boxes, radio buttons and any type not named above are drawn here.
    default:
        DrawCheckBox(hwnd, dc, state, client);
        break;
    }
}

// Redraws only on a real change, so mouse moves during a press do not repaint the button each
// time.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    Redraw(hwnd);
}

// Right and bottom are exclusive. The test is needed because a button that holds the capture also
// gets mouse messages from outside its area.
bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    int x = MouseX(lParam), y = MouseY(lParam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// Looks the state up afresh, so a window whose state is gone, or a disabled one, does nothing. The
// mark changes before the parent is told, so a handler that asks for it gets the new value. The
// notification comes last because the handler may destroy the button; state is not touched after
// it.
void Click(HWND hwnd) {
    ButtonState* state = States::Find(hwnd);
    if (!state || !IsWindowEnabled(hwnd)) return;
    unsigned type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        // An indeterminate mark of 2 also goes back to 0.
        state->check = state->check ? 0 : 1;
        Redraw(hwnd);
    } else if (type == BS_AUTO3STATE) {
        // Cycles from unchecked to checked to indeterminate and round again.
        state->check = (state->check + 1) % 3;
        Redraw(hwnd);
    } else if (type == BS_AUTORADIOBUTTON) {
        state->check = 1;
        Redraw(hwnd);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

} // namespace

// Takes the same path as a click by mouse or Space, but without showing the button pressed.
void ClickButton(HWND button) {
    Click(button);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = States::ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    unsigned type = TypeOf(hwnd);
    // Guards only the start of a press. The release goes by tracking or spaceDown, and Click asks
    // again whether the window is enabled.
    bool takesInput = type != BS_GROUPBOX && IsWindowEnabled(hwnd);

    switch (message) {
    case WM_NCDESTROY:
        // state points at nothing valid after this, so the case leaves at once.
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased: push buttons and check boxes fill their whole client
        // area when they paint, and a group box must not wipe what lies inside its frame.
        return 1;
    case WM_NCHITTEST:
        // A group box is only a frame: the mouse goes through it to what lies behind.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        // Only the handle is kept. The button never deletes the font, which stays with whoever
        // sent it.
        state->font = HFONT(wParam);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_SETTEXT: {
        // The default procedure stores the text first, so the redraw already shows the new one.
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        Redraw(hwnd);
        return result;
    }
    case WM_ENABLE:
        // Disabling drops a press in progress, so the mouse or key release that follows clicks
        // nothing.
        if (!wParam) {
            state->pushed = false;
            state->tracking = false;
            state->spaceDown = false;
        }
        Redraw(hwnd);
        return 0;
    // The dialog manager works from these answers: the two push button codes let it move the
    // default outline, and the radio code marks the buttons that arrow keys step through.
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_SETFOCUS:
        state->focused = true;
        Redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        // Losing the focus cancels a Space press without a click. A mouse press goes on, since it
        // is tied to the capture.
        state->spaceDown = false;
        if (!state->tracking) state->pushed = false;
        Redraw(hwnd);
        return 0;
    // A double-click counts as a further press, so quick clicking loses none.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!takesInput) return 0;
        SetFocus(hwnd);
        state = States::Find(hwnd); // focus messages may have run other code
        if (!state) return 0;
        state->tracking = true;
        SetCapture(hwnd);
        SetPushed(hwnd, *state, true);
        return 0;
    case WM_MOUSEMOVE:
        // The pressed look follows the pointer: sliding off the button raises it, coming back
        // lowers it again.
        if (state->tracking) SetPushed(hwnd, *state, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        // A release whose press began elsewhere is ignored.
        if (!state->tracking) return 0;
        // The press is wound up completely before Click, because the parent's handler may run any
        // code, even destroy this window.
        state->tracking = false;
        ReleaseCapture();
        SetPushed(hwnd, *state, false);
        if (Inside(hwnd, lParam)) Click(hwnd);
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN; spaceDown lets only the first one start a press.
        if (takesInput && wParam == VK_SPACE && !state->spaceDown) {
            state->spaceDown = true;
            SetPushed(hwnd, *state, true);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(hwnd, *state, false);
            Click(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // Space arrives as a character too; the key itself already counted.
        return 0;
    case BM_GETCHECK:
        return state->check;
    case BM_SETCHECK: {
        // Values above 2 count as checked, and the two-state types also fold 2 into 1: a plain
        // check box turns 5 and 2 into 1, while a three-state box keeps 2. The parent is not
        // notified.
        UINT check = wParam > 2 ? 1 : wParam;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
            type == BS_AUTORADIOBUTTON)
            check = check ? 1 : 0;
        if (state->check != check) {
            state->check = check;
            Redraw(hwnd);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The mark sits in the low two bits, with 4 added for pressed and 8 for focused: a checked
        // box with the focus answers 9.
        return state->check | (state->pushed ? 4 : 0) | (state->focused ? 8 : 0);
    case BM_SETSTATE:
        // Changes the look only; no click follows.
        SetPushed(hwnd, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
        // Only the low four bits, which hold the button type, are replaced: style 0x50010001 with
        // wParam 0 becomes 0x50010000.
        DWORD newStyle = (style & ~DWORD(0x0F)) | (DWORD(wParam) & 0x0F);
        if (newStyle != style) {
            SetWindowLong(hwnd, GWL_STYLE, LONG(newStyle));
            if (LOWORD(lParam)) Redraw(hwnd);
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls
