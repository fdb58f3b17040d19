#include "backend/x11/x11_display_diagnosis.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace backend::sdl {
namespace {

// Connects to a local stream socket, in the abstract namespace when `abstract`; 0 when a
// server listens there, else errno.
int ConnectLocal(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (path.size() + offset >= sizeof address.sun_path) return ENAMETOOLONG;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    // Not blocking: a server too busy to take the connection now (EAGAIN) is there all
    // the same.
    int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    if (error == EAGAIN || error == EINPROGRESS) error = 0;
    ::close(fd);
    return error;
}

// The screens of the server, on a connection of our own.
int ScreensOf(const std::string& server) {
    Display* display = XOpenDisplay(server.c_str());
    if (!display) return -1;
    const int count = ScreenCount(display);
    XCloseDisplay(display);
    return count;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::string WhyDisplayCannotOpen(const std::string& display, const std::string& socketFolder,
                                 const ScreenCounter& screens) {
    const std::string named = "cannot open the display \"" + display + "\": ";
    // HOST:NUMBER or HOST:NUMBER.SCREEN, where HOST may be empty or "unix".
    const size_t colon = display.rfind(':');
    std::string number = colon == std::string::npos ? std::string() : display.substr(colon + 1);
    const size_t dot = number.find('.');
    const std::string screen = dot == std::string::npos ? "0" : number.substr(dot + 1);
    number = number.substr(0, dot);
    if (colon == std::string::npos || !AllDigits(number) || !AllDigits(screen))
        return named + "it is not a display name (one looks like :0, or HOST:0 for another "
                       "machine)";
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") {
        std::string port;
        if (number.size() <= 4) port = " on TCP port " + std::to_string(6000 + std::stoi(number));
        return named + "no X server at " + host + " accepted a connection" + port;
    }

    const std::string socket = socketFolder + "/X" + number;
    // A server on Linux listens under both names; either one answering means it runs.
    const int abstractError = ConnectLocal(socket, true);
    const int fileError = ConnectLocal(socket, false);
    if (abstractError == 0 || fileError == 0) {
        const int count = (screens ? screens : ScreensOf)(display.substr(0, colon + 1) + number);
        if (count < 0)
            return named + "its X server refused this program (not authorised: XAUTHORITY, or "
                           "~/.Xauthority, holds no key for it)";
        if (screen.size() > 4 || std::stoi(screen) >= count)
            return named + "its X server has no screen " + screen + " (it has " +
                   std::to_string(count) + (count == 1 ? " screen" : " screens") + ")";
        return named + "its X server runs and has that screen, but SDL could not use it";
    }
    if (fileError == ENOENT) return named + "no X server runs on it (there is no " + socket + ")";
    if (fileError == ECONNREFUSED)
        return named + "no X server runs on it (nothing listens at " + socket +
               ", left by a server that ended)";
    return named + "cannot reach " + socket + " (" + std::strerror(fileError) + ")";
}

} // namespace backend::sdl
