// A scripted saver run: steps that run one per idle call of the platform, then a few more
// idle calls to see whether the saver is still up.
#pragma once

#include "support/module_run.h"

#include <functional>
#include <string>
#include <vector>

namespace support {

using Step = std::function<void(Child&)>;

struct SaverScript {
    std::string commandLine = "/s";
    std::map<std::string, std::string> files; // settings files, as in RunOptions
    backend::headless::Options backend = [] {
        backend::headless::Options options;
        options.screenWidth = 320;
        options.screenHeight = 240;
        options.quitAfterMs = 600000; // ten virtual minutes: a safety net
        return options;
    }();
    std::function<void(Child&)> before;
    // Step i runs at idle call firstIdle + i: by then the saver window is up and animating.
    std::vector<Step> steps;
    int firstIdle = 3;
    // Idle calls (about one per 25 ms tick) after the last step before the run is stopped.
    int settleIdles = 20;
    std::function<void(Child&, int exitCode)> after;
};

// Runs the script. The last line the child reports is "ended CODE" when the module returned
// by itself before the run was stopped, else "kept running".
inline RunResult RunSaverScript(SaverScript script) {
    RunOptions options;
    options.commandLine = script.commandLine;
    options.files = script.files;
    options.backend = script.backend;
    options.before = script.before;
    auto steps = script.steps;
    int first = script.firstIdle;
    int last = first + int(steps.size()) + script.settleIdles;
    options.idle = [steps, first, last](Child& child) {
        int index = child.idleCalls - first;
        if (index >= 0 && index < int(steps.size())) steps[size_t(index)](child);
        if (child.idleCalls >= last) child.backend.requestQuit();
    };
    auto after = script.after;
    options.after = [after](Child& child, int code) {
        if (after) after(child, code);
        child.report(child.backend.quitRequested() ? "kept running"
                                                   : "ended " + std::to_string(code));
    };
    return RunModuleInChild(options);
}

inline bool EndedWith(const RunResult& result, int code) {
    return !result.lines.empty() && result.lines.back() == "ended " + std::to_string(code);
}
inline bool KeptRunning(const RunResult& result) {
    return !result.lines.empty() && result.lines.back() == "kept running";
}

} // namespace support
