// zandrin-guard (X11) and zandrin-wlguard (Wayland): the small process that keeps a
// protected saver's screen locked for as long as the lock lasts, whatever happens to the
// saver. Both programs are this file, each built with the screen cover of its display
// system.
//
//   zandrin-guard COVER FD SAVER ARGV0 WORD      (the lock's settings to read on FD)
//
// `zandrin /s` with protection on becomes this program (by exec, so the locker that
// started it waits on the guard). It covers the screen and takes both grabs at once,
// starts SAVER (ARGV0 WORD) and hands the screen over when the saver's window is up, then
// sleeps until the saver ends. A saver that ends without reporting a successful password
// check (a crash, a signal, an X error, an exit) finds the screen covered and grabbed
// again at once, and is started again, told the lock's wrong passwords so far and the
// wait still due (in $ZANDORINE_GUARD_LINK), so that ending a saver after a wrong guess
// skips no delay. Only that report ends the guard, with 0. COVER is
// "black", or "clear" for a first cover without a background, which keeps the desktop's
// picture for a saver that draws over it.
#include "guard/restart_backoff.h"
#include "guard/saver_process.h"
#if ZANDORINE_WAYLAND_GUARD
#include "guard/wayland_cover.h"
using Cover = guard::WaylandCover;
#else
#include "guard/screen_cover.h"
using Cover = guard::ScreenCover;
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The grabs of a saver that just ended are let go by the server a moment later.
constexpr int kGrabAfterEndMs = 500;
// A saver whose window is not up after this long is stuck: it is ended and started again.
constexpr long kComeUpMs = 20000;
// After the right password, how long the saver may take to close before it is ended.
constexpr long kCloseMs = 5000;
// Savers are not started more often than this, whatever ends them.
constexpr long kLeastGapMs = 50;
// While covered, how often grabs that another client took are tried again.
constexpr long kGrabRetryMs = 100;
// While covered, how often what no event tells of (grabs the server ended) is made sure of.
constexpr long kReassertMs = 1000;
// A wrong password's check on the link: 'F' and two 32-bit numbers.
constexpr size_t kFailureMessageBytes = 1 + 2 * sizeof(uint32_t);

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "zandorine: %s\n", what);
    _exit(1);
}

std::string ReadSnapshot(int fd) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    volatile char* scratch = chunk;
    for (size_t i = 0; i < sizeof chunk; ++i)
        scratch[i] = 0;
    return bytes;
}

// No descriptor the guard was given (the instance locks, say) goes on to a saver.
void CloseOnExecAbove(int fd) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, fd, ~0U, 4 /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
    for (int i = fd; i < 1024; ++i)
        fcntl(i, F_SETFD, FD_CLOEXEC);
}

class Guard {
  public:
    Guard(int program, std::string argv0, std::string word, std::string snapshot)
        : program_(program), argv0_(std::move(argv0)), word_(std::move(word)),
          snapshot_(std::move(snapshot)) {}
    ~Guard() {
        volatile char* bytes = snapshot_.data();
        for (size_t i = 0; i < snapshot_.size(); ++i)
            bytes[i] = 0;
    }

    int Run(bool black, int signals);

  private:
    void Start();
    void SaverEnded();
    void ReadLink();
    bool Reap(bool wait);

    void TakeMessage(const char* message, size_t length);

    Cover cover_;
    guard::RestartBackoff backoff_;
    guard::SaverProcess saver_;
    int program_;
    std::string argv0_, word_, snapshot_;
    bool cameUp_ = false;
    bool unlocked_ = false;
    long startedMs_ = 0;
    long restartAtMs_ = -1; // when the next saver starts; -1: none due
    long unlockedMs_ = 0;
    long nextGrabMs_ = 0;
    long nextReassertMs_ = 0;
    // What the link has sent of a message that has not come whole yet.
    std::string partial_;
    // The lock's wrong passwords so far, and when the wait of the last one ends: each
    // saver started again goes on from there, so ending the saver skips no wait.
    long failures_ = 0;
    long failureWaitEndMs_ = 0;
};

