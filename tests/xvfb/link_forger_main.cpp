// Another process that takes the saver's end of its link to the guard (descriptor 4) and
// writes an unlock report into it, as the saver writes one after the right password, for
// the guard's tests. Root may take another process's descriptor at any time; a process of
// the same user only while the other may be traced (the moment after its start).
//
//   link_forger PID      "sent", or "refused: WHY"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: link_forger PID\n");
        return 2;
    }
    const int process = static_cast<int>(syscall(SYS_pidfd_open, std::atoi(argv[1]), 0));
    const int link = process < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_getfd, process, 4, 0));
    if (link < 0) {
        std::printf("refused: %s\n", std::strerror(errno));
        return 1;
    }
    const char unlocked = 'U';
    if (send(link, &unlocked, 1, MSG_NOSIGNAL) != 1) {
        std::printf("refused: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("sent\n");
    return 0;
}
