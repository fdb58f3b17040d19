// 16-bit handles: the range of values of each kind, and a table of objects reached
// through them.
//
// Each kind of handle (windows, GDI objects, device contexts, resources, memory blocks,
// ...) takes its values from a range of its own, and no two ranges overlap, so a handle of
// the wrong kind is never mistaken for a live object. A table hands out the handles of
// one kind. Freed slots are reused in the order they were freed, which keeps a just-freed
// handle dead for as long as possible. Slots live in one vector that never shrinks, so
// steady create/delete cycles allocate nothing.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kernel {

enum class HandleKind {
    Window,         // HWND
    Instance,       // HINSTANCE, HMODULE: the program's one module
    GdiObject,      // HPEN, HBRUSH, HFONT, HPALETTE, HICON
    FoundResource,  // HRSRC
    LoadedResource, // HGLOBAL of a loaded resource
    DeviceContext,  // HDC
    Menu,           // HMENU
    Cursor,         // HCURSOR
    LocalMemory,    // HLOCAL
};

struct HandleRange {
    HandleKind kind;
    uint16_t first;
    uint16_t count;
    constexpr uint32_t end() const { return uint32_t(first) + count; } // one past the last
    constexpr bool holds(uint32_t handle) const { return handle >= first && handle < end(); }
};

// In ascending order. 0 is no handle; 1 to 0xFF are the brushes a window class names by
// system colour (COLOR_x + 1); 0xFFFF is left out, as it reads as -1.
inline constexpr std::array<HandleRange, 9> HandleRanges = {{
    {HandleKind::Window, 0x0100, 0x0F00},
    {HandleKind::Instance, 0x1000, 0x0100},
    {HandleKind::GdiObject, 0x2000, 0x2000},
    {HandleKind::FoundResource, 0x4000, 0x1000},
    {HandleKind::LoadedResource, 0x5000, 0x1000},
    {HandleKind::DeviceContext, 0x6000, 0x1000},
    {HandleKind::Menu, 0x7E00, 0x0100},
    {HandleKind::Cursor, 0x7F00, 0x0100},
    {HandleKind::LocalMemory, 0x8000, 0x7FFF},
}};

constexpr HandleRange RangeOf(HandleKind kind) {
    for (const HandleRange& range : HandleRanges)
        if (range.kind == kind) return range;
    return HandleRange{kind, 0, 0};
}

// The kind whose range holds `handle`; nothing for 0, the colour brushes and the gaps.
constexpr std::optional<HandleKind> KindOfHandle(uint32_t handle) {
    for (const HandleRange& range : HandleRanges)
        if (range.holds(handle)) return range.kind;
    return std::nullopt;
}

constexpr bool HandleRangesAreDisjoint() {
    for (size_t i = 0; i < HandleRanges.size(); ++i) {
        if (HandleRanges[i].first < 0x100 || HandleRanges[i].end() > 0xFFFF) return false;
        if (i > 0 && HandleRanges[i].first < HandleRanges[i - 1].end()) return false;
    }
    return true;
}
static_assert(HandleRangesAreDisjoint(), "handle ranges overlap or leave their bounds");

template <class T> class HandleTable {
  public:
    // The handles of `kind`, all of its range.
    explicit HandleTable(HandleKind kind)
        : first_(RangeOf(kind).first), capacity_(RangeOf(kind).count) {
        assert(capacity_ > 0);
    }

    // A new handle holding `value`, or 0 when the table is full.
    uint16_t add(T value) {
        return make([&](T& slot) { slot = std::move(value); });
    }
    // A new handle whose value `fill(T&)` sets up in place, from a value-initialised T; 0
    // (and no call) when the table is full. For values that cost to make and move.
    template <class F> uint16_t make(F&& fill) {
        uint32_t index;
        if (freeCount_ > 0) {
            index = free_[freeHead_];
            freeHead_ = (freeHead_ + 1) % free_.size();
            --freeCount_;
        } else if (slotCount_ < capacity_) {
            index = slotCount_;
            slots_.emplace_back();
            ++slotCount_;
            free_.push_back(0); // the free ring can hold every slot
        } else {
            return 0;
        }
        Slot& slot = slots_[index];
        slot.used = true;
        fill(slot.value); // a slot's value is T{} while it is free (see remove)
        ++live_;
        return uint16_t(first_ + index);
    }

    T* get(uint16_t handle) {
        Slot* slot = find(handle);
        return slot ? &slot->value : nullptr;
    }
    const T* get(uint16_t handle) const { return const_cast<HandleTable*>(this)->get(handle); }

    bool remove(uint16_t handle) {
        Slot* slot = find(handle);
        if (!slot) return false;
        slot->used = false;
        slot->value = T{};
        uint32_t index = handle - first_;
        free_[(freeHead_ + freeCount_) % free_.size()] = uint16_t(index);
        ++freeCount_;
        --live_;
        return true;
    }

    size_t live() const { return live_; }

    // Calls f(handle, value) for every live object in handle order.
    template <class F> void forEach(F&& f) {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].used) f(uint16_t(first_ + i), slots_[i].value);
    }

  private:
    struct Slot {
        bool used = false;
        T value{};
    };
    Slot* find(uint16_t handle) {
        const uint32_t index = uint32_t(handle) - first_; // wraps below the range
        if (index >= slotCount_) return nullptr;
        Slot& slot = slots_[index];
        return slot.used ? &slot : nullptr;
    }

    uint16_t first_;
    uint32_t capacity_;
    std::vector<Slot> slots_;
    // slots_.size(), kept at hand: a look-up compares with it, and the vector would work it
    // out by a division.
    uint32_t slotCount_ = 0;
    std::vector<uint16_t> free_; // a ring of freed slot indices
    size_t freeHead_ = 0;
    size_t freeCount_ = 0;
    size_t live_ = 0;
};

} // namespace kernel
