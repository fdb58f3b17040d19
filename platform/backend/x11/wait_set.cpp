/*
 * Pairs each descriptor with its handler by index across two vectors, and turns one poll() into
 * calls of the handlers whose descriptors reported something.
 */
#include "backend/x11/wait_set.h"

#include <cerrno>

namespace backend::sdl {

void WaitSet::add(int fd, std::function<void()> readable) {
    if (fd < 0) return;
    // Adding a descriptor again replaces its handler, so it is never polled twice.
    remove(fd);
    fds_.push_back(pollfd{fd, POLLIN, 0});
    handlers_.push_back(std::move(readable));
}

void WaitSet::remove(int fd) {
    for (size_t i = 0; i < fds_.size(); ++i)
        if (fds_[i].fd == fd) {
            fds_.erase(fds_.begin() + static_cast<long>(i));
            handlers_.erase(handlers_.begin() + static_cast<long>(i));
            return;
        }
}

bool WaitSet::wait(int timeoutMs) {
    if (fds_.empty()) return false;
    const int ready = poll(fds_.data(), fds_.size(), timeoutMs);
    if (ready < 0 && errno == EINTR) {
        for (auto& handler : handlers_)
            handler();
        return true;
    }
    // A timeout (0) and any other poll error (-1) both answer false.
    if (ready <= 0) return false;
    // A handler may add or remove sources; run those that were ready at the poll.
    std::vector<std::function<void()>> run;
    // POLLHUP and POLLERR arrive unrequested and count too.
    for (size_t i = 0; i < fds_.size(); ++i)
        if (fds_[i].revents) run.push_back(handlers_[i]);
    for (auto& handler : run)
        handler();
    return true;
}

} // namespace backend::sdl
