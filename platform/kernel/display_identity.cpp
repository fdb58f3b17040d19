/*
 * Reduces the spellings of a display address to one comparable name. CurrentDesktopName reads the
 * environment in a fixed order of preference and passes a non-empty DISPLAY, with this machine's
 * host name, to DisplayIdentity. That function splits off the host and number, and IsLocalHost
 * decides whether the host becomes "local". Text that does not parse comes back unchanged.
 */
#include "kernel/display_identity.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace kernel {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, hence the unsigned cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Expects host already in lower case, as only localHost is lowered here.
bool IsLocalHost(const std::string& host, const std::string& localHost) {
    if (host.empty() || host == "unix" || host == "localhost" || host == "::1" || host == "[::1]" ||
        host.rfind("127.", 0) == 0 || host.rfind("localhost.", 0) == 0)
        return true;
    std::string local = Lower(localHost);
    if (local.empty()) return false;
    // "box" and "box.example.org" name the same machine.
    auto firstLabel = [](const std::string& name) { return name.substr(0, name.find('.')); };
    return host == local || firstLabel(host) == firstLabel(local);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string DisplayIdentity(const std::string& display, const std::string& localHost) {
    std::string_view text = display;
    // A socket path (".../.X11-unix/X83", as some systems give) is the local display 83.
    if (!text.empty() && text.front() == '/') {
        // The last "/X" starts the socket's own name, so ".X11-unix" is not taken for it.
        size_t x = text.rfind("/X");
        std::string_view number = x == std::string_view::npos ? "" : text.substr(x + 2);
        number = number.substr(0, number.find_first_of(".:"));
        return AllDigits(number) ? "local:" + std::string(number) : display;
    }
    // [protocol/]host:number[.screen]; the protocol ("tcp", "unix", "inet6") does not
    // change which server it is.
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return display;
    std::string_view host = text.substr(0, colon);
    std::string_view number = text.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (!AllDigits(number)) return display;
    if (size_t slash = host.find('/'); slash != std::string_view::npos) {
        std::string_view protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
        if (protocol == "unix" && host.empty()) host = "unix";
    }
    if (!host.empty() && host.back() == ':') host.remove_suffix(1); // DECnet's "host::0"
    // Leading zeros do not make another number.
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    // For example, "tcp/Box:010.1" arrives here as host "Box" and number "10", giving "box:10"
    // unless Box is this machine.
    std::string name = Lower(host);
    return (IsLocalHost(name, localHost) ? std::string("local") : name) + ":" + std::string(number);
}

std::string CurrentDesktopName() {
    if (Environment("ZANDORINE_BACKEND") == "headless") return "headless";
    std::string display = Environment("DISPLAY");
    if (!display.empty()) {
        char host[256] = {};
        // The spare zero byte keeps the name terminated even if it is cut short. On failure the
        // name is empty, and only the fixed local spellings count as local.
        if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        return DisplayIdentity(display, host);
    }
    std::string wayland = Environment("WAYLAND_DISPLAY");
    return wayland.empty() ? std::string("default") : "wayland:" + wayland;
}

} // namespace kernel
