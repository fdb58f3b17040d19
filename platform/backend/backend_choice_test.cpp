#include "backend/backend.h"

#include <gtest/gtest.h>

#include <vector>

namespace backend {
namespace {

// Only the saver run may take the Wayland overlay: the setup dialog, the preview and the
// password dialog are ordinary windows.
TEST(BackendChoice, OnlyTheSaversOwnArgumentIsASaverRun) {
    struct Case {
        std::vector<const char*> arguments;
        bool saver;
    } cases[] = {
        {{"zandrin", "/s"}, true},  {{"zandrin", "-S"}, true},        {{"zandrin", "s"}, true},
        {{"zandrin", "/S"}, true},  {{"zandrin", "/c"}, false},       {{"zandrin", "/a"}, false},
        {{"zandrin", "/p"}, false}, {{"zandrin", "/save"}, false},    {{"zandrin"}, false},
        {{"zandrin", ""}, false},   {{"zandrin", "/c", "/s"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.arguments)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        EXPECT_EQ(IsSaverRun(static_cast<int>(c.arguments.size()), argv.data()), c.saver)
            << (c.arguments.size() > 1 ? c.arguments[1] : "(none)");
    }
}

} // namespace
} // namespace backend
