/*
 * Tests the resource functions against a small image built in memory, and the image decoder
 * against damaged input. The fixture encodes and registers a module before each of its tests, then
 * unregisters it and checks that no loaded handle is left. Lookups, handle counting, strings,
 * dialogs and exports are thus exercised through the public calls, over bytes that the encoders
 * produced. The damaged-image test stands outside the fixture because it needs an empty registry.
 */
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"
#include "kernel/startup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kernel::image::ResourceId;

void Clip() {}
void Other() {}

// Takes the characters without a terminating NUL, so the resource sizes expected below equal the
// text lengths.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A small module: two strings, a dialog, an icon and two user resources.
class ModuleResources : public ::testing::Test {
  protected:
    void SetUp() override {
        kernel::image::ModuleImage module;
        module.moduleName = "TESTMOD";
        module.description = "A test module";
        // Block 2 covers ids 16 to 31, as (2 - 1) * 16 = 16. Slot 1 is therefore id 17 and slot 15
        // is id 31; the other slots stay empty.
        kernel::image::StringBlock block;
        block[1] = "Seventeen";      // id 17
        block[15] = "Thirty-one\n!"; // id 31
        module.resources.push_back({ResourceId::Number(kernel::image::TypeString),
                                    ResourceId::Number(2),
                                    kernel::image::EncodeStringBlock(block)});
        kernel::DialogTemplate dialog;
        dialog.caption = "Caption";
        dialog.items.push_back({7, "button", "&OK", 0x50010001u, 0, 1, 2, 3, 4});
        module.resources.push_back({ResourceId::Number(kernel::image::TypeDialog),
                                    ResourceId::Number(300), kernel::image::EncodeDialog(dialog)});
        module.resources.push_back(
            {ResourceId::Named("Tune"), ResourceId::Named("Sound"), Bytes("RIFF-ish bytes")});
        module.resources.push_back(
            {ResourceId::Named("Tune"), ResourceId::Number(5), Bytes("numbered")});
        // Kept in a member because the registry points into these bytes until TearDown unregisters
        // them.
        image_ = kernel::image::EncodeImage(module);
        ASSERT_TRUE(kernel::RegisterModuleImage(image_.data(), image_.size()));
        kernel::RegisterModuleExports(exports_, 2);
    }
    void TearDown() override {
        kernel::UnregisterModule();
        // Loaded blocks are kept apart from the registry, so unregistering does not free them and
        // a leak still shows here.
        EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u) << "a test leaked a handle";
    }

    HINSTANCE instance = kernel::ModuleInstance();
    std::vector<uint8_t> image_;
    // Ordinal 9 differs from the entry's position, 2, so a lookup that used the position would be
    // noticed.
    const kernel::ModuleExport exports_[2] = {{"FIRSTPROC", 1, Clip}, {"SECONDPROC", 9, Other}};
};

TEST_F(ModuleResources, FindsByNameAndNumberWithoutRegardToCase) {
    struct Case {
        LPCSTR name, type;
        bool found;
    } cases[] = {
        {"Sound", "Tune", true},
        {"SOUND", "tune", true},
        {"sound", "TUNE", true},
        {MAKEINTRESOURCE(5), "Tune", true},
        {"#5", "Tune", true},
        {"#6", "Tune", false},
        {"Sounds", "Tune", false},
        {"Sound", "Tunes", false},
        {MAKEINTRESOURCE(300), MAKEINTRESOURCE(5), true},
        {"#300", "#5", true},
        {"300", "#5", false},
    };
    // A name made by MAKEINTRESOURCE is a number in pointer form and must not be read as text, so
    // the label is built from its low word.
    for (const Case& c : cases) {
        std::string label = IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(c.name)) : c.name;
        EXPECT_EQ(FindResource(instance, c.name, c.type) != 0, c.found) << label;
    }
    EXPECT_EQ(FindResource(0, "Sound", "Tune"), 0);
    EXPECT_EQ(FindResource(instance + 1, "Sound", "Tune"), 0);
    // Two resources of the same type must get different handles, as a handle stands for one place
    // in the directory.
    EXPECT_NE(FindResource(instance, "Sound", "Tune"), FindResource(instance, "#5", "Tune"));
}

TEST_F(ModuleResources, LoadLockUnlockAndFreeCountHandles) {
    HRSRC found = FindResource(instance, "Sound", "Tune");
    EXPECT_EQ(SizeofResource(instance, found), 14u);
    HGLOBAL handle = LoadResource(instance, found);
    ASSERT_NE(handle, 0);
    // The load count is now 2 for a single block, which is why the usage below still reports one
    // resource and two frees are needed.
    EXPECT_EQ(LoadResource(instance, found), handle) << "a second load shares the handle";
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 1u);

    char* bytes = static_cast<char*>(LockResource(handle));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "RIFF-ish bytes", 14), 0);
    // The count runs from the pointer to the end of the 14 bytes: 14 at the start, 4 at offset 10.
    // The address one past the end belongs to no resource.
    EXPECT_EQ(kernel::ResourceBytesFrom(bytes), 14u);
    EXPECT_EQ(kernel::ResourceBytesFrom(bytes + 10), 4u);
    EXPECT_FALSE(kernel::ResourceBytesFrom(bytes + 14).has_value());
    EXPECT_EQ(kernel::ResourceMemoryUsage().lockedResources, 1u);
    EXPECT_EQ(GlobalUnlock(handle), FALSE) << "the lock count is back at zero";
    EXPECT_EQ(kernel::ResourceMemoryUsage().lockedResources, 0u);

    // FALSE means the load was undone, not that it failed. This call takes the count from 2 to 1
    // and the next one to 0, which erases the block.
    EXPECT_EQ(FreeResource(handle), FALSE);
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 1u) << "loaded twice, freed once";
    EXPECT_EQ(FreeResource(handle), FALSE);
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u);
    EXPECT_NE(FreeResource(handle), FALSE) << "a freed handle is no resource";
    EXPECT_EQ(LockResource(handle), nullptr);
    // The pointer dangles by now, but it is only compared as an address and not read through.
    EXPECT_FALSE(kernel::ResourceBytesFrom(bytes).has_value());

    // Handles that were never handed out.
    EXPECT_EQ(LoadResource(instance, 0), 0);
    EXPECT_EQ(LoadResource(instance, 0x7FFF), 0);
    EXPECT_EQ(LoadResource(0, found), 0);
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(GlobalUnlock(0), FALSE);
}

