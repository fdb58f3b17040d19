// The "edit" class: a single-line edit field.
//
// A white field in a thin black frame. The caret is a thin line drawn while the field
// has the focus; the selection shows in the highlight colours. With ES_AUTOHSCROLL the
// text scrolls sideways to keep the caret in view; without it the field refuses input
// that would not fit. ES_PASSWORD shows every character as '*'. Every change of the
// text, by typing or by WM_SETTEXT, is reported to the parent with EN_UPDATE and
// EN_CHANGE.
#include "user/controls/controls.h"

#include "user/controls/control_procs.h"
#include "user/controls/control_state.h"
#include "user/controls/edit_model.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"

#include <algorithm>

namespace user::controls {

namespace {

// State of one edit field. The model holds text, caret and selection; the rest is how the field
// shows them. The text can shrink below firstVisible, so code that cuts the shown text from that
// index limits it to the text's size first.
struct EditState {
    EditModel model;
    HFONT font = 0;
    char passwordChar = '*';
    size_t firstVisible = 0; // index of the first character shown
    bool focused = false;
    // Set between a left press in the field and its release; mouse moves extend the selection only
    // during that time.
    bool tracking = false;
    bool caretShown = true; // the blinking caret's phase while focused
};

// The caret blinks at the platform's usual rate; it shows at once after every edit or move,
// so that it never hides where the user is typing.
constexpr UINT kCaretTimer = 0x7E01;
// One tick only flips the caret's phase, so a full blink takes two ticks: 2 * 530 = 1060 ms.
constexpr UINT kCaretBlinkMs = 530;

using States = StateTable<EditState>;

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

// The field draws its own frame when the window manager gave it no non-client border.
bool DrawsOwnBorder(HWND hwnd) {
    if (!(StyleOf(hwnd) & WS_BORDER)) return false;
    RECT client, window;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    // Equal widths mean that nothing was set aside around the client area for a frame. With a
    // window 100 wide and a client area 98 wide the frame is already there, and the field must not
    // draw a second one.
    return client.right - client.left == window.right - window.left;
}

// The rectangle the text is laid out in: two pixels of padding at each side, plus one pixel all
// round for a frame the field draws itself. A client area of 100 by 20 with its own frame gives
// left 3, right 97, top 1, bottom 19.
RECT TextArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    int border = DrawsOwnBorder(hwnd) ? 1 : 0;
    r.left = int16_t(r.left + border + 2);
    r.right = int16_t(r.right - border - 2);
    r.top = int16_t(r.top + border);
    r.bottom = int16_t(r.bottom - border);
    // A field narrower than its padding gets an area of width zero instead of a negative one.
    if (r.right < r.left) r.right = r.left;
    return r;
}

// The text as drawn. Measuring must use this string and not the model's, since a password field
// shows equal marks whose widths differ from the real characters. It has one character for each
// character of the text, so model positions index it directly.
std::string Shown(HWND hwnd, const EditState& state) {
    if (StyleOf(hwnd) & ES_PASSWORD)
        return std::string(state.model.text().size(), state.passwordChar);
    return state.model.text();
}

// A DC of the field with its font selected, for measuring.
class MeasureDC {
  public:
    MeasureDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
        old_ = SelectObject(dc_, FontOrDefault(font));
    }
    // The old font goes back in before the DC is released, so that the control's font is not left
    // selected in it.
    ~MeasureDC() {
        SelectObject(dc_, old_);
        ReleaseDC(hwnd_, dc_);
    }
    HDC dc() const { return dc_; }

  private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_;
};

int Width(HDC dc, const std::string& shown, size_t from, size_t to) {
    if (to <= from) return 0;
    return TextWidth(dc, shown.substr(from, to - from));
}

// Moves firstVisible so that the caret lies inside the text area. It needs a new call whenever the
// text, the caret or the font changes, because it works from measured widths.
void KeepCaretVisible(HWND hwnd, EditState& state) {
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        state.firstVisible = 0;
        return;
    }
    std::string shown = Shown(hwnd, state);
    size_t caret = state.model.caret();
    if (state.firstVisible > shown.size()) state.firstVisible = shown.size();
    RECT area = TextArea(hwnd);
    // One pixel is kept free for the caret line behind the last character.
    int width = area.right - area.left - 1;
    MeasureDC measure(hwnd, state.font);
    // With a width of 90, characters 10 wide, firstVisible 12 and the caret at 8, the loop steps
    // back while the text before the caret takes at most 30 pixels, and stops at 5.
    if (caret < state.firstVisible) {
        // Scroll back by a third of the field, so that the text before the caret shows.
        size_t first = caret;
        while (first > 0 && Width(measure.dc(), shown, first - 1, caret) <= width / 3)
            --first;
        state.firstVisible = first;
    }
    // The caret is past the right edge: drop characters at the left, one at a time, until the
    // stretch up to the caret fits.
    while (state.firstVisible < caret &&
           Width(measure.dc(), shown, state.firstVisible, caret) > width)
        ++state.firstVisible;
    // Use the room that opens at the right when text is deleted.
    while (state.firstVisible > 0 &&
           Width(measure.dc(), shown, state.firstVisible - 1, shown.size()) <= width)
        --state.firstVisible;
}

