// Registration of the control classes and what the controls share.
#include "user/controls/controls.h"

#include "kernel/ansi_case.h"
#include "user/controls/control_procs.h"
#include "user/look/look.h"

// The keyboard state belongs to the window manager's input code; without it (a program
// linked without that part) no key counts as held.
extern "C" int GetKeyState(int virtualKey) __attribute__((weak));
extern "C" void MessageBeep(UINT type) __attribute__((weak));

namespace user::controls {

void Beep() {
    if (MessageBeep) MessageBeep(0);
}

namespace {
bool noted[256] = {};
} // namespace

bool KeyIsDown(int virtualKey) {
    if (GetKeyState) return (GetKeyState(virtualKey) & 0x8000) != 0;
    return virtualKey >= 0 && virtualKey < 256 && noted[virtualKey];
}

void NoteKeyMessage(const MSG& message) {
    bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if ((down || up) && (message.wParam == VK_SHIFT || message.wParam == VK_CONTROL))
        noted[message.wParam] = down;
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
    if (window.right - window.left == width && window.bottom - window.top == height) return;
    POINT corner{window.left, window.top};
    if (HWND parent = GetParent(control)) ScreenToClient(parent, &corner);
    MoveWindow(control, corner.x, corner.y, width, height, TRUE);
}

std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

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
