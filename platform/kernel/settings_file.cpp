#include "kernel/settings_file.h"

#include "kernel/settings_directory.h"
#include "kernel/settings_temporary.h"
#include "kernel/settings_trust.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kernel {
namespace {

constexpr const char* kLockName = ".zandorine.lock";
// How long a writer waits for another one before it gives up, in milliseconds. A write
// takes milliseconds; a lock held longer belongs to a writer that was stopped.
constexpr int kLockWaitMs = 10000;
// How often a write starts again because another program changed the file meanwhile.
constexpr int kMaxAttempts = 100;

bool Fail(FileFailure& failure, const std::string& path, int error) {
    failure = {path, std::strerror(error), error};
    return false;
}

bool ReadAll(int fd, const std::string& path, std::string& bytes, FileFailure& failure) {
    bytes.clear();
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return Fail(failure, path, errno);
        }
        if (got == 0) return true;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

void Pause(int milliseconds) {
    timespec pause{0, milliseconds * 1000L * 1000L};
    nanosleep(&pause, nullptr);
}

// Takes the folder's write lock, waiting a bounded time for another writer.
bool TakeWriteLock(int folder, const std::string& path, FileDescriptor& lock,
                   FileFailure& failure) {
    lock = FileDescriptor(
        openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // A lock file that is already there can be locked read-only, so that a folder where
    // nothing can be created still reports why the file itself cannot be written.
    if (!lock.valid()) {
        int error = errno;
        lock = FileDescriptor(openat(folder, kLockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!lock.valid()) return Fail(failure, path, error);
    }
    struct stat info {};
    if (fstat(lock.get(), &info) != 0) return Fail(failure, path, errno);
    if (!S_ISREG(info.st_mode)) {
        failure = {path, std::string("its lock file ") + kLockName + " is not a regular file"};
        return false;
    }
    for (int waited = 0, step = 1;; waited += step, step = step < 20 ? step * 2 : 20) {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return Fail(failure, path, errno);
        if (waited >= kLockWaitMs) {
            failure = {path, "another program has held it locked for too long"};
            return false;
        }
        Pause(step);
    }
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file was changed, replaced, created or removed since it was read, by a
// program that does not take the lock.
bool ChangedSinceRead(const LocatedFile& file) {
    struct stat now {};
    if (fstatat(file.folder.fd.get(), file.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return file.file.valid() || errno != ENOENT;
    if (!file.file.valid()) return true;
    if (now.st_dev != file.info.st_dev || now.st_ino != file.info.st_ino) return true;
    if (fstat(file.file.get(), &now) != 0) return true;
    return now.st_size != file.info.st_size || !SameTime(now.st_mtim, file.info.st_mtim) ||
           !SameTime(now.st_ctim, file.info.st_ctim);
}

enum class Outcome { Replaced, Failed, Retry };

Outcome Replace(const LocatedFile& file, const std::string& bytes, bool ownerOnly,
                FileFailure& failure) {
    bool exists = file.file.valid();
    int folder = file.folder.fd.get();
    if (exists && !(file.info.st_mode & S_IWUSR)) {
        Fail(failure, file.path, EACCES);
        return Outcome::Failed;
    }
    RemoveStaleTemporaries(folder);
    TemporaryFile temporary;
    if (!CreateTemporary(folder, file.name, temporary)) {
        Fail(failure, file.path, errno);
        return Outcome::Failed;
    }

    mode_t mode = exists ? (file.info.st_mode & 07777) : 0600;
    if (ownerOnly && (mode & 077) != 0) mode = 0600;
    int fd = temporary.fd.get();
    bool written = WriteAll(fd, bytes);
    // A change seen now spares the flush to disk.
    if (written && ChangedSinceRead(file)) {
        DiscardTemporary(folder, temporary);
        return Outcome::Retry;
    }
    written = written && fsync(fd) == 0 && fchmod(fd, mode) == 0;
    int error = errno;
    if (written && exists) {
        // The group stays; a writer that may not give it (not one of its members) gives
        // its own, as a new file would have.
        struct stat made {};
        if (fstat(fd, &made) == 0 && made.st_gid != file.info.st_gid)
            (void)!fchown(fd, static_cast<uid_t>(-1), file.info.st_gid);
    }
    if (!written) {
        DiscardTemporary(folder, temporary);
        Fail(failure, file.path, error ? error : EIO);
        return Outcome::Failed;
    }
    if (ChangedSinceRead(file)) {
        DiscardTemporary(folder, temporary);
        return Outcome::Retry;
    }
    int renamed = exists ? renameat(folder, temporary.name.c_str(), folder, file.name.c_str())
                         : CreateByRename(folder, temporary.name, file.name);
    if (renamed != 0) {
        error = errno;
        DiscardTemporary(folder, temporary);
        if (error == EEXIST) return Outcome::Retry; // another program made the file meanwhile
        Fail(failure, file.path, error);
        return Outcome::Failed;
    }
    // Make the rename itself durable; a failure here no longer loses data.
    fsync(folder);
    return Outcome::Replaced;
}

} // namespace

ReadStatus ReadSettingsFile(const std::string& folder, const std::string& name, std::string& bytes,
                            FileFailure& failure) {
    bytes.clear();
    TrustedFolder start;
    std::string entry = name;
    if (!OpenTrustedFolder(folder, entry, start, failure))
        return failure.error == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    LocatedFile file;
    if (!LocateSettingsFile(std::move(start), entry, file, failure)) return ReadStatus::Failed;
    if (!file.file.valid()) return ReadStatus::Missing;
    return ReadAll(file.file.get(), file.path, bytes, failure) ? ReadStatus::Read
                                                               : ReadStatus::Failed;
}

bool EditSettingsFile(const std::string& folder, const std::string& name, const SettingsEdit& edit,
                      bool ownerOnly, FileFailure& failure) {
    TrustedFolder named;
    std::string entry = name;
    if (!OpenTrustedFolder(folder, entry, named, failure)) return false;
    FileDescriptor lock;
    if (!TakeWriteLock(named.fd.get(), JoinPath(folder, entry), lock, failure)) return false;
    // Again under the lock, so that two writers of a new file under two spellings make one.
    entry = MatchEntry(named.fd.get(), name);
    for (int attempt = 1;; ++attempt) {
        TrustedFolder start{FileDescriptor(fcntl(named.fd.get(), F_DUPFD_CLOEXEC, 0)), named.path};
        if (!start.fd.valid()) return Fail(failure, JoinPath(folder, entry), errno);
        LocatedFile file;
        if (!LocateSettingsFile(std::move(start), entry, file, failure)) return false;
        std::string bytes;
        if (file.file.valid() && !ReadAll(file.file.get(), file.path, bytes, failure)) return false;
        bool changed = edit(bytes, file.file.valid());
        bool tighten = ownerOnly && file.file.valid() && (file.info.st_mode & 077) != 0;
        if (!changed && !tighten) return true;
        switch (Replace(file, bytes, ownerOnly, failure)) {
        case Outcome::Replaced:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::Retry:
            if (attempt == kMaxAttempts) {
                failure = {file.path, "another program kept changing it"};
                return false;
            }
            break;
        }
    }
}

} // namespace kernel
