// Every kind of handle the platform gives out lies in the range of its kind, so no
// handle of one kind can be taken for a live object of another.
#include "kernel/handle_table.h"
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"
#include "kernel/startup.h"
#include "testing/platform_reset.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kernel::HandleKind;

// Makes one live handle of each listed kind through the public calls, then asks `KindOfHandle` to
// name the kind from the number alone.
TEST(HandleRanges, EachKindOfHandleLiesInItsOwnRange) {
    platform_testing::ResetPlatform();
    kernel::image::ModuleImage module;
    module.moduleName = "RANGES";
    // The one resource, number 1 of type "DATA", is what `FindResource` and `LoadResource` look up
    // below to get their two handles.
    module.resources.push_back(
        {kernel::image::ResourceId::Named("DATA"), kernel::image::ResourceId::Number(1), {1, 2}});
    std::vector<uint8_t> image = kernel::image::EncodeImage(module);
    ASSERT_TRUE(kernel::RegisterModuleImage(image.data(), image.size()));
    HINSTANCE instance = kernel::ModuleInstance();

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Ranges";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND window = CreateWindow("Ranges", "ranges", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               0, 0, 100, 80, 0, 0, instance, nullptr);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(1), "DATA");
    HGLOBAL loaded = LoadResource(instance, found);
    HLOCAL local = LocalAlloc(LMEM_FIXED, 8);

    // The fields are `uint32_t` so that handles of different types fit in one table.
    const struct {
        const char* what;
        uint32_t handle;
        HandleKind kind;
    } cases[] = {
        {"window", window, HandleKind::Window},
        {"instance", instance, HandleKind::Instance},
        {"pen", pen, HandleKind::GdiObject},
        {"icon", LoadIcon(0, IDI_HAND), HandleKind::GdiObject},
        {"found resource", found, HandleKind::FoundResource},
        {"loaded resource", loaded, HandleKind::LoadedResource},
        {"device context", dc, HandleKind::DeviceContext},
        {"system menu", GetSystemMenu(window, FALSE), HandleKind::Menu},
        {"cursor", LoadCursor(0, IDC_ARROW), HandleKind::Cursor},
        {"local block", local, HandleKind::LocalMemory},
    };
    for (const auto& c : cases) {
        // A zero handle means that the object was not made, so the test stops there; a wrong kind
        // only fails its own row, and the remaining rows are still checked.
        ASSERT_NE(c.handle, 0u) << c.what;
        EXPECT_EQ(kernel::KindOfHandle(c.handle), c.kind) << c.what << " " << std::hex << c.handle;
    }

    // What was taken from the window and the module is given back before the window is destroyed
    // and the module unregistered.
    LocalFree(local);
    FreeResource(loaded);
    ReleaseDC(window, dc);
    DeleteObject(pen);
    DestroyWindow(window);
    kernel::UnregisterModule();
    platform_testing::ResetPlatform();
}

// A table finds a handle only while its object lives there: not 0, nothing on either side
// of its range, nothing past the slots it has made, nothing freed.
TEST(HandleTable, FindsOnlyTheLiveHandlesOfItsOwnRange) {
    kernel::HandleTable<int> table{HandleKind::DeviceContext};
    const kernel::HandleRange range = kernel::RangeOf(HandleKind::DeviceContext);
    const uint16_t a = table.add(10), b = table.add(20), c = table.add(30);
    ASSERT_EQ(a, range.first);
    // Removing the middle entry leaves a hole between two live ones, so a lookup that only
    // compared a handle with the first and last slots would wrongly find `b`.
    ASSERT_TRUE(table.remove(b));
    const struct {
        const char* what;
        uint32_t handle;
        int value; // 0: not found
    } cases[] = {
        {"the first", a, 10},
        {"a freed one", b, 0},
        {"the last made", c, 30},
        {"past the slots made", c + 1u, 0},
        {"no handle", 0, 0},
        {"just below the range", range.first - 1u, 0},
        {"the end of the range", range.end(), 0},
        {"the last handle of all", 0xFFFE, 0},
    };
    for (const auto& c : cases) {
        const int* found = table.get(uint16_t(c.handle));
        // A null result is read as 0, which is unambiguous because the stored values 10, 20 and 30
        // are all non-zero.
        EXPECT_EQ(found ? *found : 0, c.value) << c.what;
    }
    // The new entry must take over the number of `b` instead of opening a fourth slot.
    EXPECT_EQ(table.add(40), b) << "the freed slot is used again";
    // Three added, one removed and one added again: 3 - 1 + 1 = 3.
    EXPECT_EQ(table.live(), 3u);
}

} // namespace
