// The look at the lock of a program that has no display: it sees a running instance, and
// makes no folder and no file and keeps nothing locked.
#include "kernel/instance_lock.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kernel {
namespace {

using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;

TEST(InstanceLock, LookingOnlyMakesNothingAndKeepsNothing) {
    TemporaryDirectory root;
    const std::string chosen = root / "chosen", runtime = root / "runtime",
                      temporary = root / "tmp";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    ScopedEnvironment lockDir("ZANDORINE_LOCK_DIR", chosen.c_str());
    ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
    ScopedEnvironment tmpdir("TMPDIR", temporary.c_str());
    {
        InstanceLock look("ZANDRIN", "local:77", true);
        EXPECT_FALSE(look.OtherInstanceRunning());
        EXPECT_FALSE(look.Refused());
    }
    EXPECT_EQ(TemporaryDirectory::EntriesOf(root.path()).size(), 2u) << "only runtime and tmp";
    EXPECT_TRUE(TemporaryDirectory::EntriesOf(runtime).empty());
    EXPECT_TRUE(TemporaryDirectory::EntriesOf(temporary).empty());

    // A running instance is seen, wherever its lock is (here in the runtime folder).
    ScopedEnvironment noChosen("ZANDORINE_LOCK_DIR", nullptr);
    auto running = std::make_unique<InstanceLock>("ZANDRIN", "local:77");
    ASSERT_FALSE(running->OtherInstanceRunning());
    {
        InstanceLock look("ZANDRIN", "local:77", true);
        EXPECT_TRUE(look.OtherInstanceRunning());
        EXPECT_FALSE(look.Refused());
    }
    running.reset();
    // The look took nothing with it: the next instance finds none, and a look while none
    // runs keeps none from starting.
    InstanceLock look("ZANDRIN", "local:77", true);
    EXPECT_FALSE(look.OtherInstanceRunning());
    InstanceLock next("ZANDRIN", "local:77");
    EXPECT_FALSE(next.OtherInstanceRunning());
}

} // namespace
} // namespace kernel
