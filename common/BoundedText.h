// Text kept in place, at most Capacity characters and always NUL-terminated:
// the plug-ins are built without exceptions, so text that must not allocate
// lives here. A write that does not fit keeps what fits and marks the text
// as cut, so a path too long for the system is refused rather than opened
// shortened.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace common {

// The part of text from `from` on, at most count characters: substr without
// its range check, which reports by throwing. A start past the end gives an
// empty part.
inline std::string_view Part(std::string_view text, std::size_t from,
                             std::size_t count = std::string_view::npos) {
    if (from > text.size()) from = text.size();
    const std::size_t left = text.size() - from;
    return std::string_view(text.data() + from, count < left ? count : left);
}

template <std::size_t Capacity>
class BoundedText {
public:
    BoundedText() = default;
    explicit BoundedText(std::string_view text) { append(text); }
    // A literal converts as it is written, so a text can stand in for one.
    BoundedText(const char* text) { append(text); }  // NOLINT(google-explicit-constructor)
    BoundedText& operator=(std::string_view text) {
        clear();
        append(text);
        return *this;
    }
    BoundedText& operator=(const char* text) { return *this = std::string_view(text); }

    static constexpr std::size_t capacity() { return Capacity; }

    // False when the text had to be cut to fit.
    bool append(std::string_view text) {
        std::size_t count = text.size();
        const std::size_t room = Capacity - length_;
        if (count > room) {
            count = room;
            cut_ = true;
        }
        if (count > 0) std::memcpy(chars_ + length_, text.data(), count);
        length_ += count;
        chars_[length_] = '\0';
        return count == text.size();
    }
    bool append(char c) { return append(std::string_view(&c, 1)); }

    void clear() {
        length_ = 0;
        chars_[0] = '\0';
        cut_ = false;
    }
    // For a callee that writes into data(): the length it reports, within
    // the capacity.
    void setLength(std::size_t length) {
        length_ = length < Capacity ? length : Capacity;
        chars_[length_] = '\0';
    }

    // For a callee that stopped short of what it had.
    void markCut() { cut_ = true; }

    // True unless a write was cut since the last clear.
    bool whole() const { return !cut_; }
    bool empty() const { return length_ == 0; }
    std::size_t size() const { return length_; }
    const char* c_str() const { return chars_; }
    char* data() { return chars_; }
    std::string_view view() const { return std::string_view(chars_, length_); }
    operator std::string_view() const { return view(); }

    friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }
    friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator!=(const BoundedText& a, const BoundedText& b) { return !(a == b); }
    friend bool operator!=(const BoundedText& a, std::string_view b) { return !(a == b); }
    friend bool operator==(const BoundedText& a, const char* b) {
        return a.view() == std::string_view(b);
    }
    friend bool operator!=(const BoundedText& a, const char* b) { return !(a == b); }
    // Any stream that takes a string_view (a test's message, for one); the
    // DLLs, which have none, never instantiate it.
    template <typename Stream>
    friend Stream& operator<<(Stream& out, const BoundedText& text) {
        out << text.view();
        return out;
    }

private:
    char chars_[Capacity + 1] = {};
    std::size_t length_ = 0;
    bool cut_ = false;
};

}  // namespace common
