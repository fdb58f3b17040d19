#include "kernel/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kernel {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

int OpenDirectory(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// /tmp/zandorine-UID, made private to this user. Someone else's directory of
// that name, or a symbolic link in its place, is refused rather than trusted.
int OpenPrivateTemporaryDirectory() {
    std::string path = "/tmp/zandorine-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    int fd = OpenDirectory(path);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() ||
        ((info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenLockDirectory() {
    std::string chosen = Environment("ZANDORINE_LOCK_DIR");
    if (!chosen.empty()) {
        mkdir(chosen.c_str(), 0700);
        return OpenDirectory(chosen);
    }
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        int fd = OpenDirectory(runtime);
        if (fd >= 0) return fd;
    }
    return OpenPrivateTemporaryDirectory();
}

std::string SafeFileName(const std::string& text) {
    std::string name = text.empty() ? std::string("_") : text;
    for (char& c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == ':';
        if (!safe) c = '_';
    }
    if (name.front() == '.') name.front() = '_';
    return name;
}

int OpenLockFile(int directory, const std::string& name) {
    return openat(directory, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The gate is held only for the instant of the test, so a short bounded wait
// suffices; a gate that stays taken (a stopped process) is then passed by.
bool TakeGate(int gate) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (flock(gate, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

} // namespace

InstanceLock::InstanceLock(const std::string& module, const std::string& desktop) {
    int directory = OpenLockDirectory();
    if (directory < 0) return;
    std::string base = SafeFileName(module) + "@" + SafeFileName(desktop);
    int gate = OpenLockFile(directory, base + ".gate");
    fd_ = OpenLockFile(directory, base + ".lock");
    ::close(directory);
    if (fd_ >= 0) {
        if (gate >= 0) TakeGate(gate);
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) otherRunning_ = errno == EWOULDBLOCK;
        // Every running instance holds the lock shared; nobody else can be
        // testing while the gate is ours, so the change from exclusive to
        // shared cannot be seen half-done.
        flock(fd_, LOCK_SH | LOCK_NB);
    }
    if (gate >= 0) ::close(gate); // releases the gate
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string CurrentDesktopName() {
    if (Environment("ZANDORINE_BACKEND") == "headless") return "headless";
    std::string display = Environment("DISPLAY");
    if (!display.empty()) return display;
    std::string wayland = Environment("WAYLAND_DISPLAY");
    return wayland.empty() ? std::string("default") : wayland;
}

} // namespace kernel
