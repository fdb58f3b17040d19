// WinHelp and the platform's help viewer: a top-level window with the file's title as
// its caption, "Contents" and "Back" buttons, and a scrollable view of one topic. Links
// (underlined, in green) open other topics; Backspace goes back, Esc closes the viewer.
// The viewer is modeless: whatever message loop runs (a dialog's modal loop, say)
// dispatches its messages.
#include "win16.h"

#include "kernel/ansi_case.h"
#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/look/paint_scope.h"
#include "user/look/text_draw.h"
#include "user/help/help_file.h"
#include "user/help/help_locate.h"
#include "user/help/help_viewer.h"
#include "user/nonclient/nonclient.h"
#include "user/nonclient/system_menu.h"
#include "user/window/placement.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace user::help {

namespace {

const char kViewerClass[] = "ZandorineHelpViewer";
constexpr int kContentsButton = 1;
constexpr int kBackButton = 2;
constexpr int kScrollWidth = 16;
constexpr int kBarHeight = 30;
constexpr int kMargin = 8;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);

// One row after wrapping. Every row cut from a link keeps its topic number, so a link that runs
// over two rows can be clicked on either.
struct ShownLine {
    std::string text;
    int link = -1;
    bool heading = false;
};

// Rows and scroll position are derived from the topic: Show sets the topic, LayOut rebuilds the
// rows, and UpdateScroll then brings the position into range.
struct Viewer {
    std::string fileKey; // the file's name, upper-cased
    HelpFile file;
    int topic = 0;
    // Topic numbers to return to, the latest at the end; it does not hold the topic shown now.
    std::vector<int> history;
    std::vector<ShownLine> lines;
    int top = 0; // first line shown
    HWND scroll = 0, contents = 0, back = 0;
};

// Handlers keep a reference to their entry while they send messages and create windows. A std::map
// allows that, since adding or erasing other entries leaves the reference valid.
std::map<HWND, Viewer>& Viewers() {
    static std::map<HWND, Viewer> viewers;
    return viewers;
}

Viewer* Find(HWND hwnd) {
    auto found = Viewers().find(hwnd);
    return found == Viewers().end() ? nullptr : &found->second;
}

// WinHelp asks here before it opens a file, which keeps it to one viewer per file.
HWND ViewerOf(const std::string& key) {
    for (auto& [hwnd, viewer] : Viewers())
        if (viewer.fileKey == key) return hwnd;
    return 0;
}

HFONT TextFont() {
    return look::DialogFont("MS Sans Serif", 10, false);
}

// Layout, painting, scrolling and clicks all take their geometry from here, so they agree on where
// a row lies. A client area 500 wide gives text from x = 8 to 476, which is 500 - 16 - 8.
RECT TextArea(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return controls::MakeRect(kMargin, kBarHeight + 4, client.right - kScrollWidth - kMargin,
                              client.bottom);
}

int LineHeight() {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, TextFont());
    // The two extra pixels leave room for the line under a link, which Paint draws at the row's
    // top + height - 2.
    int h = controls::TextHeight(dc) + 2;
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return h;
}

int VisibleRows(HWND hwnd) {
    RECT area = TextArea(hwnd);
    // Rounded down, so a row cut off at the bottom does not count: 340 pixels at 15 a row give 22.
    // The minimum of 1 holds for an area lower than one row.
    return std::max(1, (area.bottom - area.top) / LineHeight());
}

