// A saver started by its guard: the settings the lock decided, and the link back.
#include "win16.h"

#include "backend/guard_link.h"
#include "kernel/lock_snapshot.h"
#include "kernel/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

namespace kernel {
namespace {

// A snapshot is a few short settings; anything longer is no snapshot of ours.
constexpr size_t kMostSnapshotBytes = 64 * 1024;

bool ReadAll(int fd, std::string& bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > kMostSnapshotBytes) break;
    }
    volatile char* scratch = chunk;
    for (size_t i = 0; i < sizeof chunk; ++i)
        scratch[i] = 0;
    return bytes.size() <= kMostSnapshotBytes;
}

// What the guard kept of the lock's wrong passwords (see GetLockPasswordFailures): the
// count, and when the last one's wait ends on the monotonic clock.
int lockFailures = 0;
long lockWaitEndMs = 0;

long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

[[noreturn]] void RefuseToRun(const char* why) {
    std::fprintf(stderr, "zandorine: the guard's lock settings %s; the saver does not run\n", why);
    _exit(1);
}

} // namespace

bool AdoptGuard() {
    const char* link = std::getenv("ZANDORINE_GUARD_LINK");
    if (!link) return false;
    // "SNAPSHOT,SOCKET", and for a saver started again ",FAILURES,WAIT_MS" after them.
    int snapshotFd = -1, socketFd = -1, failures = 0, waitMs = 0;
    char end = 0;
    const int fields =
        std::sscanf(link, "%d,%d,%d,%d%c", &snapshotFd, &socketFd, &failures, &waitMs, &end);
    if ((fields != 2 && fields != 4) || snapshotFd < 0 || socketFd < 0 || failures < 0 ||
        waitMs < 0)
        RefuseToRun("are not named right");
    lockFailures = failures;
    lockWaitEndMs = MonotonicMs() + waitMs;
    unsetenv("ZANDORINE_GUARD_LINK");
    std::string bytes;
    const bool read = ReadAll(snapshotFd, bytes);
    close(snapshotFd);
    std::vector<PinnedSetting> settings;
    const bool parsed = read && ParseLockSnapshot(bytes, settings);
    WipeString(bytes);
    if (!parsed) RefuseToRun("cannot be read");
    PinSettings(std::move(settings));
    backend::AdoptGuardLink(socketFd);
    return true;
}

} // namespace kernel

extern "C" void ReportSaverUnlocked(void) {
    backend::ReportUnlockToGuard();
}

extern "C" int GetLockPasswordFailures(UINT FAR* waitMs) {
    const long left = kernel::lockWaitEndMs - kernel::MonotonicMs();
    if (waitMs) *waitMs = left > 0 ? static_cast<UINT>(left) : 0;
    return kernel::lockFailures;
}

extern "C" void ReportPasswordFailure(int failures, UINT waitMs) {
    backend::ReportFailureToGuard(failures, waitMs);
}
