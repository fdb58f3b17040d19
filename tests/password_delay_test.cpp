// The wait before a wrong password is told, on the headless backend's virtual clock: how
// long it is, that it grows with each failure in a row, that input during it is lost, and
// that it never holds up the right password. Also the login-password setting's refusal of
// the stored password.
#include "support/prompt_view.h"
#include "support/saver_script.h"

#include "password/password_check.h"
#include "password/password_scramble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using support::Active;
using support::Child;
using support::DialogsShown;

std::string Settings(const char* stored, int useLoginPassword = 0) {
    char form[21] = {};
    std::strncpy(form, stored, 20);
    NormalizePassword(form);
    return "[ScreenSaver.Zandorine]\nPWProtected=1\nUseLoginPassword=" +
           std::to_string(useLoginPassword) + "\n[ScreenSaver]\nPassword=" + form + "\n";
}

// One action of a scenario runs at each idle call of the platform until it says it is
// done; then the next one starts.
using Action = std::function<bool(Child&)>;

Action Do(std::function<void(Child&)> step) {
    return [step](Child& child) {
        step(child);
        return true;
    };
}
Action Until(std::function<bool(Child&)> condition) {
    return condition;
}
Action DialogsAre(int count) {
    return [count](Child& child) { return DialogsShown(child) == count; };
}

struct Scenario {
    std::string settings;
    std::vector<Action> actions;
};

// Runs the actions, then a few idle calls more, and gives the reported lines, the last
// being "ended CODE" or "kept running". A scenario stuck on an action stops at the
// virtual-time limit.
support::RunResult RunScenario(Scenario scenario) {
    support::RunOptions options;
    options.files["CONTROL.INI"] = scenario.settings;
    options.backend.screenWidth = 320;
    options.backend.screenHeight = 240;
    options.backend.quitAfterMs = 120000;
    auto actions = std::make_shared<std::vector<Action>>(std::move(scenario.actions));
    auto next = std::make_shared<size_t>(0);
    auto settle = std::make_shared<int>(20);
    options.idle = [=](Child& child) {
        if (child.idleCalls < 3) return; // the saver window is up and animating by then
        if (*next < actions->size()) {
            if ((*actions)[*next](child)) ++*next;
            return;
        }
        if (--*settle <= 0) child.backend.requestQuit();
    };
    options.after = [=](Child& child, int code) {
        if (*next < actions->size()) child.report("stuck at action " + std::to_string(*next));
        child.report(child.backend.quitRequested() ? "kept running"
                                                   : "ended " + std::to_string(code));
    };
    return support::RunModuleInChild(options);
}

// Wakes the saver and waits for the prompt.
std::vector<Action> OpenPrompt() {
    return {Do([](Child& child) { child.backend.key(VK_SPACE); }), DialogsAre(1)};
}

// Types the text and Enter into the prompt, noting the moment of Enter.
std::vector<Action> Enter(const std::string& text, std::shared_ptr<uint32_t> at) {
    return {Do([text](Child& child) { child.backend.text(text); }), Do([at](Child& child) {
                *at = child.backend.nowMs();
                child.backend.key(VK_RETURN);
            })};
}

void Append(std::vector<Action>& to, std::vector<Action> more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST(PasswordDelay, EachWrongPasswordInARowWaitsLongerUpToEightSeconds) {
    Scenario scenario{Settings("secret"), {}};
    auto enter = std::make_shared<uint32_t>(0);
    for (int attempt = 0; attempt < 6; ++attempt) {
        Append(scenario.actions, OpenPrompt());
        Append(scenario.actions, Enter("wrong", enter));
        scenario.actions.push_back(DialogsAre(2));
        scenario.actions.push_back(Do([enter](Child& child) {
            child.report("notice after " + std::to_string(child.backend.nowMs() - *enter));
        }));
        scenario.actions.push_back(Do([](Child& child) { child.backend.key(VK_RETURN); }));
        scenario.actions.push_back(DialogsAre(0));
    }
    support::RunResult result = RunScenario(scenario);
    ASSERT_TRUE(result.exited) << result.describe();
    const int expected[] = {1000, 2000, 4000, 8000, 8000, 8000};
    std::vector<std::string> delays = result.linesStartingWith("notice after ");
    ASSERT_EQ(delays.size(), std::size(expected)) << result.describe();
    for (size_t i = 0; i < delays.size(); ++i) {
        int delay = std::stoi(delays[i].substr(std::strlen("notice after ")));
        // On the virtual clock the notice comes with the first tick after the delay.
        EXPECT_GE(delay, expected[i]) << "failure " << i + 1;
        EXPECT_LT(delay, expected[i] + 100) << "failure " << i + 1;
    }
    EXPECT_EQ(result.lines.back(), "kept running");
}

TEST(PasswordDelay, InputDuringTheDelayIsDroppedNotQueued) {
    Scenario scenario{Settings("secret"), {}};
    auto enter = std::make_shared<uint32_t>(0);
    Append(scenario.actions, OpenPrompt());
    Append(scenario.actions, Enter("wrong", enter));
    auto prompt = std::make_shared<HWND>(0);
    scenario.actions.push_back(Do([prompt](Child& child) {
        // The field let go of the typed text at Enter.
        child.report("checking: " + Active() + ", dialogs " + std::to_string(DialogsShown(child)));
        *prompt = GetActiveWindow();
        // The right password and Enter, Esc, Alt+F4 and a click on the prompt: all lost.
        child.backend.text("secret");
        child.backend.key(VK_RETURN);
        child.backend.key(VK_ESCAPE);
        child.backend.key(VK_F4, backend::ModAlt);
        for (const auto& window : child.backend.windows())
            if (window.spec.title == "Zandorine")
                child.backend.click(window.spec.x + window.spec.width / 2,
                                    window.spec.y + window.spec.height - 10);
    }));
    scenario.actions.push_back(DialogsAre(2));
    scenario.actions.push_back(Do([enter, prompt](Child& child) {
        // Nothing typed during the wait reached the prompt's field either.
        char field[64] = {};
        GetDlgItemText(*prompt, IDC_PROMPT_PASSWORD_EDIT, field, sizeof field);
        child.report("then " + Active() +
                     (child.backend.nowMs() - *enter >= 1000 ? " after 1 s" : " early") +
                     ", the prompt's field holds \"" + field + "\"");
        child.backend.key(VK_RETURN);
    }));
    scenario.actions.push_back(DialogsAre(0));
    // A fresh prompt starts empty, and the right password still works.
    Append(scenario.actions, OpenPrompt());
    scenario.actions.push_back(Do([](Child& child) { child.report("fresh: " + Active()); }));
    Append(scenario.actions, Enter("secret", enter));
    support::RunResult result = RunScenario(scenario);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"checking: prompt 0 focused, dialogs 1",
                                        "then notice after 1 s, the prompt's field holds \"\"",
                                        "fresh: prompt 0 focused", "ended 0"}))
        << result.describe();
}

