// Timers. A timer's WM_TIMER is made when the queue has nothing else and the timer is
// due; it is never queued ahead, so late ticks do not pile up.
#include "user/internal.h"
#include "user/user_state.h"

#include <algorithm>
#include <cstdlib>

namespace user {

namespace {

// ZANDORINE_TIMER_LIMIT=N: each timer gives N messages and then falls silent, so that a
// test can stop two runs of an animation after the same number of ticks, whatever the
// speed of the machine, and compare their pictures. Unset (or 0): no limit.
uint32_t TimerLimit() {
    const char* value = std::getenv("ZANDORINE_TIMER_LIMIT");
    if (!value || !*value) return 0;
    return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
}

} // namespace

bool NextTimerMessage(HWND filter, uint32_t now, MSG& out) {
    Timer* best = nullptr;
    for (Timer& t : S().timers) {
        if (t.due > now) continue;
        if (filter && !IsWithin(t.hwnd, filter)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    // The next tick is one period on; a timer that fell behind starts afresh from now.
    best->due += best->period;
    if (best->due <= now) best->due = now + best->period;
    if (best->left > 0 && --best->left == 0) best->due = UINT32_MAX; // never again
    out = MSG{};
    out.hwnd = best->hwnd;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = LPARAM(best->proc);
    out.time = now;
    return true;
}

uint32_t NextTimerDue(HWND filter) {
    uint32_t next = UINT32_MAX;
    for (const Timer& t : S().timers)
        if (!filter || IsWithin(t.hwnd, filter)) next = std::min(next, t.due);
    return next;
}

void KillWindowTimers(HWND hwnd) {
    auto& timers = S().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

} // namespace user

UINT SetTimer(HWND hwnd, UINT id, UINT periodMs, FARPROC timerProc) {
    auto& s = user::S();
    if (hwnd && !user::Find(hwnd)) return 0;
    uint32_t period = std::max<uint32_t>(1, periodMs);
    uint32_t now = backend::current().nowMs();
    if (!hwnd) {
        // Timers without a window get a number of their own.
        do {
            id = s.nextTimerId++;
        } while (id == 0 ||
                 std::any_of(s.timers.begin(), s.timers.end(),
                             [&](const user::Timer& t) { return !t.hwnd && t.id == id; }));
    }
    for (user::Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = now + period;
            t.proc = timerProc;
            t.left = user::TimerLimit();
            return id ? id : 1;
        }
    s.timers.push_back(user::Timer{hwnd, id, period, now + period, timerProc, user::TimerLimit()});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& timers = user::S().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const user::Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}