// Turns a client x into a caret position. A click on the left half of a character gives the place
// before it, on the right half the place after it: for a character 8 wide starting at 10, x = 13
// is before and x = 14 is after.
size_t PositionAt(HWND hwnd, EditState& state, int x) {
    std::string shown = Shown(hwnd, state);
    RECT area = TextArea(hwnd);
    MeasureDC measure(hwnd, state.font);
    int left = area.left;
    size_t position = state.firstVisible;
    for (size_t i = state.firstVisible; i < shown.size(); ++i) {
        int w = TextWidth(measure.dc(), std::string(1, shown[i]));
        if (x < left + w / 2) break;
        left += w;
        position = i + 1;
    }
    // Left of the text area the result is one character before the first shown one, so dragging
    // out at the left scrolls the field back a character with each mouse move.
    if (x < area.left && position > 0)
        position = state.firstVisible > 0 ? state.firstVisible - 1 : 0;
    return position;
}

// Draws in layers: background, frame, the whole visible text, then the selected part again in
// highlight colours over it, and the caret last. Selection and caret appear only while the field
// is focused and enabled.
void Paint(HWND hwnd, EditState& state) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    bool enabled = IsWindowEnabled(hwnd);
    look::Fill(dc, client, look::kWindow);
    if (DrawsOwnBorder(hwnd)) look::FrameBox(dc, client, look::kWindowFrame);
    RECT area = TextArea(hwnd);
    // Long text would otherwise run over the padding and the frame. The extra pixel at each side
    // leaves room for the caret at the edges.
    IntersectClipRect(dc, area.left - 1, area.top, area.right + 1, area.bottom);
    HGDIOBJ old = PrepareControlText(dc, state.font, enabled, look::kWindowText);
    int h = TextHeight(dc);
    int y = (area.top + area.bottom - h) / 2;
    std::string shown = Shown(hwnd, state);
    // substr throws when its start lies beyond the end of the string, so the index is limited
    // first.
    size_t first = std::min(state.firstVisible, shown.size());
    std::string visible = shown.substr(first);
    if (!visible.empty()) TextOut(dc, area.left, y, visible.c_str(), int(visible.size()));
    if (state.focused && enabled) {
        // A selection that begins left of the visible part is drawn from the first visible
        // character on.
        size_t start = std::max(state.model.selectionStart(), first);
        size_t end = state.model.selectionEnd();
        if (end > start) {
            int x1 = area.left + Width(dc, shown, first, start);
            int x2 = area.left + Width(dc, shown, first, end);
            look::Fill(dc, x1, y, x2, y + h, look::kHighlight);
            SetTextColor(dc, look::kHighlightText);
            std::string selected = shown.substr(start, end - start);
            TextOut(dc, x1, y, selected.c_str(), int(selected.size()));
        }
        size_t caret = state.model.caret();
        if (caret >= first && state.caretShown) {
            int x = area.left + Width(dc, shown, first, caret);
            // The caret sits in the last pixel column before its character, except at the left
            // edge, where it would fall outside the text area.
            look::VLine(dc, x > area.left ? x - 1 : x, y, y + h - 1, look::kWindowText);
        }
    }
    SelectObject(dc, old);
}

// Keeps the window manager's copy of the text the same as the field's. A password field
// keeps its text to itself: GetWindowText asks the field, and no second copy is made.
void StoreText(HWND hwnd, const EditState& state) {
    if (StyleOf(hwnd) & ES_PASSWORD) return;
    // Calls the default procedure directly. Sending WM_SETTEXT to the window would come back
    // through EditProc and Changed to this function without end.
    DefWindowProc(hwnd, WM_SETTEXT, 0, LPARAM(state.model.text().c_str()));
}

LRESULT CopyText(const EditState& state, WPARAM size, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || size == 0) return 0;
    // One byte is kept for the terminating zero. For the text "letters" and a buffer of 5, four
    // characters and the zero are written, and 4 is returned.
    size_t n = std::min(size_t(size) - 1, state.model.text().size());
    std::copy_n(state.model.text().data(), n, buffer);
    buffer[n] = 0;
    return LRESULT(n);
}

