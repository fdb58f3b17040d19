#include "kernel/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {
namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (it can report a
    // delayed write error).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Records why the operation on `path` failed, from an error number; always false.
bool Fail(FileFailure& failure, const std::string& path, int error) {
    failure.path = path;
    failure.reason = std::strerror(error);
    return false;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ReadStatus ReadSettingsFile(const std::string& path, std::string& bytes, FileFailure& failure) {
    bytes.clear();
    // Non-blocking, so that a FIFO in the file's place cannot stall the reader; it is
    // then refused as no regular file.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        Fail(failure, path, errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        Fail(failure, path, errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = {path, "not a regular file"};
        return ReadStatus::Failed;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(failure, path, errno);
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (got == 0) return ReadStatus::Read;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

bool OpenToOthers(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0;
}

bool ReplaceSettingsFile(const std::string& path, const std::string& bytes, FileFailure& failure,
                         bool ownerOnly) {
    std::string target = path;
    struct stat info {};
    bool exists = false;
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            char resolved[PATH_MAX];
            if (!realpath(path.c_str(), resolved)) return Fail(failure, path, errno);
            target = resolved;
            if (stat(target.c_str(), &info) != 0) return Fail(failure, target, errno);
        }
        if (!S_ISREG(info.st_mode)) {
            failure = {target, "not a regular file"};
            return false;
        }
        exists = true;
        if ((info.st_mode & 0222) == 0) return Fail(failure, target, EACCES);
        if (access(target.c_str(), W_OK) != 0) return Fail(failure, target, errno);
    } else if (errno != ENOENT) {
        return Fail(failure, path, errno);
    }

    std::string directory = DirectoryOf(target);
    std::string base = target.substr(target.rfind('/') + 1);
    std::string temporary = directory + "/." + base + ".XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return Fail(failure, target, errno);

    mode_t mode = exists ? (info.st_mode & 07777) : 0600;
    if (ownerOnly && (mode & 077) != 0) mode = 0600;
    int error = 0;
    auto step = [&error](bool done) {
        if (!done && error == 0) error = errno;
        return done;
    };
    bool written = step(WriteAll(file.get(), bytes)) && step(fsync(file.get()) == 0) &&
                   step(fchmod(file.get(), mode) == 0);
    if (written && exists && geteuid() == 0 && (info.st_uid != 0 || info.st_gid != 0))
        written = step(fchown(file.get(), info.st_uid, info.st_gid) == 0);
    written = step(file.Close()) && written;
    if (!written || !step(rename(temporary.c_str(), target.c_str()) == 0)) {
        unlink(temporary.c_str());
        return Fail(failure, target, error ? error : EIO);
    }
    // Make the rename itself durable; a failure here no longer loses data.
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) fsync(folder.get());
    return true;
}

} // namespace kernel
