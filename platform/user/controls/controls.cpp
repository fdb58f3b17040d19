// Registration of the control classes and what the controls share.
#include "user/controls/controls.h"

#include "kernel/ansi_case.h"
#include "user/controls/control_procs.h"
#include "user/look/look.h"

namespace user::controls {

void Beep() {
    // The platform has no warning sound: MessageBeep is not part of it, so the beep is
    // silent.
}

bool KeyIsDown(int virtualKey) {
    // The top bit tells whether the key is down; the lowest, the toggle state of keys such as Caps
    // Lock, is masked out.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

const char kComboListClass[] = "ComboLBox";

void RegisterPlatformClass(const char* name, WNDPROC proc, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void RegisterControlClasses() {
    struct Entry {
        const char* name;
        WNDPROC proc;
        UINT style;
    };
    // Without CS_DBLCLKS the second press of a quick pair arrives as a plain WM_LBUTTONDOWN.
    // CS_SAVEBITS lets the system keep the pixels under the short-lived list and restore them when
    // it closes.
    const Entry entries[] = {
        {"button", ButtonProc, CS_DBLCLKS},
        {"edit", EditProc, CS_DBLCLKS},
        {"static", StaticProc, 0},
        {"scrollbar", ScrollBarProc, CS_DBLCLKS},
        {"combobox", ComboBoxProc, CS_DBLCLKS},
        {kComboListClass, ComboListProc, CS_SAVEBITS},
    };
    for (const Entry& entry : entries)
        RegisterPlatformClass(entry.name, entry.proc, entry.style);
}

// Sent, not posted: the parent's handler has finished on return and may have destroyed the
// control, so callers must look up its state again.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, WPARAM(GetWindowWord(control, GWW_ID)),
                MAKELPARAM(control, code));
}

HFONT FontOrDefault(HFONT font) {
    return font ? font : look::DialogFont("MS Sans Serif", 8);
}

void ResizeControl(HWND control, int width, int height) {
    RECT window;
    GetWindowRect(control, &window);
    // An unchanged size returns early, sparing the control a needless move and repaint.
    if (window.right - window.left == width && window.bottom - window.top == height) return;
    POINT corner{window.left, window.top};
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
    // screen ones.
    if (HWND parent = GetParent(control)) ScreenToClient(parent, &corner);
    MoveWindow(control, corner.x, corner.y, width, height, TRUE);
}

std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    // The extra byte takes the terminator, which the resize below drops again.
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

// A doubled "&&" is a literal ampersand and is skipped whole, so "Save && E&xit" gives 'X'. The
// loop stops before the last character, so a trailing '&' gives 0.
char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return kernel::ansi::ToUpper(text[i + 1]);
    }
    return 0;
}

} // namespace user::controls