// Wraps one paragraph at the width, breaking at blanks.
void Wrap(HDC dc, const std::string& text, int width, int link, std::vector<ShownLine>& out) {
    // The loop below would add nothing for an empty text, and the gap between paragraphs would be
    // lost.
    if (text.empty()) {
        out.push_back({"", link, false});
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.size();
        if (controls::TextWidth(dc, text.substr(start)) > width) {
            size_t fit = start;
            size_t at = start;
            // Adds a word at a time while the piece still fits. With room for 8 equally wide
            // letters, "Open the file menu" tries "Open", "Open the" and "Open the file"; the last
            // is too wide, so the piece ends after "Open the". The rest gives "file" and "menu".
            while (true) {
                size_t blank = text.find(' ', at);
                size_t candidate = blank == std::string::npos ? text.size() : blank;
                if (controls::TextWidth(dc, text.substr(start, candidate - start)) > width) break;
                fit = candidate;
                if (blank == std::string::npos) break;
                at = blank + 1;
            }
            // Not even the first word fits: it stays whole up to the next blank, and Paint clips
            // what sticks out. The search starts one past the start because the text may begin
            // with a blank, which would otherwise yield an empty piece.
            end = fit > start ? fit : text.find(' ', start + 1);
            if (end == std::string::npos) end = text.size();
        }
        out.push_back({text.substr(start, end - start), link, false});
        start = end;
        // Blanks at a break are dropped so that the next row starts with a word. Blanks that begin
        // the text stay, because this runs only after a piece has been taken.
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
}

// Row 0 is the title, row 1 is empty and the text starts at row 2. The title is not wrapped.
// Widths are measured in TextFont, the font Paint uses for these rows; if the two differed, rows
// would break in the wrong place. The caller must run UpdateScroll afterwards, as the number of
// rows may have changed.
void LayOut(HWND hwnd, Viewer& viewer) {
    viewer.lines.clear();
    const HelpTopic* topic = viewer.file.find(viewer.topic);
    if (!topic) topic = viewer.file.contentsTopic();
    if (!topic) return;
    RECT area = TextArea(hwnd);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, TextFont());
    viewer.lines.push_back({topic->title, -1, true});
    viewer.lines.push_back({"", -1, false});
    for (const HelpLine& line : topic->lines)
        Wrap(dc, line.text, area.right - area.left, line.link, viewer.lines);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
}

void UpdateScroll(HWND hwnd, Viewer& viewer) {
    int rows = VisibleRows(hwnd);
    // The last position still fills the view: 30 rows with 22 visible scroll from 0 to 8. A text
    // that fits gives 0.
    int maximum = std::max(0, int(viewer.lines.size()) - rows);
    viewer.top = std::clamp(viewer.top, 0, maximum);
    if (viewer.scroll) {
        // Set without a redraw, since the position that follows redraws the bar once for both.
        SetScrollRange(viewer.scroll, SB_CTL, 0, maximum, FALSE);
        SetScrollPos(viewer.scroll, SB_CTL, viewer.top, TRUE);
    }
    if (viewer.back) EnableWindow(viewer.back, !viewer.history.empty());
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Opens a topic from its first row; an unknown number falls back to the contents topic. With
// `remember` the topic being left goes onto the history, unless the target is the one already
// shown.
void Show(HWND hwnd, Viewer& viewer, int topic, bool remember) {
    const HelpTopic* target = viewer.file.find(topic);
    if (!target) target = viewer.file.contentsTopic();
    if (!target) return;
    if (remember && target->number != viewer.topic) viewer.history.push_back(viewer.topic);
    viewer.topic = target->number;
    viewer.top = 0;
    LayOut(hwnd, viewer);
    UpdateScroll(hwnd, viewer);
}

void GoBack(HWND hwnd, Viewer& viewer) {
    if (viewer.history.empty()) return;
    int topic = viewer.history.back();
    // Taken off before Show, whose UpdateScroll disables the Back button once the history is
    // empty. Show gets false, or the topic being left would be pushed and Back would swing between
    // two topics.
    viewer.history.pop_back();
    Show(hwnd, viewer, topic, false);
}

void Paint(HWND hwnd, Viewer& viewer) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    RECT client = paint.client();
    look::Fill(dc, 0, 0, client.right, kBarHeight, look::kButtonFace);
    look::HLine(dc, 0, client.right - 1, kBarHeight, look::kWindowFrame);
    look::Fill(dc, 0, kBarHeight + 1, client.right - kScrollWidth, client.bottom, look::kWindow);
    RECT area = TextArea(hwnd);
    int h = LineHeight();
    // Set after the fills, which reach beyond the text area. It cuts off a last row that fits only
    // in part and words wider than the area.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    for (int row = 0; viewer.top + row < int(viewer.lines.size()); ++row) {
        int y = area.top + row * h;
        if (y >= area.bottom) break;
        const ShownLine& line = viewer.lines[size_t(viewer.top + row)];
        HGDIOBJ old = controls::PrepareText(dc, line.heading ? look::CaptionFont() : TextFont(),
                                            line.link >= 0 ? kLinkColour : look::kWindowText);
        TextOut(dc, area.left, y, line.text.c_str(), int(line.text.size()));
        if (line.link >= 0 && !line.text.empty()) {
            int w = controls::TextWidth(dc, line.text);
            look::HLine(dc, area.left, area.left + w - 1, y + h - 2, kLinkColour);
        }
        SelectObject(dc, old);
    }
}

