// A table of objects reached through 16-bit handles.
//
// Each kind of object (windows, GDI objects, device contexts) has a table of its own
// with a range of handle values of its own, so a handle of the wrong kind is never
// mistaken for a live object. Freed slots are reused in the order they were freed,
// which keeps a just-freed handle dead for as long as possible. Slots live in one
// vector that never shrinks, so steady create/delete cycles allocate nothing.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace user {

template <class T> class HandleTable {
  public:
    // Handles first .. first + capacity - 1.
    HandleTable(uint16_t first, uint16_t capacity) : first_(first), capacity_(capacity) {
        assert(uint32_t(first) + capacity <= 0x10000u && first != 0);
    }

    // A new handle holding `value`, or 0 when the table is full.
    uint16_t add(T value) {
        uint32_t index;
        if (freeCount_ > 0) {
            index = free_[freeHead_];
            freeHead_ = (freeHead_ + 1) % free_.size();
            --freeCount_;
        } else if (slots_.size() < capacity_) {
            index = uint32_t(slots_.size());
            slots_.emplace_back();
            free_.push_back(0); // the free ring can hold every slot
        } else {
            return 0;
        }
        Slot& slot = slots_[index];
        slot.used = true;
        slot.value = std::move(value);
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
        if (handle < first_ || size_t(handle - first_) >= slots_.size()) return nullptr;
        Slot& slot = slots_[handle - first_];
        return slot.used ? &slot : nullptr;
    }

    uint16_t first_;
    uint32_t capacity_;
    std::vector<Slot> slots_;
    std::vector<uint16_t> free_; // a ring of freed slot indices
    size_t freeHead_ = 0;
    size_t freeCount_ = 0;
    size_t live_ = 0;
};

} // namespace user
