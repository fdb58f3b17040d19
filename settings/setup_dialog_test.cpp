// The setup dialog, driven end to end through the headless backend as a user would.
#include "tests/support/module_run.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupDialogScratch, Snapshot) {
    support::RunOptions options;
    options.commandLine = "/c";
    options.backend.quitAfterMs = 60000;
    options.idle = [](support::Child& child) {
        if (child.idleCalls == 1) {
            auto top = child.backend.topWindow();
            child.backend.writePng(top, "/tmp/dlg/setup.png");
            HDC dc = GetDC(0);
            HFONT f = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
            SelectObject(dc, f);
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            child.report("avg " + std::to_string(tm.tmAveCharWidth) + " h " + std::to_string(tm.tmHeight) +
                         " pp " + std::to_string(LOWORD(GetTextExtent(dc, "Password Protected", 18))) +
                         " cs " + std::to_string(LOWORD(GetTextExtent(dc, "Clear Screen", 12))));
            ReleaseDC(0, dc);
            child.backend.requestQuit();
        }
    };
    support::RunResult result = support::RunModuleInChild(options);
    EXPECT_TRUE(result.exited) << result.describe();
    for (auto& l : result.lines) printf("%s\n", l.c_str());
}

} // namespace
