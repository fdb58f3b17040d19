/*
 * Gives a settings write a locked file to fill under a temporary name, and clears away those that
 * dead writers left. CreateTemporary returns the open descriptor, which carries the lock; the file
 * then leaves its name through a rename or DiscardTemporary. RemoveStaleTemporaries takes a lock
 * it can get as proof that the writer is gone, so a writer must keep its descriptor open until its
 * file is renamed. Names are resolved from an open folder descriptor, so renaming the folder
 * meanwhile does not redirect them.
 */
#include "kernel/settings_temporary.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace kernel {
namespace {

constexpr std::string_view kMarker = ".zandorine-";
constexpr size_t kSuffixLength = 6;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsSuffixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string RandomSuffix() {
    unsigned char random[kSuffixLength];
    // With GRND_NONBLOCK the call fails at once when the entropy pool is not ready, where it would
    // otherwise wait.
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // No entropy yet (early boot): a clock-and-process mix still differs between
        // writers, and O_EXCL settles the rest.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 20) ^
                            static_cast<unsigned long>(now.tv_sec);
        for (unsigned char& byte : random) {
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
            // The low bits of such a generator repeat after short cycles, so the byte is taken
            // from higher ones.
            byte = static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string suffix;
    // The modulus is 62, as the terminator is left out: a byte of 200 gives index 14, the letter
    // O.
    for (unsigned char byte : random)
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return suffix;
}

} // namespace

bool IsTemporaryName(std::string_view name) {
    // The shortest match has 19 characters: the dot, one character of the name, 11 of the marker
    // and 6 of the suffix. The check also keeps the substr positions below from wrapping, and
    // .zandorine.lock, with 15, fails it.
    if (name.size() < 1 + 1 + kMarker.size() + kSuffixLength || name.front() != '.') return false;
    std::string_view suffix = name.substr(name.size() - kSuffixLength);
    for (char c : suffix)
        if (!IsSuffixCharacter(c)) return false;
    return name.substr(name.size() - kSuffixLength - kMarker.size(), kMarker.size()) == kMarker;
}

bool CreateTemporary(int folder, const std::string& name, TemporaryFile& out) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = "." + name + std::string(kMarker) + RandomSuffix();
        int fd = openat(folder, candidate.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a name already taken is worth another suffix; any other error would come back
            // on the next attempt.
            if (errno == EEXIST) continue;
            return false;
        }
        out.fd = FileDescriptor(fd);
        out.name = candidate;
        // Nobody else can hold a file this new; the lock marks it live for cleaners.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // The cleanup makes system calls that may change errno, and the caller needs the one
            // from flock.
            int error = errno;
            DiscardTemporary(folder, out);
            errno = error;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

void DiscardTemporary(int folder, TemporaryFile& temporary) {
    // The name goes before the descriptor closes, so the file is never visible unlocked. An empty
    // name means there is nothing to unlink.
    if (!temporary.name.empty()) unlinkat(folder, temporary.name.c_str(), 0);
    temporary.fd.Close();
    temporary.name.clear();
}

void RemoveStaleTemporaries(int folder) {
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open.
    int listing = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    // A duplicate shares its read position with the original, so an earlier listing could have
    // left it at the end.
    rewinddir(dir);
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(dir))
        if (IsTemporaryName(entry->d_name)) candidates.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : candidates) {
        FileDescriptor file(
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        // The lock is held from before unlinking until after; a writer that was still
        // alive would hold it, and one that renamed its file meanwhile left no such name.
        if (flock(file.get(), LOCK_EX | LOCK_NB) == 0) unlinkat(folder, name.c_str(), 0);
    }
}

int CreateByRename(int folder, const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    long result = syscall(SYS_renameat2, folder, from.c_str(), folder, to.c_str(), 1L << 0);
    // These two errors mean that the rename mode is not supported. Any other, such as EEXIST, is
    // the answer itself.
    if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return static_cast<int>(result);
#endif
    // A file system without the no-replace rename: link, then drop the old name.
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return -1;
    // The new name is already in place, so the result does not depend on this call.
    unlinkat(folder, from.c_str(), 0);
    return 0;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part: after 4 of 10 bytes, the next call starts at offset 4 with 6
        // left.
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace kernel
