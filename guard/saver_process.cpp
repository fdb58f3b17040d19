#include "guard/saver_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace guard {
namespace {

constexpr int kSnapshotFd = 3;
constexpr int kLinkFd = 4;

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// In the new process, before exec: only async-signal-safe calls.
[[noreturn]] void BecomeSaver(int program, int snapshot, int link, const char* argv0,
                              const char* word) {
    // Moved out of the way first, so that placing one cannot close the other.
    const int snapshotHigh = fcntl(snapshot, F_DUPFD, 10);
    const int linkHigh = fcntl(link, F_DUPFD, 10);
    if (snapshotHigh < 0 || linkHigh < 0) _exit(127);
    if (dup2(snapshotHigh, kSnapshotFd) < 0 || dup2(linkHigh, kLinkFd) < 0) _exit(127);
    close(snapshotHigh);
    close(linkHigh);
    // The guard ignores nearly every signal; the saver starts with none ignored.
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(argv0), const_cast<char*>(word), nullptr};
    fexecve(program, argv, environ);
    _exit(127);
}

} // namespace

SaverProcess StartSaver(int program, const std::string& argv0, const std::string& word,
                        const std::string& snapshot) {
    SaverProcess saver;
    int pipe[2];
    int link[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return saver;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0) {
        close(pipe[0]);
        close(pipe[1]);
        return saver;
    }
    // Each message the guard reads comes with its sender's process, told by the kernel: a
    // process that got hold of the saver's end (it can in the moment after the saver's
    // exec) cannot speak for the saver.
    const int on = 1;
    const bool told = setsockopt(link[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
    // A snapshot is far smaller than a pipe holds: written whole before the saver runs.
    const bool written = told && WriteAll(pipe[1], snapshot);
    close(pipe[1]);
    const pid_t pid = written ? fork() : -1;
    if (pid == 0) BecomeSaver(program, pipe[0], link[1], argv0.c_str(), word.c_str());
    close(pipe[0]);
    close(link[1]);
    if (pid < 0) {
        close(link[0]);
        return saver;
    }
    saver.pid = pid;
    saver.link = link[0];
    return saver;
}

} // namespace guard
