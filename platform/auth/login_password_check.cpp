// StartLoginPasswordCheck and GetLoginPasswordCheck: the login password of the user who
// runs the program, checked through PAM on a thread of its own, so that the message loop
// (the prompt's painting, the animation's timer) runs on while the modules work and
// while they wait after a wrong password.
#include "auth/pam_check.h"
#include "backend/common/ansi_text.h"

#include "win16.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace auth {

namespace {

constexpr const char* kService = "zandorine";
// Where PAM finds the service's own file; without one it would apply the system's policy
// for unknown programs ("other"), which was not written for this one.
constexpr const char* kServiceFolders[] = {"/etc/pam.d", "/usr/lib/pam.d"};

// Room for the longest text the platform's password fields hold, each character taking up
// to three bytes in UTF-8.
constexpr size_t kPasswordBytes = 256;

struct Request {
    std::string user;
    char password[kPasswordBytes] = {};
    ~Request() { explicit_bzero(password, sizeof password); }
};

class Checker {
  public:
    ~Checker() { join(); }

    bool start(std::unique_ptr<Request> request) {
        if (state_.load() == LPC_PENDING) return false;
        join();
        state_.store(LPC_PENDING);
        try {
            worker_ = std::thread([this, request = std::move(request)] { run(*request); });
        } catch (const std::system_error& error) {
            std::fprintf(stderr, "zandorine: the login password could not be checked: %s\n",
                         error.what());
            state_.store(LPC_REFUSED);
            return false;
        }
        return true;
    }

    // Ends with a refusal at once, when no check runs.
    void refuse() {
        if (state_.load() == LPC_PENDING) return;
        join();
        state_.store(LPC_REFUSED);
    }

    int state() {
        int now = state_.load();
        if (now != LPC_PENDING) join();
        return now;
    }

  private:
    void join() {
        if (worker_.joinable()) worker_.join();
    }

    void run(const Request& request) {
        CheckResult result = Check(request);
        if (result.outcome == Outcome::Failed)
            std::fprintf(stderr, "zandorine: the login password could not be checked: %s\n",
                         result.reason.c_str());
        state_.store(result.outcome == Outcome::Accepted ? LPC_ACCEPTED : LPC_REFUSED);
    }

    static CheckResult Check(const Request& request) {
        bool serviceFile = false;
        for (const char* folder : kServiceFolders) {
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::path(folder) / kService, error))
                serviceFile = true;
        }
        if (!serviceFile)
            return {Outcome::Failed,
                    std::string("no PAM service file ") + kServiceFolders[0] + "/" + kService};
        return CheckLoginPassword(kService, request.user.c_str(), request.password);
    }

    std::atomic<int> state_{LPC_REFUSED};
    std::thread worker_;
};

Checker checker;

// The name of the user who runs the program (its real user id), empty when it has none.
std::string UserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? size_t(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

} // namespace

} // namespace auth

BOOL StartLoginPasswordCheck(LPSTR password, int size) {
    auto request = std::make_unique<auth::Request>();
    bool fits =
        password && backend::sdl::AnsiToUtf8(password, request->password, sizeof request->password);
    if (password && size > 0) explicit_bzero(password, size_t(size));
    request->user = auth::UserName();
    if (!fits || request->user.empty()) {
        std::fprintf(stderr, "zandorine: the login password could not be checked: %s\n",
                     fits ? "the program's user has no name" : "the password is too long");
        auth::checker.refuse();
        return FALSE;
    }
    return auth::checker.start(std::move(request)) ? TRUE : FALSE;
}

int GetLoginPasswordCheck(void) {
    return auth::checker.state();
}
