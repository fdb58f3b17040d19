/*
 * Finds the file that a settings name leads to, and stops with a reason at the first folder, link
 * or file that fails the ownership or permission checks. OpenTrustedFolder opens and checks the
 * starting folder; LocateSettingsFile takes it over and moves from link to link until it meets a
 * file or a missing name. Each step works from the descriptor of a folder that was already
 * checked, so renaming a path in between does not change which folder is used.
 */
#include "kernel/settings_trust.h"

#include "kernel/settings_directory.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kernel {
namespace {

// Eight links are followed and a ninth gives ELOOP, which also ends links that point at each
// other.
constexpr int kMaxLinks = 8;

// For a rule of this code that was not met: unlike Fail, it passes on no system error number.
bool Refuse(FileFailure& failure, const std::string& path, const std::string& reason) {
    failure = {path, reason};
    return false;
}

bool Fail(FileFailure& failure, const std::string& path, int error) {
    failure = {path, std::strerror(error), error};
    return false;
}

// The folder's real path, as the system knows it, for messages.
std::string PathOf(int fd, const std::string& fallback) {
    char buffer[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    // Without a readable /proc the caller's own text is used, so the lookup does not fail for the
    // sake of a message.
    if (length <= 0) return fallback;
    return std::string(buffer, static_cast<size_t>(length));
}

// Why another user could have put this here, or nothing.
const char* Untrusted(const struct stat& info) {
    if (info.st_uid != geteuid()) return "owned by another user";
    // The sticky bit makes no difference: 01777 has this bit just as 0666 does.
    if (info.st_mode & S_IWOTH) return "writable by other users";
    return nullptr;
}

bool CheckFolder(int fd, const std::string& file, FileFailure& failure) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return Fail(failure, file, errno);
    if (const char* reason = Untrusted(info))
        return Refuse(failure, file, std::string("its folder is ") + reason);
    return true;
}

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    // The root folder would otherwise give "//name".
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

bool OpenTrustedFolder(const std::string& path, std::string& name, TrustedFolder& out,
                       FileFailure& failure) {
    out.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!out.fd.valid()) return Fail(failure, JoinPath(path, name), errno);
    out.path = path;
    // The name is replaced before the check, so that a refusal already gives the spelling on disk.
    name = MatchEntry(out.fd.get(), name);
    return CheckFolder(out.fd.get(), JoinPath(path, name), failure);
}

bool LocateSettingsFile(TrustedFolder folder, const std::string& name, LocatedFile& out,
                        FileFailure& failure) {
    std::string entry = name;
    for (int links = 0;; ++links) {
        std::string path = JoinPath(folder.path, entry);
        int fd = openat(folder.fd.get(), entry.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        // A missing file counts as found. After a link, `out` then names the missing target, so
        // that a writer can create that and leave the link alone.
        if (fd >= 0 || errno == ENOENT) {
            out.folder = std::move(folder);
            out.name = entry;
            out.path = path;
            out.file = FileDescriptor(fd);
            if (fd < 0) return true;
            // The checks use the open descriptor, so they describe the very file that will be
            // read, even if its name is given to another one now.
            if (fstat(fd, &out.info) != 0) return Fail(failure, path, errno);
            if (!S_ISREG(out.info.st_mode)) return Refuse(failure, path, "not a regular file");
            if (const char* reason = Untrusted(out.info)) return Refuse(failure, path, reason);
            return true;
        }
        if (errno != ELOOP) return Fail(failure, path, errno);

        // O_NOFOLLOW met a symbolic link (or the system's own loop limit).
        struct stat link {};
        if (fstatat(folder.fd.get(), entry.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
            return Fail(failure, path, errno);
        // ELOOP did not come from a link at this name, or the entry has changed since, so there is
        // nothing to follow.
        if (!S_ISLNK(link.st_mode)) return Fail(failure, path, ELOOP);
        if (link.st_uid != geteuid())
            return Refuse(failure, path, "a symbolic link owned by another user");
        if (links == kMaxLinks) return Fail(failure, path, ELOOP);
        char target[PATH_MAX];
        ssize_t length = readlinkat(folder.fd.get(), entry.c_str(), target, sizeof target - 1);
        if (length <= 0) return Fail(failure, path, length < 0 ? errno : ENOENT);
        std::string text(target, static_cast<size_t>(length));

        // The target's folder, relative to the link's own folder unless absolute.
        size_t slash = text.rfind('/');
        // "../dotfiles/a.ini" splits into "../dotfiles/" and "a.ini", and a bare "real.ini" is
        // looked up in ".". Keeping the slash makes "/a.ini" give "/" and not an empty folder.
        std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
        std::string where = slash == std::string::npos ? "." : text.substr(0, slash + 1);
        // A target that ends in a slash or a dot name denotes a folder, which cannot be a settings
        // file.
        if (base.empty() || base == "." || base == "..") return Fail(failure, path, EISDIR);
        FileDescriptor next(
            openat(folder.fd.get(), where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid()) return Fail(failure, path, errno);
        std::string nextPath = PathOf(next.get(), where);
        if (!CheckFolder(next.get(), JoinPath(nextPath, base), failure)) return false;
        // The old folder is let go only now, because a relative target had to be opened from it.
        folder.fd = std::move(next);
        folder.path = nextPath;
        entry = base;
    }
}

} // namespace kernel
