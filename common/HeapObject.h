// Objects and buffers on the C runtime's heap whose allocation failure is a
// returned value: operator new, even the nothrow form, reaches the throwing
// allocator, which a plug-in built without exceptions must not link.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace common {

// Destroys through the (virtual) destructor and frees the storage. The
// classes held this way derive singly, so a base pointer is the storage's.
struct HeapDelete {
    template <typename T>
    void operator()(T* object) const {
        object->~T();
        std::free(object);
    }
};
template <typename T>
using HeapPtr = std::unique_ptr<T, HeapDelete>;

// The object, or an empty pointer when there is no memory for it.
template <typename T, typename... Args>
HeapPtr<T> MakeOnHeap(Args&&... args) {
    void* storage = std::malloc(sizeof(T));
    if (storage == nullptr) return nullptr;
    return HeapPtr<T>(::new (storage) T(std::forward<Args>(args)...));
}

// A zero-filled array of trivial items; empty until allocate succeeds.
template <typename T>
class HeapArray {
public:
    bool allocate(std::size_t count) {
        items_.reset(count > 0 ? static_cast<T*>(std::calloc(count, sizeof(T))) : nullptr);
        size_ = items_ ? count : 0;
        return count == 0 || items_ != nullptr;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return items_.get(); }
    const T* data() const { return items_.get(); }
    T& operator[](std::size_t i) { return items_.get()[i]; }
    const T& operator[](std::size_t i) const { return items_.get()[i]; }

private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };
    std::unique_ptr<T, Free> items_;
    std::size_t size_ = 0;
};

}  // namespace common