void Guard::Start() {
    restartAtMs_ = -1;
    cameUp_ = false;
    startedMs_ = NowMs();
    const long waitLeft = std::max(0L, failureWaitEndMs_ - startedMs_);
    // The cover that holds the grabs goes with them: the saver takes them over by hiding
    // it while the server runs its requests alone.
    const std::string link = "3,4," + std::to_string(failures_) + "," + std::to_string(waitLeft) +
                             "," + std::to_string(cover_.GrabWindow());
    setenv("ZANDORINE_GUARD_LINK", link.c_str(), 1);
    saver_ = guard::StartSaver(program_, argv0_, word_, snapshot_);
    if (saver_.pid < 0) {
        std::fprintf(stderr, "zandorine: the saver cannot be started: %s\n", strerror(errno));
        restartAtMs_ = NowMs() + backoff_.NextWaitMs(false);
    }
}

// Reaps a saver that ended; true instead when it has stopped (SIGSTOP, or a terminal's
// stop signals), which a look that does not wait tells as well.
bool Guard::Reap(bool wait) {
    if (saver_.pid < 0) return false;
    int status = 0;
    if (waitpid(saver_.pid, &status, wait ? 0 : WNOHANG | WUNTRACED) != saver_.pid) return false;
    if (WIFSTOPPED(status)) return true;
    saver_.pid = -1;
    return false;
}

// The screen first, then the rest.
void Guard::SaverEnded() {
    cover_.Cover(true, kGrabAfterEndMs);
    if (saver_.link >= 0) close(saver_.link);
    saver_.link = -1;
    partial_.clear();
    Reap(false);
    if (saver_.pid >= 0) { // it let go of its link but lives on: it is no saver any more
        kill(saver_.pid, SIGKILL);
        Reap(true);
    }
    const long wait = backoff_.NextWaitMs(cameUp_);
    restartAtMs_ = std::max(NowMs() + wait, startedMs_ + kLeastGapMs);
}

void Guard::ReadLink() {
    char messages[16];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec bytes{messages, sizeof messages};
    msghdr message{};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(saver_.link, &message, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        if (unlocked_) {
            close(saver_.link);
            saver_.link = -1;
        } else {
            SaverEnded();
        }
        return;
    }
    // Only the saver speaks for itself: what another process writes into the saver's end
    // (an unlock report above all) is dropped. The kernel never joins the bytes of two
    // senders in one read.
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    ucred sender{};
    if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS)
        std::memcpy(&sender, CMSG_DATA(header), sizeof sender);
    if (sender.pid != saver_.pid) return;
    partial_.append(messages, static_cast<size_t>(got));
    size_t used = 0;
    while (used < partial_.size()) {
        // A wrong password's check: 'F' and two 32-bit numbers, which may come in parts.
        const size_t length = partial_[used] == 'F' ? kFailureMessageBytes : 1;
        if (partial_.size() - used < length) break;
        TakeMessage(partial_.data() + used, length);
        used += length;
    }
    partial_.erase(0, used);
}

void Guard::TakeMessage(const char* message, size_t length) {
    if (message[0] == 'M' && !cameUp_) {
        // The saver is already trying the grabs: the sooner it hears, the shorter the
        // moment in which nobody holds them. Its window is above the cover by now.
        cameUp_ = true;
        cover_.LetGoOfGrabs();
        const char released = 'R';
        send(saver_.link, &released, 1, MSG_NOSIGNAL);
        if (!Cover::kCoversUntilShown) cover_.Release();
    } else if (message[0] == 'S' && Cover::kCoversUntilShown && cameUp_) {
        cover_.Release();
    } else if (message[0] == 'U' && !unlocked_) {
        unlocked_ = true;
        unlockedMs_ = NowMs();
    } else if (message[0] == 'F' && length == kFailureMessageBytes) {
        uint32_t numbers[2];
        std::memcpy(numbers, message + 1, sizeof numbers);
        // Only ever more: a saver cannot lower what an earlier one reached. (Bounded, so
        // that no number from the link overflows.)
        failures_ = std::max(failures_, static_cast<long>(std::min<uint32_t>(numbers[0], 1000000)));
        failureWaitEndMs_ =
            std::max(failureWaitEndMs_,
                     NowMs() + static_cast<long>(std::min<uint32_t>(numbers[1], 3600000)));
    }
}

