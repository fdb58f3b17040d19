/*
 * Checks local memory blocks and procedure instances through their handles and the live counters
 * of memory_stats.h. Each test notes the counters at its start and compares differences, so
 * whatever is already held does not matter. Everything a test makes is freed before its last
 * comparison, which must give the starting numbers again.
 */
#include "win16.h"

#include "kernel/memory_stats.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(LocalMemoryTest, BlocksAreCountedUntilFreed) {
    kernel::LocalMemoryStats start = kernel::LocalMemoryUsage();

    HLOCAL zeroed = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 100);
    HLOCAL fixed = LocalAlloc(LMEM_FIXED, 28);
    ASSERT_NE(zeroed, 0);
    ASSERT_NE(fixed, 0);
    EXPECT_NE(zeroed, fixed);
    // 100 bytes and 28 bytes make 128, the sizes asked for without any rounding.
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBytes, start.liveBytes + 128);
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBlocks, start.liveBlocks + 2);

    auto* bytes = static_cast<unsigned char*>(LocalLock(zeroed));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(LocalLock(zeroed), bytes) << "blocks never move";
    // The two locks above make a count of 2, so the first unlock leaves 1 and returns true, and
    // the second reaches 0 and returns false.
    EXPECT_TRUE(LocalUnlock(zeroed)) << "still locked once";
    EXPECT_FALSE(LocalUnlock(zeroed));
    EXPECT_FALSE(LocalUnlock(zeroed)) << "not locked at all";

    // LocalFree returns 0 on success and the handle itself on failure, which is how the second
    // call shows that the block is gone.
    EXPECT_EQ(LocalFree(zeroed), 0);
    EXPECT_EQ(LocalFree(zeroed), zeroed) << "a freed handle is no block";
    EXPECT_EQ(LocalLock(zeroed), nullptr);
    EXPECT_EQ(LocalFree(fixed), 0);
    EXPECT_EQ(LocalLock(0), nullptr);
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBytes, start.liveBytes);
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBlocks, start.liveBlocks);
}

TEST(LocalMemoryTest, ManyBlocksHaveDistinctHandles) {
    kernel::LocalMemoryStats start = kernel::LocalMemoryUsage();
    for (int round = 0; round < 3; ++round) {
        std::vector<HLOCAL> handles;
        std::set<HLOCAL> distinct;
        for (int i = 0; i < 5000; ++i) {
            HLOCAL handle = LocalAlloc(LPTR, 16);
            ASSERT_NE(handle, 0);
            // Byte 15 is the last of the 16 requested, so the whole block must be writable.
            static_cast<char*>(LocalLock(handle))[15] = char(i);
            LocalUnlock(handle);
            handles.push_back(handle);
            distinct.insert(handle);
        }
        // The set drops duplicates, so equal sizes prove that no two of the 5000 live blocks share
        // a handle.
        EXPECT_EQ(distinct.size(), handles.size());
        for (HLOCAL handle : handles)
            ASSERT_EQ(LocalFree(handle), 0);
    }
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBlocks, start.liveBlocks);
    EXPECT_EQ(kernel::LocalMemoryUsage().liveBytes, start.liveBytes);
}

LRESULT CALLBACK SomeHook(int, WPARAM, LPARAM) {
    return 0;
}

TEST(ProcInstanceTest, InstancesAreCountedUntilFreed) {
    size_t start = kernel::LiveProcInstances();
    FARPROC proc = reinterpret_cast<FARPROC>(&SomeHook);
    FARPROC first = MakeProcInstance(proc, 0x1000);
    FARPROC second = MakeProcInstance(proc, 0x1000);
    EXPECT_EQ(first, proc) << "the instance calls the procedure itself";
    // FARPROC is a general pointer type, so it is cast back to the hook's own type before the
    // call.
    EXPECT_EQ(reinterpret_cast<HOOKPROC>(second)(0, 0, 0), 0);
    EXPECT_EQ(kernel::LiveProcInstances(), start + 2);
    // Both instances are the same pointer; the count kept per procedure falls from 2 to 1 here,
    // and to 0 with the next call.
    FreeProcInstance(first);
    EXPECT_EQ(kernel::LiveProcInstances(), start + 1);
    FreeProcInstance(second);
    FreeProcInstance(second); // freed twice: nothing left to free
    EXPECT_EQ(kernel::LiveProcInstances(), start);
    EXPECT_EQ(MakeProcInstance(nullptr, 0x1000), nullptr);
    EXPECT_EQ(kernel::LiveProcInstances(), start);
}

} // namespace