void Scroll(HWND hwnd, Viewer& viewer, int code, int position) {
    int rows = VisibleRows(hwnd);
    switch (code) {
    case SB_LINEUP:
        --viewer.top;
        break;
    case SB_LINEDOWN:
        ++viewer.top;
        break;
    case SB_PAGEUP:
        // A page keeps one row of the old view for orientation: 22 visible rows move by 21.
        viewer.top -= std::max(1, rows - 1);
        break;
    case SB_PAGEDOWN:
        viewer.top += std::max(1, rows - 1);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        viewer.top = position;
        break;
    case SB_TOP:
        viewer.top = 0;
        break;
    case SB_BOTTOM:
        // Deliberately past the end; UpdateScroll clamps it to the last position, as it does for
        // the steps above that overshoot.
        viewer.top = int(viewer.lines.size());
        break;
    default:
        // Other codes, such as the end of a scroll, change nothing and need no repaint.
        return;
    }
    UpdateScroll(hwnd, viewer);
}

void Click(HWND hwnd, Viewer& viewer, int x, int y) {
    RECT area = TextArea(hwnd);
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
    // With the first shown row 5 and rows of 15 pixels, a click 31 pixels below the area's top
    // hits row 5 + 2 = 7. The whole width of a link's row counts, not just its letters.
    int index = viewer.top + (y - area.top) / LineHeight();
    if (index < 0 || index >= int(viewer.lines.size()) || viewer.lines[size_t(index)].link < 0)
        return;
    // The number is passed by value, which matters because Show clears the rows it was read from.
    Show(hwnd, viewer, viewer.lines[size_t(index)].link, true);
}

// The children are placed once, from the client size at this moment, and the viewer's frame has no
// sizing border.
void Create(HWND hwnd, Viewer& viewer) {
    RECT client;
    GetClientRect(hwnd, &client);
    HINSTANCE instance = HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE));
    HFONT font = look::DialogFont("MS Sans Serif", 8);
    viewer.contents =
        CreateWindowEx(0, "button", "&Contents", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 6, 4, 80,
                       kBarHeight - 8, hwnd, HMENU(kContentsButton), instance, nullptr);
    viewer.back = CreateWindowEx(0, "button", "&Back", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 92, 4,
                                 80, kBarHeight - 8, hwnd, HMENU(kBackButton), instance, nullptr);
    viewer.scroll = CreateWindowEx(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT,
                                   client.right - kScrollWidth, kBarHeight + 1, kScrollWidth,
                                   client.bottom - kBarHeight - 1, hwnd, 0, instance, nullptr);
    if (viewer.contents) SendMessage(viewer.contents, WM_SETFONT, WPARAM(font), FALSE);
    if (viewer.back) SendMessage(viewer.back, WM_SETFONT, WPARAM(font), FALSE);
}