void RestartCaretBlink(HWND hwnd, EditState& state) {
    state.caretShown = true;
    // Setting a timer again under the same id restarts its period, so the caret stays visible for
    // a whole interval after the last key.
    if (state.focused) SetTimer(hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
}

// The common end of every change of the text. The stored copy and the scroll position are brought
// up to date before the parent is told, so a parent that reads the text in its handler gets the
// new one.
void Changed(HWND hwnd) {
    EditState* state = States::Find(hwnd);
    if (!state) return;
    StoreText(hwnd, *state);
    KeepCaretVisible(hwnd, *state);
    RestartCaretBlink(hwnd, *state);
    Redraw(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    // The parent may have destroyed the field while it handled EN_UPDATE.
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// Applies an edit to a copy first when the field does not scroll, so that text that
// would not fit is refused.
template <class F> void Edit(HWND hwnd, EditState& state, F change) {
    // The change runs on a copy, so a refused edit leaves text, caret and selection as they were.
    // The copy clears its text in its destructor.
    EditModel trial = state.model;
    if (!change(trial)) {
        if (trial.text().size() >= trial.limit()) {
            Beep();
            NotifyParent(hwnd, EN_MAXTEXT);
        }
        return;
    }
    // Only text that grows is measured. Deleting therefore still works when the program has set a
    // text wider than the field.
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) && trial.text().size() > state.model.text().size()) {
        EditState probe = state;
        probe.model = trial;
        std::string shown = Shown(hwnd, probe);
        RECT area = TextArea(hwnd);
        MeasureDC measure(hwnd, state.font);
        if (TextWidth(measure.dc(), shown) > area.right - area.left - 1) {
            Beep();
            NotifyParent(hwnd, EN_MAXTEXT);
            return;
        }
    }
    state.model = trial;
    // Comes last: Changed notifies the parent, which may destroy the field, and `state` must not
    // be used after that.
    Changed(hwnd);
}

// Caret moves by key or mouse come through here. The text is unchanged, so the parent hears
// nothing.
void MoveCaret(HWND hwnd, EditState& state, size_t position, bool extend) {
    state.model.moveCaret(position, extend);
    KeepCaretVisible(hwnd, state);
    RestartCaretBlink(hwnd, state);
    Redraw(hwnd);
}

bool KeyHeld(int vk) {
    return KeyIsDown(vk);
}

void KeyDown(HWND hwnd, EditState& state, WPARAM vk) {
    bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const EditModel& m = state.model;
    switch (vk) {
    case VK_LEFT:
        // Without Shift, an arrow key only drops the selection and puts the caret at that side of
        // it. With characters 2 to 5 selected, Left goes to 2 and Right to 5.
        if (!shift && m.hasSelection())
            MoveCaret(hwnd, state, m.selectionStart(), false);
        else
            MoveCaret(hwnd, state, ctrl ? m.wordLeft(m.caret()) : (m.caret() ? m.caret() - 1 : 0),
                      shift);
        break;
    case VK_RIGHT:
        if (!shift && m.hasSelection())
            MoveCaret(hwnd, state, m.selectionEnd(), false);
        else
            MoveCaret(hwnd, state, ctrl ? m.wordRight(m.caret()) : m.caret() + 1, shift);
        break;
    case VK_HOME:
        MoveCaret(hwnd, state, 0, shift);
        break;
    case VK_END:
        MoveCaret(hwnd, state, m.text().size(), shift);
        break;
    case VK_DELETE:
        Edit(hwnd, state, [](EditModel& model) { return model.deleteForward(); });
        break;
    default:
        break;
    }
}

// Backspace arrives here as a character, while Delete has none and is handled in KeyDown.
void Char(HWND hwnd, EditState& state, WPARAM wParam) {
    // Unsigned, so that accented letters from 0x80 up are not taken for control characters by the
    // test against 0x20.
    unsigned char c = (unsigned char)wParam;
    if (c == VK_BACK) {
        Edit(hwnd, state, [](EditModel& model) { return model.backspace(); });
        return;
    }
    if (c < 0x20 || c == 0x7F) return; // Tab, Enter, Esc and other controls belong to the dialog
    DWORD style = StyleOf(hwnd);
    char typed = char(c);
    if (style & ES_UPPERCASE) {
        // The case functions work on a zero-terminated string, hence the buffer of two.
        char buffer[2] = {typed, 0};
        AnsiUpper(buffer);
        typed = buffer[0];
    } else if (style & ES_LOWERCASE) {
        char buffer[2] = {typed, 0};
        AnsiLower(buffer);
        typed = buffer[0];
    }
    std::string text(1, typed);
    Edit(hwnd, state, [&text](EditModel& model) { return model.insert(text); });
}

void SetSelection(HWND hwnd, EditState& state, LPARAM lParam) {
    // EM_SETSEL packs two signed 16-bit positions into lParam, start low and end high. An end of
    // -1 stands for the end of the text, so 0 and -1 select everything.
    int start = int16_t(LOWORD(lParam));
    int end = int16_t(HIWORD(lParam));
    size_t size = state.model.text().size();
    if (start < 0) {
        // A start of -1 removes the selection and leaves the caret where it is.
        state.model.moveCaret(state.model.caret(), false);
    } else {
        size_t s = size_t(start), e = end < 0 ? size : size_t(end);
        state.model.select(std::min(s, size), std::min(e, size));
    }
    KeepCaretVisible(hwnd, state);
    Redraw(hwnd);
}

} // namespace

