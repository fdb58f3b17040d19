// The message queue and the message loop's wait.
//
// GetMessage takes, in this order: posted messages and input; input still waiting in
// the backend; WM_PAINT for a window that needs painting; WM_TIMER for a timer that is
// due. With nothing to take it presents what was drawn and waits on the backend until
// the next timer is due.
//
// Each turn of GetMessage's loop is one wait on the backend and one reading of the
// clock: the wait blocks until the next timer is due, or only looks for input when
// painting or a timer is due already (input comes first). So a program that only
// animates on a timer costs one wait per tick, and the backend is asked for input only
// by that wait.
#include "backend/backend.h"
#include "user/internal.h"
#include "user/user_state.h"

#include <cctype>

namespace user {

namespace {

// Present after this much work even when the queue never runs dry.
constexpr int kMessagesPerPresent = 200;
constexpr uint32_t kPresentIntervalMs = 50;

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (m.message == WM_QUIT) return true;
    if (filter && !IsWithin(m.hwnd, filter)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool TakeFromQueue(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    auto& q = S().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        out = *it;
        if (remove) {
            // No copy stays behind in the queue's storage: typed characters of a password
            // pass through here one WM_CHAR at a time.
            *it = MSG{};
            q.erase(it);
        }
        return true;
    }
    return false;
}

// The queue is empty at almost every turn of an animation's loop.
inline bool TakeQueued(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    return !S().queue.empty() && TakeFromQueue(out, filter, first, last, remove);
}

bool Generated(UINT first, UINT last, UINT message) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Painting and timers, once no input is waiting.
bool FindGenerated(MSG& out, HWND filter, UINT first, UINT last, bool remove, uint32_t now) {
    if (Generated(first, last, WM_PAINT) && NextPaintMessage(filter, out)) return true;
    if (Generated(first, last, WM_TIMER)) {
        if (remove) return NextTimerMessage(filter, now, out);
        // A peek without removal leaves the timer as it is.
        auto saved = S().timers;
        bool found = NextTimerMessage(filter, now, out);
        S().timers = saved;
        return found;
    }
    return false;
}

// One pass over everything that can give a message without waiting.
bool FindMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove, uint32_t now) {
    auto& b = backend::current();
    if (TakeQueued(out, filter, first, last, remove)) return true;
    // Input that arrived meanwhile comes before painting and timers.
    backend::Event event;
    while (b.waitEvent(event, now)) {
        HandleBackendEvent(event);
        if (TakeQueued(out, filter, first, last, remove)) return true;
    }
    if (S().focusLossPending) AppDeactivate();
    if (TakeQueued(out, filter, first, last, remove)) return true;
    return FindGenerated(out, filter, first, last, remove, now);
}

void CountWork(uint32_t now) {
    auto& s = S();
    if (++s.messagesSincePresent >= kMessagesPerPresent ||
        now - s.lastPresentMs >= kPresentIntervalMs)
        PresentAll(now);
}

} // namespace

void RemoveMessagesFor(HWND hwnd) {
    auto& q = S().queue;
    for (auto it = q.begin(); it != q.end();)
        it = it->hwnd == hwnd ? q.erase(it) : it + 1;
}

namespace {
MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    auto& b = backend::current();
    m.time = b.nowMs();
    int x, y;
    b.cursorPos(x, y);
    m.pt = POINT{int16_t(x), int16_t(y)};
    return m;
}
} // namespace

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    S().queue.push_back(Make(hwnd, message, wParam, lParam));
}

void PostNext(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    S().queue.push_front(Make(hwnd, message, wParam, lParam));
}

} // namespace user

BOOL GetMessage(MSG* message, HWND hwnd, UINT first, UINT last) {
    if (!message) return FALSE;
    auto& b = backend::current();
    uint32_t now = b.nowMs();
    while (true) {
        if (user::TakeQueued(*message, hwnd, first, last, true)) break;
        // Painting and the timers are looked at once a turn: without input nothing changes
        // them while the loop waits.
        const bool paint = user::Generated(first, last, WM_PAINT) && user::S().paintMaybePending &&
                           user::PaintPending(hwnd);
        const bool timers = user::Generated(first, last, WM_TIMER);
        const uint32_t timerDue = user::NextTimerDue(hwnd);
        const bool due = paint || (timers && timerDue <= now);
        if (!due) user::PresentAll(now); // what was drawn shows before the program sleeps
        backend::Event event;
        const bool got = b.waitEvent(event, due ? now : timerDue);
        now = b.nowMs();
        if (got) {
            user::HandleBackendEvent(event);
            continue;
        }
        // No input is waiting.
        if (user::S().focusLossPending) {
            user::AppDeactivate();
            continue;
        }
        if (paint && user::NextPaintMessage(hwnd, *message)) break;
        if (timers && user::NextTimerMessage(hwnd, now, *message)) break;
    }
    user::CountWork(now);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* message, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!message) return FALSE;
    const uint32_t now = backend::current().nowMs();
    if (user::FindMessage(*message, hwnd, first, last, (remove & PM_REMOVE) != 0, now)) {
        user::CountWork(now);
        return TRUE;
    }
    user::PresentAll(now);
    return FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !user::Find(hwnd)) return FALSE;
    user::PostInput(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* w = user::Find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    user::PostInput(0, WM_QUIT, WPARAM(exitCode), 0);
}

LRESULT DispatchMessage(const MSG* message) {
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        using TimerProc = void (*)(HWND, UINT, UINT, DWORD);
        reinterpret_cast<TimerProc>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                     message->time);
        return 0;
    }
    user::Window* w = user::Find(message->hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    // Typed characters come from the backend's text input as WM_CHAR; here only the keys
    // whose characters it does not give, and Alt+key as WM_SYSCHAR.
    if (message->message == WM_KEYDOWN) {
        switch (message->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            user::PostNext(message->hwnd, WM_CHAR, message->wParam, message->lParam);
            return TRUE;
        default:
            return FALSE;
        }
    }
    if (message->message == WM_SYSKEYDOWN && (message->lParam & (1L << 29))) {
        int vk = message->wParam;
        char c = 0;
        if (vk >= 'A' && vk <= 'Z')
            c = char(std::tolower(vk));
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            c = char(vk);
        if (c) {
            user::PostNext(message->hwnd, WM_SYSCHAR, WPARAM(uint8_t(c)), message->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    std::string key;
    for (const char* p = name; *p; ++p)
        key.push_back(char(std::toupper(uint8_t(*p))));
    auto& s = user::S();
    auto it = s.registeredMessages.find(key);
    if (it != s.registeredMessages.end()) return it->second;
    if (s.nextRegisteredMessage == 0) return 0; // all 16384 numbers are taken
    UINT id = s.nextRegisteredMessage++;
    s.registeredMessages.emplace(key, id);
    return id;
}
