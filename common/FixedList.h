// A list of at most Capacity items kept in place, for what the plug-ins hold
// a known handful of: adding to a full list is refused and reported, never an
// allocation that could fail by throwing.
#pragma once

#include <cstddef>
#include <utility>

namespace common {

template <typename T, std::size_t Capacity>
class FixedList {
public:
    static constexpr std::size_t capacity() { return Capacity; }

    // False, and the list unchanged, when it is full.
    bool push_back(T item) {
        if (count_ == Capacity) return false;
        items_[count_++] = std::move(item);
        return true;
    }
    // Removes item i, moving the items after it down one place, so that the
    // others keep their order; the place freed at the end takes the empty
    // state. An index beyond the list removes nothing.
    void erase(std::size_t i) {
        if (i >= count_) return;
        for (std::size_t j = i + 1; j < count_; ++j) items_[j - 1] = std::move(items_[j]);
        items_[--count_] = T{};
    }
    void clear() {
        // Items already made keep their storage; giving them their empty
        // state releases what they own now rather than at the list's end.
        for (std::size_t i = 0; i < count_; ++i) items_[i] = T{};
        count_ = 0;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    T& back() { return items_[count_ - 1]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

private:
    T items_[Capacity] = {};
    std::size_t count_ = 0;
};

}  // namespace common
