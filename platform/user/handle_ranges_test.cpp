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

TEST(HandleRanges, EachKindOfHandleLiesInItsOwnRange) {
    platform_testing::ResetPlatform();
    kernel::image::ModuleImage module;
    module.moduleName = "RANGES";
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
        ASSERT_NE(c.handle, 0u) << c.what;
        EXPECT_EQ(kernel::KindOfHandle(c.handle), c.kind) << c.what << " " << std::hex << c.handle;
    }

    LocalFree(local);
    FreeResource(loaded);
    ReleaseDC(window, dc);
    DeleteObject(pen);
    DestroyWindow(window);
    kernel::UnregisterModule();
    platform_testing::ResetPlatform();
}

} // namespace
