// FindResource, LoadResource, LockResource, GlobalUnlock, FreeResource,
// SizeofResource: resource handles over the registered image.
//
// A found resource's handle (HRSRC) names its place in the image's directory.
// Loading copies the resource's bytes into a block of its own, so a caller may
// write to what it locked and a read past the end is a read past a real block.
// Loading a resource that is already loaded gives the same handle and counts
// one load more; FreeResource counts one down and frees the block at zero.
#include "kernel/resources/module_registry.h"

#include "kernel/startup.h"

#include <functional>
#include <map>
#include <vector>

namespace kernel {
namespace {

// Found-resource handles are this base plus the directory index, so that a
// loaded-resource handle passed where a found one belongs is seldom taken for one.
constexpr HRSRC FoundBase = 0x4000;
constexpr size_t MaxFound = 0x3FFF;

struct LoadedBlock {
    size_t entry = 0;
    std::vector<uint8_t> bytes;
    int loads = 0;
    int locks = 0;
};

struct Blocks {
    std::map<HGLOBAL, LoadedBlock> loaded;
    HGLOBAL next = 0x6000;

    HGLOBAL freeHandle() {
        for (;;) {
            HGLOBAL h = next++;
            if (h != 0 && !loaded.contains(h)) return h;
        }
    }
};

Blocks& TheBlocks() {
    static Blocks blocks;
    return blocks;
}

std::optional<size_t> EntryOfFound(HRSRC resource) {
    if (resource <= FoundBase || size_t(resource - FoundBase) > resources::EntryCount())
        return std::nullopt;
    return size_t(resource - FoundBase - 1);
}

LoadedBlock* FindLoaded(HGLOBAL handle) {
    auto it = TheBlocks().loaded.find(handle);
    return it == TheBlocks().loaded.end() ? nullptr : &it->second;
}

} // namespace

ResourceMemoryStats ResourceMemoryUsage() {
    ResourceMemoryStats stats;
    for (const auto& [handle, block] : TheBlocks().loaded) {
        ++stats.loadedResources;
        if (block.locks > 0) ++stats.lockedResources;
        stats.bytes += block.bytes.size();
    }
    return stats;
}

std::optional<size_t> ResourceBytesFrom(const void* pointer) {
    auto p = reinterpret_cast<uintptr_t>(pointer);
    for (const auto& [handle, block] : TheBlocks().loaded) {
        if (block.bytes.empty()) continue;
        auto begin = reinterpret_cast<uintptr_t>(block.bytes.data());
        if (p >= begin && p - begin < block.bytes.size()) return block.bytes.size() - (p - begin);
    }
    return std::nullopt;
}

} // namespace kernel

extern "C" {

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    if (name == nullptr || type == nullptr) return 0;
    std::optional<size_t> index = kernel::resources::Find(
        instance, kernel::resources::IdFromArgument(type), kernel::resources::IdFromArgument(name));
    if (!index || *index >= kernel::MaxFound) return 0;
    return HRSRC(kernel::FoundBase + *index + 1);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    std::optional<size_t> entry = kernel::EntryOfFound(resource);
    if (!entry || instance == 0 || instance != kernel::ModuleInstance()) return 0;
    kernel::Blocks& blocks = kernel::TheBlocks();
    for (auto& [handle, block] : blocks.loaded) {
        if (block.entry == *entry) {
            ++block.loads;
            return handle;
        }
    }
    std::span<const uint8_t> data = kernel::resources::Data(*entry);
    HGLOBAL handle = blocks.freeHandle();
    kernel::LoadedBlock& block = blocks.loaded[handle];
    block.entry = *entry;
    block.bytes.assign(data.begin(), data.end());
    block.loads = 1;
    return handle;
}

void FAR* LockResource(HGLOBAL resource) {
    kernel::LoadedBlock* block = kernel::FindLoaded(resource);
    if (!block || block->bytes.empty()) return nullptr;
    ++block->locks;
    return block->bytes.data();
}

// As on the platform: non-zero while the block stays locked, 0 once its lock
// count is back at zero (or when the handle is no loaded resource).
BOOL GlobalUnlock(HGLOBAL memory) {
    kernel::LoadedBlock* block = kernel::FindLoaded(memory);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0;
}

// As on the platform: 0 when the load was undone, non-zero for a handle that
// is no loaded resource.
BOOL FreeResource(HGLOBAL resource) {
    kernel::LoadedBlock* block = kernel::FindLoaded(resource);
    if (!block) return TRUE;
    if (--block->loads == 0) kernel::TheBlocks().loaded.erase(resource);
    return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    std::optional<size_t> entry = kernel::EntryOfFound(resource);
    if (!entry || instance == 0 || instance != kernel::ModuleInstance()) return 0;
    return DWORD(kernel::resources::Entry(*entry).size);
}

} // extern "C"
