// The local heap: blocks reached through 16-bit handles.
//
// Blocks never move, so a moveable block differs from a fixed one only in
// that the program is expected to lock it before use; lock counts are kept so
// that LocalUnlock reports as the platform does. A block not asked to be
// zeroed is filled with 0xCC, so code that forgets LMEM_ZEROINIT shows it.
#include "win16.h"

#include "kernel/handle_table.h"
#include "kernel/memory_stats.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr kernel::HandleRange Range = kernel::RangeOf(kernel::HandleKind::LocalMemory);

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    unsigned locks = 0;
};

class LocalHeap {
  public:
    HLOCAL Allocate(UINT flags, UINT size) {
        size_t index = FreeSlot();
        if (index == 0) return 0;
        Block& block = slots_[index];
        block.bytes.reset(new uint8_t[size == 0 ? 1 : size]);
        std::memset(block.bytes.get(), (flags & LMEM_ZEROINIT) ? 0 : 0xCC, size == 0 ? 1 : size);
        block.size = size;
        block.locks = 0;
        stats_.liveBytes += size;
        ++stats_.liveBlocks;
        return static_cast<HLOCAL>(Range.first + index - 1);
    }

    Block* Find(HLOCAL handle) {
        if (!Range.holds(handle)) return nullptr;
        size_t index = size_t(handle - Range.first) + 1;
        if (index >= slots_.size() || !slots_[index].bytes) return nullptr;
        return &slots_[index];
    }

    bool Free(HLOCAL handle) {
        Block* block = Find(handle);
        if (!block) return false;
        stats_.liveBytes -= block->size;
        --stats_.liveBlocks;
        block->bytes.reset();
        freeSlots_.push_back(size_t(handle - Range.first) + 1);
        return true;
    }

    kernel::LocalMemoryStats Stats() const { return stats_; }

  private:
    // A free table index from 1 on (slot 0 is never used), 0 when the range is full.
    size_t FreeSlot() {
        if (!freeSlots_.empty()) {
            size_t index = freeSlots_.back();
            freeSlots_.pop_back();
            return index;
        }
        if (slots_.empty()) slots_.emplace_back();
        if (slots_.size() > Range.count) return 0;
        slots_.emplace_back();
        return slots_.size() - 1;
    }

    std::vector<Block> slots_;
    std::vector<size_t> freeSlots_;
    kernel::LocalMemoryStats stats_;
};

LocalHeap& Heap() {
    static LocalHeap heap;
    return heap;
}

} // namespace

namespace kernel {
LocalMemoryStats LocalMemoryUsage() {
    return Heap().Stats();
}
} // namespace kernel

extern "C" {

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    return Heap().Allocate(flags, bytes);
}

void* LocalLock(HLOCAL memory) {
    Block* block = Heap().Find(memory);
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

// Non-zero while the block is still locked, 0 once it is unlocked (or unknown).
BOOL LocalUnlock(HLOCAL memory) {
    Block* block = Heap().Find(memory);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0 ? TRUE : FALSE;
}

// 0 on success; the handle itself when it names no block.
HLOCAL LocalFree(HLOCAL memory) {
    return Heap().Free(memory) ? 0 : memory;
}

} // extern "C"
