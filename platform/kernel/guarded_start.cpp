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

[[noreturn]] void RefuseToRun(const char* why) {
    std::fprintf(stderr, "zandorine: the guard's lock settings %s; the saver does not run\n", why);
    _exit(1);
}

} // namespace

bool AdoptGuard() {
    const char* link = std::getenv("ZANDORINE_GUARD_LINK");
    if (!link) return false;
    int snapshotFd = -1, socketFd = -1;
    char end = 0;
    if (std::sscanf(link, "%d,%d%c", &snapshotFd, &socketFd, &end) != 2 || snapshotFd < 0 ||
        socketFd < 0)
        RefuseToRun("are not named right");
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
