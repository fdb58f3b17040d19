// Runs the whole module in a forked child on the headless backend.
//
// The child gets a headless backend of its own, a settings directory and a runtime
// directory in fresh temporary folders (or folders that the test shares between runs),
// and a script: C++ callbacks that run inside the child with the HeadlessBackend. The
// parent gets the exit code and the lines that the script reported, and kills a child
// that outlives its timeout. Nothing the module does can disturb the test process:
// program-wide state, a crash or a hang stay in the child.
//
// Header-only so that every test folder can use it without a library of its own.
#pragma once

#include "backend/backend.h"
#include "backend/headless/headless_backend.h"
#include "kernel/startup.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace support {

// A fresh folder under the system's temporary directory, removed with its contents
// when the last owner lets go.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zandorine-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) std::abort();
        path_ = name.data();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // The file's bytes, or nothing when it does not exist.
    std::optional<std::string> read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

  private:
    std::filesystem::path path_;
};

// What the script sees inside the child.
class Child {
  public:
    Child(backend::headless::HeadlessBackend& backend, int toParent, int fromParent,
          std::filesystem::path settingsDir)
        : backend(backend), settingsDir(std::move(settingsDir)), toParent_(toParent),
          fromParent_(fromParent) {}

    backend::headless::HeadlessBackend& backend;
    const std::filesystem::path settingsDir;
    int idleCalls = 0; // how often `idle` has run so far, this call included

    // Sends one line to the parent (a newline inside is replaced by a blank).
    void report(std::string line) const {
        for (char& c : line)
            if (c == '\n') c = ' ';
        line += '\n';
        const char* p = line.data();
        size_t left = line.size();
        while (left > 0) {
            ssize_t n = ::write(toParent_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= size_t(n);
        }
    }
    // Waits for one line from the parent (ModuleRun::send); empty when the parent closed.
    std::string receive() const {
        std::string line;
        char c;
        while (true) {
            ssize_t n = ::read(fromParent_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') return line;
            line += c;
        }
    }

  private:
    int toParent_;
    int fromParent_;
};

struct RunOptions {
    std::string commandLine = "/s";
    backend::headless::Options backend{};
    // Files put into the settings directory before the run: name -> bytes.
    std::map<std::string, std::string> files;
    // Folders shared between runs; a fresh temporary folder each when null.
    std::shared_ptr<TempDir> settingsDir;
    std::shared_ptr<TempDir> runtimeDir;
    // Runs in the child after the backend is installed, before the module starts.
    std::function<void(Child&)> before;
    // Runs in the child whenever the platform is about to wait with nothing due (once per
    // timer tick while the saver animates). It may post input, look at the framebuffers,
    // report, or call child.backend.requestQuit().
    std::function<void(Child&)> idle;
    // Runs in the child after the module has returned, with its exit code.
    std::function<void(Child&, int exitCode)> after;
    // Wall-clock limit; a child still running then is killed.
    std::chrono::milliseconds timeout{30000};
};

struct RunResult {
    bool exited = false; // ended by itself (not by a signal or the timeout)
    int exitCode = -1;   // when exited
    int signal = 0;      // the signal that ended it, when not exited
    bool timedOut = false;
    std::vector<std::string> lines; // reported by the script, in order
    std::shared_ptr<TempDir> settingsDir;
    std::shared_ptr<TempDir> runtimeDir;

    bool ok(int expectedCode = 0) const { return exited && exitCode == expectedCode; }
    // The lines that begin with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    std::string describe() const {
        std::ostringstream text;
        if (timedOut)
            text << "timed out";
        else if (exited)
            text << "exit code " << exitCode;
        else
            text << "killed by signal " << signal;
        text << "; lines:";
        for (const auto& line : lines)
            text << "\n  " << line;
        return text.str();
    }
};

// A module run in progress: started by the constructor, finished by wait().
class ModuleRun {
  public:
    explicit ModuleRun(RunOptions options) : options_(std::move(options)) {
        result_.settingsDir =
            options_.settingsDir ? options_.settingsDir : std::make_shared<TempDir>();
        result_.runtimeDir =
            options_.runtimeDir ? options_.runtimeDir : std::make_shared<TempDir>();
        for (const auto& [name, bytes] : options_.files)
            result_.settingsDir->write(name, bytes);
        deadline_ = std::chrono::steady_clock::now() + options_.timeout;

        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) std::abort();
        pid_ = fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            runChild(up[1], down[0]);
        }
        close(up[1]);
        close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~ModuleRun() { wait(); }
    ModuleRun(const ModuleRun&) = delete;
    ModuleRun& operator=(const ModuleRun&) = delete;

