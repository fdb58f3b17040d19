#include "backend/x11/first_present_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace backend::sdl {

namespace {

// Milliseconds since the process started, from /proc/self/stat (field 22, the start
// time in clock ticks since boot, on the boot-time clock). -1 when unknown.
long MillisecondsSinceStart() {
    FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return -1;
    char buffer[1024];
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[length] = 0;
    // The command name in parentheses may hold blanks; fields are counted after it.
    const char* field = std::strrchr(buffer, ')');
    if (!field) return -1;
    unsigned long long startTicks = 0;
    int index = 2;
    for (const char* p = field + 1; *p; ++p) {
        if (*p == ' ' && ++index == 22) {
            startTicks = std::strtoull(p + 1, nullptr, 10);
            break;
        }
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    const double startMs = static_cast<double>(startTicks) * 1000.0 / ticksPerSecond;
    return static_cast<long>(nowMs - startMs);
}

} // namespace

void NoteFirstPresent() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* wanted = std::getenv("ZANDORINE_TRACE_FIRST_PRESENT");
    if (!wanted || std::strcmp(wanted, "1") != 0) return;
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::fprintf(
        stderr, "zandorine: first present %ld ms after process start (realtime %lld.%06ld)\n",
        MillisecondsSinceStart(), static_cast<long long>(wall.tv_sec), wall.tv_nsec / 1000);
}

} // namespace backend::sdl