// The result counts the characters copied without the NUL, so a buffer of 9 holds 8 characters of
// "Seventeen" and a buffer of 1 only the terminator. Id 18 is an empty slot of a stored block,
// while id 1000 would need block 1000 / 16 + 1 = 63, which the module lacks; both give an empty
// text.
TEST_F(ModuleResources, LoadStringCutsToTheBufferAndTerminates) {
    struct Case {
        UINT id;
        int bufferSize;
        int result;
        const char* text;
    } cases[] = {
        {17, 40, 9, "Seventeen"}, {17, 10, 9, "Seventeen"}, {17, 9, 8, "Seventee"},
        {17, 2, 1, "S"},          {17, 1, 0, ""},           {31, 40, 12, "Thirty-one\n!"},
        {18, 40, 0, ""},          {1000, 40, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The filler shows whether the byte just after the allowed size was touched. The largest
        // size used is 40, so that byte lies inside the 64-byte array.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(instance, c.id, buffer, c.bufferSize), c.result) << c.id;
        EXPECT_STREQ(buffer, c.text) << c.id << " into " << c.bufferSize;
        EXPECT_EQ(buffer[c.bufferSize], 'x') << "nothing written past the buffer";
    }
    char buffer[4] = "abc";
    // A size of zero leaves no room even for the NUL, so the old contents must survive.
    EXPECT_EQ(LoadString(instance, 17, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(LoadString(0, 17, buffer, 4), 0);
}

TEST_F(ModuleResources, DialogTemplatesAndIdentity) {
    std::optional<kernel::DialogTemplate> dialog =
        kernel::LoadDialogTemplate(instance, MAKEINTRESOURCE(300));
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->caption, "Caption");
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].text, "&OK");
    EXPECT_EQ(dialog->items[0].style, 0x50010001u);
    EXPECT_FALSE(kernel::LoadDialogTemplate(instance, MAKEINTRESOURCE(301)).has_value());
    // Number 300 exists, but as a dialog: the type is part of the lookup, so the same number is no
    // icon.
    EXPECT_FALSE(kernel::LoadIconImage(instance, MAKEINTRESOURCE(300)).has_value());
    EXPECT_EQ(kernel::ModuleName(), "TESTMOD");
    EXPECT_EQ(kernel::ModuleDescription(), "A test module");
}

TEST_F(ModuleResources, ExportsByNameOrOrdinalOfTheOwnModuleOnly) {
    EXPECT_EQ(kernel::FindModuleExport(instance, "FIRSTPROC"), Clip);
    EXPECT_EQ(kernel::FindModuleExport(instance, "secondproc"), Other);
    EXPECT_EQ(kernel::FindModuleExport(instance, MAKEINTRESOURCE(9)), Other);
    // SECONDPROC is second in the table, yet ordinal 2 must find nothing because its stored
    // ordinal is 9.
    EXPECT_EQ(kernel::FindModuleExport(instance, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(kernel::FindModuleExport(instance, "RegisterPenApp"), nullptr);
    // The pen extension's module handle is 0 when none is installed.
    EXPECT_EQ(kernel::FindModuleExport(0, "FIRSTPROC"), nullptr);
    EXPECT_EQ(kernel::FindModuleExport(0, "RegisterPenApp"), nullptr);
}

TEST(ModuleImage, DamagedImagesAreRefused) {
    kernel::image::ModuleImage module;
    module.moduleName = "M";
    module.resources.push_back({ResourceId::Named("T"), ResourceId::Number(1), Bytes("data")});
    // This image takes 36 bytes: a 32-byte header and directory, then the 4 bytes of "data". The
    // loop below tries lengths 0 to 31, each of which cuts into the directory.
    std::vector<uint8_t> good = kernel::image::EncodeImage(module);
    ASSERT_EQ(kernel::image::DecodeImage(good.data(), good.size()), module);

    // Every cut-short image is refused, and so is a bad magic or an entry past the end.
    for (size_t size = 0; size < good.size() - 4; ++size)
        EXPECT_FALSE(kernel::image::ReadDirectory(good.data(), size).has_value()) << size;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    EXPECT_FALSE(kernel::RegisterModuleImage(badMagic.data(), badMagic.size()));
    std::vector<uint8_t> pastEnd = good;
    // Index 36 - 5 = 31 is the high byte of the little-endian size field, so the size becomes
    // 0x7F000004, far more than the 4 bytes left after offset 32.
    pastEnd[pastEnd.size() - 5] = 0x7F; // the entry's size
    EXPECT_FALSE(kernel::RegisterModuleImage(pastEnd.data(), pastEnd.size()));
    // Relies on the registry being empty beforehand, which the fixture's TearDown ensures for
    // tests that ran earlier in this process.
    EXPECT_EQ(kernel::ModuleName(), "") << "nothing was registered";
}

} // namespace