    // Sends one line to the child (Child::receive).
    void send(const std::string& line) {
        std::string text = line + "\n";
        if (toChild_ >= 0) {
            [[maybe_unused]] ssize_t written = ::write(toChild_, text.data(), text.size());
        }
    }
    // Reads reported lines until one begins with `prefix`; false at the end of the run or
    // at the timeout.
    bool waitForLine(const std::string& prefix) {
        for (size_t seen = 0;; ++seen) {
            while (seen >= result_.lines.size())
                if (!readMore()) return false;
            if (result_.lines[seen].rfind(prefix, 0) == 0) return true;
        }
    }
    // Waits for the child to end (killing it at the timeout) and gives the result.
    const RunResult& wait() {
        if (pid_ <= 0) return result_;
        while (readMore()) {
        }
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
        int status = 0;
        while (true) {
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= deadline_) {
                kill(pid_, SIGKILL);
                result_.timedOut = true;
                waitpid(pid_, &status, 0);
                break;
            }
            usleep(2000);
        }
        pid_ = 0;
        close(fromChild_);
        fromChild_ = -1;
        if (!result_.timedOut && WIFEXITED(status)) {
            result_.exited = true;
            result_.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result_.signal = WTERMSIG(status);
        }
        return result_;
    }

  private:
    [[noreturn]] void runChild(int toParent, int fromParent) {
        setenv("ZANDORINE_WINDIR", result_.settingsDir->path().c_str(), 1);
        setenv("ZANDORINE_LOCK_DIR", result_.runtimeDir->path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", result_.runtimeDir->path().c_str(), 1);
        setenv("ZANDORINE_BACKEND", "headless", 1);
        auto owned = std::make_unique<backend::headless::HeadlessBackend>(options_.backend);
        backend::headless::HeadlessBackend& headless = *owned;
        backend::install(std::move(owned));
        Child child(headless, toParent, fromParent, result_.settingsDir->path());
        if (options_.before) options_.before(child);
        if (options_.idle) {
            auto idle = options_.idle;
            headless.onIdle = [&child, idle](backend::headless::HeadlessBackend&) {
                ++child.idleCalls;
                idle(child);
            };
        }
        int code = kernel::RunModule(options_.commandLine);
        if (options_.after) options_.after(child, code);
        // Skip the test program's own exit handlers and destructors: they belong to the
        // parent.
        _exit(code);
    }

    // Reads what the child has written so far into lines; false at its end or at the
    // timeout.
    bool readMore() {
        if (fromChild_ < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{fromChild_, POLLIN, 0};
        int ready = poll(&fd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) return true;
        if (ready <= 0) return false;
        char buffer[4096];
        ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                result_.lines.push_back(partial_);
                partial_.clear();
            } else {
                partial_ += buffer[i];
            }
        }
        return true;
    }

    RunOptions options_;
    RunResult result_;
    pid_t pid_ = 0;
    int fromChild_ = -1;
    int toChild_ = -1;
    std::string partial_;
    std::chrono::steady_clock::time_point deadline_;
};

// Runs the module to its end.
inline RunResult RunModuleInChild(RunOptions options) {
    ModuleRun run(std::move(options));
    return run.wait();
}

} // namespace support
