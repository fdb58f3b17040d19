#include "kernel/instance_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace kernel {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A folder that only the effective user can have made and can change, or -1.
FileDescriptor OpenPrivateFolder(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || info.st_uid != geteuid() ||
        (info.st_mode & 022) != 0)
        return FileDescriptor();
    return fd;
}

// The lock folders to try, in order. The last is made (mode 0700) when it is reached.
std::vector<std::string> LockFolders() {
    std::vector<std::string> folders;
    std::string chosen = Environment("ZANDORINE_LOCK_DIR");
    if (!chosen.empty()) folders.push_back(chosen);
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') folders.push_back(runtime);
    std::string temporary = Environment("TMPDIR");
    if (temporary.empty() || temporary.front() != '/') temporary = "/tmp";
    folders.push_back(temporary + "/zandorine-" + std::to_string(geteuid()));
    return folders;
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

FileDescriptor OpenLockFile(int folder, const std::string& name, bool create) {
    FileDescriptor fd(openat(folder, name.c_str(),
                             O_RDWR | (create ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             0600));
    struct stat info {};
    if (fd.valid() && (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) return {};
    return fd;
}

// The gate is held only for the instant of the test, so a short bounded wait
// suffices; a gate that stays taken (a stopped process) is then passed by.
void TakeGate(int gate) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (flock(gate, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// The processes other than this one that hold a flock on the open file, from the
// system's table of locks; empty when they cannot be told.
std::vector<long> LockHolders(int fd) {
    std::vector<long> holders;
    struct stat info {};
    if (fstat(fd, &info) != 0) return holders;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  READ  1234 fd:01:5678 0 EOF"; waiters are marked "->".
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, where;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> advisory >> mode >> pid >> where)) continue;
        if (where == device && pid > 0 && pid != getpid()) holders.push_back(pid);
    }
    // One process can hold the file through more than one open file (or be listed again
    // while its lock changes from exclusive to shared): name each process once.
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return holders;
}

std::string DescribePids(const std::vector<long>& pids) {
    if (pids.empty()) return {};
    std::string text = pids.size() == 1 ? "pid " : "pids ";
    for (size_t i = 0; i < pids.size(); ++i)
        text += (i ? ", " : "") + std::to_string(pids[i]);
    return text;
}

} // namespace

bool InstanceLock::TakeFileLock(int folder, const std::string& base, bool create) {
    FileDescriptor gate = OpenLockFile(folder, base + ".gate", create);
    FileDescriptor lock = OpenLockFile(folder, base + ".lock", create);
    if (!lock.valid()) return false;
    if (gate.valid()) TakeGate(gate.get());
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return false; // no lock on this file system: try another
        otherRunning_ = true;
        description_ = DescribePids(LockHolders(lock.get()));
    }
    if (!create) return true; // only looking: closing the file lets go of what was taken
    // Every running instance holds the lock shared; nobody else can be testing
    // while the gate is ours, so the change from exclusive to shared cannot be
    // seen half-done.
    if (flock(lock.get(), LOCK_SH | LOCK_NB) != 0 && !otherRunning_) return false;
    fd_ = std::move(lock);
    return true; // closing the gate releases it
}

InstanceLock::InstanceLock(const std::string& module, const std::string& desktop,
                           const std::string& kind, bool lookOnly) {
    std::string base = SafeFileName(module) + "@" + SafeFileName(desktop);
    if (!kind.empty()) base += "." + SafeFileName(kind);
    std::vector<std::string> folders = LockFolders();
    for (const std::string& path : folders) {
        // The chosen folder of a test, and the private one in the temporary folder, are
        // made when missing; another user's folder of that name stays theirs.
        if (!lookOnly && (path == folders.back() || path == Environment("ZANDORINE_LOCK_DIR")))
            mkdir(path.c_str(), 0700);
        FileDescriptor folder = OpenPrivateFolder(path);
        if (folder.valid() && TakeFileLock(folder.get(), base, !lookOnly)) return;
    }
    if (lookOnly) return; // no lock file anywhere: nothing runs
    // No lock file anywhere: the display's own lock, else refusal.
    if (backend::installed())
        claim_ = backend::current().claimInstance(kind.empty() ? module : module + "." + kind);
    if (claim_) {
        otherRunning_ = !claim_->held;
        if (otherRunning_ && claim_->ownerPid > 0)
            description_ = "pid " + std::to_string(claim_->ownerPid);
        return;
    }
    otherRunning_ = true;
    refused_ = true;
    description_ = "no lock folder can be used, and the display offers no lock of its own";
}

void InstanceLock::KeepAcrossExec() {
    if (fd_.valid()) fcntl(fd_.get(), F_SETFD, 0);
}

} // namespace kernel