int Guard::Run(bool black, int signals) {
    std::string why;
    if (!cover_.Open(why)) Fail(why.c_str());
    cover_.Cover(black, kGrabAfterEndMs);
    Start();
    for (;;) {
        if (unlocked_ && saver_.pid < 0) return 0;
        const long now = NowMs();
        if (restartAtMs_ >= 0 && now >= restartAtMs_) {
            Start();
            continue;
        }
        if (!unlocked_ && saver_.pid >= 0 && !cameUp_ && now - startedMs_ > kComeUpMs)
            kill(saver_.pid, SIGKILL); // its link closes: handled as any other end
        if (unlocked_ && saver_.pid >= 0 && now - unlockedMs_ > kCloseMs) kill(saver_.pid, SIGKILL);

        long timeout = -1;
        auto until = [&](long at) {
            const long left = std::max(0L, at - now);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        };
        if (restartAtMs_ >= 0) until(restartAtMs_);
        if (saver_.pid >= 0 && !cameUp_) until(startedMs_ + kComeUpMs + 1);
        if (unlocked_ && saver_.pid >= 0) until(unlockedMs_ + kCloseMs + 1);
        if (cover_.Covered() && !cover_.GrabsHeld()) until(nextGrabMs_);
        if (cover_.Covered()) until(nextReassertMs_);

        pollfd fds[3] = {{signals, POLLIN, 0}, {saver_.link, POLLIN, 0}, {cover_.Fd(), POLLIN, 0}};
        const int ready = poll(fds, 3, static_cast<int>(timeout));
        if (ready < 0 && errno != EINTR) Fail("cannot wait for the saver");
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            while (read(signals, &info, sizeof info) == sizeof info) {
            }
            // A saver that ended with its link still open somewhere: ended all the same.
            const pid_t before = saver_.pid;
            if (Reap(false)) {
                // Stopped, it still holds the screen but defends nothing: another client
                // could take its window and its grabs away. Covered first, then ended.
                if (!unlocked_) cover_.Cover(true, 0);
                kill(saver_.pid, SIGKILL);
            } else if (before >= 0 && saver_.pid < 0 && !unlocked_ && saver_.link >= 0) {
                SaverEnded();
            }
        }
        if (saver_.link >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadLink();
        if (cover_.Covered() || (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
            cover_.HandleEvents();
        if (cover_.Covered()) {
            if (!cover_.GrabsHeld() && NowMs() >= nextGrabMs_) {
                cover_.TryGrabs();
                nextGrabMs_ = NowMs() + kGrabRetryMs;
            }
            if (NowMs() >= nextReassertMs_) {
                if (nextReassertMs_ > 0) cover_.Reassert();
                nextReassertMs_ = NowMs() + kReassertMs;
            }
        } else {
            nextReassertMs_ = 0;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: zandrin-guard black|clear FD SAVER ARGV0 WORD\n");
        return 2;
    }
    // The guard holds the lock's password (scrambled): no core dump, no debugger.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // While the screen is locked no signal that can be ignored ends or stops the guard
    // (SIGTERM, SIGUSR1, SIGQUIT, SIGTSTP, the real-time ones...): only the right password
    // does. A fault of the guard's own still ends it, as the kernel delivers a fault's signal
    // whatever it is set to.
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP && signal != SIGCHLD)
            std::signal(signal, SIG_IGN); // glibc's own signals refuse, which is fine
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child, nullptr);
    const int signals = signalfd(-1, &child, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) Fail("cannot watch the saver");

    std::string snapshot = ReadSnapshot(std::atoi(argv[2]));
    mlock(snapshot.data(), snapshot.size());
    CloseOnExecAbove(3);
    // Kept well above the descriptors that each saver is given.
    const int opened = open(argv[3], O_RDONLY | O_CLOEXEC);
    const int program = opened < 0 ? -1 : fcntl(opened, F_DUPFD_CLOEXEC, 100);
    if (program < 0) Fail("cannot open the saver program");
    close(opened);
    Guard guard(program, argv[4], argv[5], std::move(snapshot));
    return guard.Run(std::strcmp(argv[1], "clear") != 0, signals);
}
