// FindResource, LoadResource, LockResource, GlobalUnlock, FreeResource,
// SizeofResource: resource handles over the registered image.
//
// A found resource's handle (HRSRC) names its place in the image's directory.
// Loading copies the resource's bytes into a block of its own, so a caller may
// write to what it locked and a read past the end is a read past a real block.
// Loading a resource that is already loaded gives the same handle and counts
// one load more; FreeResource counts one down and frees the block at zero.
#include "kernel/resources/module_registry.h"

#include "kernel/handle_table.h"
#include "kernel/startup.h"

#include <functional>
#include <map>
#include <vector>

namespace kernel {
namespace {

// Found-resource handles are the first of their range plus the directory index; loaded
// blocks have a range of their own, so one is never taken for the other.
constexpr HandleRange Found = RangeOf(HandleKind::FoundResource);
constexpr HandleRange Loaded = RangeOf(HandleKind::LoadedResource);

struct LoadedBlock {
    size_t entry = 0;
    std::vector<uint8_t> bytes;
    int loads = 0;
    int locks = 0;
};

struct Blocks {
    std::map<HGLOBAL, LoadedBlock> loaded;
    HGLOBAL next = Loaded.first;

    // The next free handle of the range, 0 when every one is taken.
    HGLOBAL freeHandle() {
        for (uint32_t tried = 0; tried < Loaded.count; ++tried) {
            HGLOBAL h = next;
            next = HGLOBAL(next + 1 == Loaded.end() ? Loaded.first : next + 1);
            if (!loaded.contains(h)) return h;
        }
        return 0;
    }
};

Blocks& TheBlocks() {
    static Blocks blocks;
    return blocks;
}

std::optional<size_t> EntryOfFound(HRSRC resource) {
    if (!Found.holds(resource) || size_t(resource - Found.first) >= resources::EntryCount())
        return std::nullopt;
    return size_t(resource - Found.first);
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
    if (!index || *index >= kernel::Found.count) return 0;
    return HRSRC(kernel::Found.first + *index);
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
    if (!handle) return 0;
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