LRESULT ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewer* viewer = Find(hwnd);
    // Messages sent while CreateWindowEx still runs, or after WM_NCDESTROY has dropped the entry,
    // find no state and get the default handling.
    if (!viewer) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *viewer);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the background itself, so erasing it first would only flicker.
        return 1;
    case WM_NCACTIVATE:
        // While the window's own system menu is open, the caption is not redrawn as inactive.
        if (!wParam && nonclient::MenuOpenFor(hwnd)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
        if (wParam == kContentsButton) {
            if (const HelpTopic* contents = viewer->file.contentsTopic())
                Show(hwnd, *viewer, contents->number, true);
        } else if (wParam == kBackButton) {
            GoBack(hwnd, *viewer);
        }
        // The keys belong to the view, not to the button just pressed.
        if (IsWindow(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_VSCROLL:
        // The position comes in the low word as a signed 16-bit number; Scroll uses it for the
        // thumb codes only.
        Scroll(hwnd, *viewer, int(wParam), int16_t(LOWORD(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
        Click(hwnd, *viewer, controls::MouseX(lParam), controls::MouseY(lParam));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
            Scroll(hwnd, *viewer, SB_LINEUP, 0);
            break;
        case VK_DOWN:
            Scroll(hwnd, *viewer, SB_LINEDOWN, 0);
            break;
        case VK_PRIOR:
            Scroll(hwnd, *viewer, SB_PAGEUP, 0);
            break;
        case VK_NEXT:
        case VK_SPACE:
            Scroll(hwnd, *viewer, SB_PAGEDOWN, 0);
            break;
        case VK_HOME:
            Scroll(hwnd, *viewer, SB_TOP, 0);
            break;
        case VK_END:
            Scroll(hwnd, *viewer, SB_BOTTOM, 0);
            break;
        case VK_BACK:
            GoBack(hwnd, *viewer);
            break;
        case VK_ESCAPE:
            // WM_NCDESTROY erases the map entry during this call, so `viewer` must not be used
            // after it.
            DestroyWindow(hwnd);
            break;
        }
        return 0;
    case WM_SYSCHAR: {
        // Alt+C and Alt+B stand for the underlined letters of the buttons, handled here because
        // the viewer does not rely on a dialog's message loop. With no history Alt+B does nothing.
        char c = kernel::ansi::ToUpper(char(wParam));
        if (c == 'C')
            SendMessage(hwnd, WM_COMMAND, kContentsButton, 0);
        else if (c == 'B')
            SendMessage(hwnd, WM_COMMAND, kBackButton, 0);
        else
            return DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits tell how the move began: 0xF012 is SC_MOVE with HTCAPTION, a drag of
        // the caption, while plain 0xF010 comes from the menu.
        if ((wParam & 0xFFF0) == SC_MOVE) {
            nonclient::MoveInteractively(hwnd, (wParam & 0x000F) == HTCAPTION, lParam);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        nonclient::ForgetSystemMenu(hwnd);
        // `viewer` dangles from here on, so the default handling gets only the message's own
        // values.
        Viewers().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void RegisterViewerClass() {
    controls::RegisterControlClasses();
    nonclient::InstallSystemMenu();
    // With CS_DBLCLKS the second press of a double click arrives as WM_LBUTTONDBLCLK, which
    // ViewerProc does not treat as a click. A double click on a link thus does not also follow a
    // link in the topic it opened.
    controls::RegisterPlatformClass(kViewerClass, ViewerProc, CS_DBLCLKS);
}

// Names that differ only in letter case share a key, and null gives the empty key.
std::string KeyOf(const char* name) {
    std::string key = name ? name : "";
    for (char& c : key)
        c = kernel::ansi::ToUpper(c);
    return key;
}

// A new viewer window with the file loaded; 0 when it could not be made.
HWND OpenViewer(const std::string& name, HelpFile file) {
    RegisterViewerClass();
    std::string caption = file.title.empty() ? KeyOf(name.c_str()) + " - Help" : file.title;
    // Towards the right of the monitor that holds the pointer, beside the dialog that
    // asked for it.
    RECT monitor = PointerMonitor();
    int monitorW = monitor.right - monitor.left, monitorH = monitor.bottom - monitor.top;
    int width = std::min(520, monitorW), height = std::min(420, monitorH);
    // On a 1024 by 768 monitor this gives x = 1024 - 520 - 24 = 480, and y = (768 - 420) / 4 = 87
    // below. On a small monitor the maximum with 0 keeps the left and top edges on it.
    int x = monitor.left + std::max(0, monitorW - width - 24);
    int y = monitor.top + std::max(0, (monitorH - height) / 4);
    // The window's state must exist before its first message.
    HWND hwnd = CreateWindowEx(0, kViewerClass, caption.c_str(),
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x, y,
                               width, height, 0, 0, 0, nullptr);
    if (!hwnd) return 0;
    Viewer& viewer = Viewers()[hwnd];
    viewer.fileKey = KeyOf(name.c_str());
    viewer.file = std::move(file);
    Create(hwnd, viewer);
    // Still hidden and without a topic: WinHelp chooses one before it shows the window.
    return hwnd;
}

// A file found nowhere: the viewer says so itself, and where it looked, in a box over the
// window that asked (a program rarely looks at the answer, and the user would see nothing).
void TellNotFound(HWND asking, const std::string& name) {
    std::string text = "Cannot find the help file " + name + ". It was looked for in:";
    for (const std::string& folder : HelpFolders())
        text += "\n" + folder;
    MessageBox(IsWindow(asking) ? asking : 0, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int ShownTopic(HWND viewer) {
    Viewer* v = Find(viewer);
    return v ? v->topic : -1;
}

RECT ShownLineRect(HWND viewer, int index) {
    Viewer* v = Find(viewer);
    RECT none{};
    if (!v || index < v->top || index >= int(v->lines.size())) return none;
    RECT area = TextArea(viewer);
    int h = LineHeight();
    int y = area.top + (index - v->top) * h;
    // A row that is cut off at the bottom counts as out of view.
    if (y + h > area.bottom) return none;
    return controls::MakeRect(area.left, y, area.right, y + h);
}

} // namespace user::help

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data) {
    using namespace user::help;
    std::string name = helpFile ? helpFile : "";
    if (command == HELP_QUIT) {
        // Closes the viewer of that file, or every viewer for no file.
        std::vector<HWND> closing;
        // Collected first, because destroying a window erases its entry from the map this loop
        // walks.
        for (auto& [window, viewer] : Viewers())
            if (name.empty() || viewer.fileKey == KeyOf(name.c_str())) closing.push_back(window);
        for (HWND window : closing)
            if (IsWindow(window)) DestroyWindow(window);
        return TRUE;
    }
    HWND viewerWindow = ViewerOf(KeyOf(name.c_str()));
    if (!viewerWindow) {
        std::optional<std::string> text = ReadHelpFile(name);
        if (!text) {
            TellNotFound(hwnd, name);
            return FALSE;
        }
        std::optional<HelpFile> file = ParseHelpFile(*text);
        if (!file) return FALSE;
        viewerWindow = OpenViewer(name, std::move(*file));
        if (!viewerWindow) return FALSE;
    }
    Viewer* viewer = Find(viewerWindow);
    if (!viewer) return FALSE;
    int topic = -1;
    // Every other command opens the contents topic. The parsed file has at least one topic, so
    // there is one to open.
    if (command == HELP_CONTEXT)
        topic = int(data);
    else if (const HelpTopic* contents = viewer->file.contentsTopic())
        topic = contents->number;
    // Each request starts afresh, also in a viewer that was already open: Back does not lead to
    // topics read before it.
    viewer->history.clear();
    viewer->topic = -1;
    Show(viewerWindow, *viewer, topic, false);
    ShowWindow(viewerWindow, SW_SHOWNORMAL);
    SetFocus(viewerWindow);
    return TRUE;
}