TEST(PasswordDelay, TheRightPasswordAfterFailuresEndsTheSaverAtOnce) {
    Scenario scenario{Settings("secret"), {}};
    auto enter = std::make_shared<uint32_t>(0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Append(scenario.actions, OpenPrompt());
        Append(scenario.actions, Enter("wrong", enter));
        scenario.actions.push_back(DialogsAre(2));
        scenario.actions.push_back(Do([](Child& child) { child.backend.key(VK_RETURN); }));
        scenario.actions.push_back(DialogsAre(0));
    }
    Append(scenario.actions, OpenPrompt());
    Append(scenario.actions, Enter("SECRET", enter));
    support::RunResult result = RunScenario(scenario);
    ASSERT_TRUE(support::EndedWith(result, 0)) << result.describe();
}

// The pixels of the saver window.
std::vector<uint32_t> SaverPixels(Child& child) {
    for (const auto& window : child.backend.windows())
        if (window.spec.fullScreenTopmost) {
            backend::Framebuffer frame = child.backend.framebuffer(window.id);
            std::vector<uint32_t> pixels;
            for (int y = 0; y < frame.height; ++y)
                pixels.insert(pixels.end(), frame.pixels + y * frame.pitch,
                              frame.pixels + y * frame.pitch + frame.width);
            return pixels;
        }
    return {};
}

TEST(PasswordDelay, TheAnimationGoesOnDuringTheDelay) {
    Scenario scenario{Settings("secret"), {}};
    auto enter = std::make_shared<uint32_t>(0);
    auto before = std::make_shared<std::vector<uint32_t>>();
    Append(scenario.actions, OpenPrompt());
    Append(scenario.actions, Enter("wrong", enter));
    scenario.actions.push_back(Do([before](Child& child) { *before = SaverPixels(child); }));
    scenario.actions.push_back(
        Until([enter](Child& child) { return child.backend.nowMs() - *enter >= 500; }));
    scenario.actions.push_back(Do([before](Child& child) {
        child.report(DialogsShown(child) == 1 && !before->empty() && SaverPixels(child) != *before
                         ? "animated"
                         : "still");
    }));
    support::RunResult result = RunScenario(scenario);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"animated", "kept running"}))
        << result.describe();
}

TEST(LoginPassword, TheStoredPasswordDoesNotUnlockWhenTheLoginPasswordIsInForce) {
    // Whatever PAM says about this machine's user, "secret" is not the stored password's
    // business any more: the check goes to PAM, which refuses it or cannot make it.
    Scenario scenario{Settings("secret", 1), {}};
    auto enter = std::make_shared<uint32_t>(0);
    Append(scenario.actions, OpenPrompt());
    Append(scenario.actions, Enter("secret", enter));
    scenario.actions.push_back(DialogsAre(2));
    scenario.actions.push_back(Do([enter](Child& child) {
        child.report("notice " +
                     std::string(child.backend.nowMs() - *enter >= 1000 ? "after 1 s" : "early"));
        child.backend.key(VK_RETURN);
    }));
    scenario.actions.push_back(DialogsAre(0));
    support::RunResult result = RunScenario(scenario);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"notice after 1 s", "kept running"}))
        << result.describe();
}

} // namespace