// Handlers that notify the parent do so as their last step: the parent may destroy the window
// during the call, and the state pointer would then be stale.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = States::ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    bool enabled = IsWindowEnabled(hwnd);

    switch (message) {
    case WM_NCCREATE: {
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        // The default handling stores the creation text; the field starts with it.
        if ((state = States::Find(hwnd))) state->model.setText(WindowText(hwnd));
        return result;
    }
    case WM_NCDESTROY:
        States::Erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing it beforehand would only cause flicker.
        return 1;
    case WM_SETFONT:
        state->font = HFONT(wParam);
        // The new font has other character widths, so the scroll position is worked out again.
        KeepCaretVisible(hwnd, *state);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return state->font;
    case WM_GETTEXT:
        return CopyText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(state->model.text().size());
    case WM_SETTEXT: {
        if (!(StyleOf(hwnd) & ES_PASSWORD)) DefWindowProc(hwnd, message, wParam, lParam);
        const char* text = reinterpret_cast<const char*>(lParam);
        state->model.setText(text ? text : "");
        state->firstVisible = 0;
        Changed(hwnd);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave characters and arrow keys to the field, and tells it
        // that the field understands EM_SETSEL.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ENABLE:
        Redraw(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == kCaretTimer) {
            state->caretShown = !state->caretShown;
            Redraw(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        RestartCaretBlink(hwnd, *state);
        Redraw(hwnd);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->tracking = false;
        KillTimer(hwnd, kCaretTimer);
        Redraw(hwnd);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (!enabled) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus sends messages at once, among them the parent's EN_SETFOCUS, and the field may
        // be gone afterwards. The state is looked up again for that reason.
        state = States::Find(hwnd);
        if (!state) return 0;
        size_t position = PositionAt(hwnd, *state, MouseX(lParam));
        MoveCaret(hwnd, *state, position, KeyHeld(VK_SHIFT));
        state->tracking = true;
        // With the mouse captured, moves and the release still arrive when the pointer leaves the
        // field.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (!enabled) return 0;
        size_t position = PositionAt(hwnd, *state, MouseX(lParam));
        size_t start = state->model.wordLeft(position);
        size_t end = position;
        const std::string& text = state->model.text();
        while (end < text.size() && text[end] != ' ')
            ++end;
        if (start > position) start = position;
        state->model.select(start, end);
        KeepCaretVisible(hwnd, *state);
        Redraw(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->tracking) {
            size_t position = PositionAt(hwnd, *state, MouseX(lParam));
            RECT area = TextArea(hwnd);
            // Beyond the right edge each mouse move takes the caret one character further, and
            // MoveCaret scrolls the text along with it.
            if (MouseX(lParam) >= area.right)
                position = std::min(state->model.text().size(), state->model.caret() + 1);
            if (position != state->model.caret()) MoveCaret(hwnd, *state, position, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            state->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN:
        if (enabled) KeyDown(hwnd, *state, wParam);
        return 0;
    case WM_CHAR:
        if (enabled) Char(hwnd, *state, wParam);
        return 0;
    case EM_GETSEL:
        return MAKELONG(state->model.selectionStart(), state->model.selectionEnd());
    case EM_SETSEL:
        SetSelection(hwnd, *state, lParam);
        return 0;
    case EM_LIMITTEXT:
        state->model.setLimit(wParam);
        return 0;
    case EM_SETPASSWORDCHAR:
        state->passwordChar = wParam ? char(wParam) : '*';
        Redraw(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace user::controls
