#include "backend/guard_link.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backend {
namespace {

// A guard that does not answer within this time is not waited for: the saver then takes
// the grabs as soon as they are free, as it would from any other client.
constexpr int kReleaseWaitMs = 2000;

int linkFd = -1;
unsigned long guardGrabWindow = 0;
bool screenTaken = false;

bool Send(char message) {
    for (;;) {
        const ssize_t sent = send(linkFd, &message, 1, MSG_NOSIGNAL);
        if (sent == 1) return true;
        if (sent < 0 && errno == EINTR) continue;
        return false;
    }
}

} // namespace

void AdoptGuardLink(int fd, unsigned long grabWindow) {
    if (fd < 0) return;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    linkFd = fd;
    guardGrabWindow = grabWindow;
}

unsigned long GuardGrabWindow() {
    return guardGrabWindow;
}

bool GuardLinked() {
    return linkFd >= 0;
}

bool GuardHandedOver() {
    return screenTaken;
}

void TakeScreenFromGuard() {
    if (linkFd < 0 || screenTaken) return;
    screenTaken = true;
    if (!Send('M')) return;
    pollfd wait{linkFd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&wait, 1, kReleaseWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char answer = 0;
        const ssize_t got = recv(linkFd, &answer, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || answer == 'R') return;
    }
}

void ReportShownToGuard() {
    if (linkFd >= 0) Send('S');
}

void ReportUnlockToGuard() {
    if (linkFd >= 0) Send('U');
}

void ReportFailureToGuard(int failures, unsigned waitMs) {
    if (linkFd < 0 || failures < 0) return;
    char message[1 + 2 * sizeof(uint32_t)] = {'F'};
    const uint32_t numbers[2] = {static_cast<uint32_t>(failures), waitMs};
    std::memcpy(message + 1, numbers, sizeof numbers);
    // One message in one write: the guard reads it whole or waits for the rest.
    for (;;) {
        const ssize_t sent = send(linkFd, message, sizeof message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return;
    }
}

} // namespace backend
