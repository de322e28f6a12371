// Tesselon's record of one object as a test hands it to a plug-in: the id
// and the tag given, every other word 0 until a call below sets it, so that
// a call site names only the words its test is about.
//
//   host::HostObject object = testsupport::ObjectRecord(1, 2).window(deskWindow);
//
// A test that wants a strange record says so through the same calls
// (windowWord, dcWord take any word); the traffic of the fuzz tests and the
// soak draws the words a plug-in must not trust from its random source.
#pragma once

#include "host/HostContract.h"

#include <windows.h>

#include <cstdint>
#include <random>

namespace testsupport {

class ObjectRecord {
public:
    explicit ObjectRecord(int32_t id, int32_t tag = 0) {
        record_.id = id;
        record_.tag = tag;
    }

    // The window Tesselon shows the object in.
    ObjectRecord& window(HWND window) { return windowWord(host::WordFromHandle(window)); }
    ObjectRecord& windowWord(uint32_t word) {
        record_.window = word;
        return *this;
    }
    // The DC a draw paints into.
    ObjectRecord& dc(HDC dc) { return dcWord(host::WordFromHandle(dc)); }
    ObjectRecord& dcWord(uint32_t word) {
        record_.dc = word;
        return *this;
    }
    ObjectRecord& size(int32_t width, int32_t height) {
        record_.width = width;
        record_.height = height;
        return *this;
    }

    // Words drawn from the traffic's random source, always in the order
    // written here, so that a seed replays the same run: the tag alone, or
    // every word but the id and the size (the unread word, tag, window, DC).
    ObjectRecord& randomTag(std::mt19937& random) {
        record_.tag = static_cast<int32_t>(random());
        return *this;
    }
    ObjectRecord& randomWords(std::mt19937& random) {
        record_.unused = static_cast<int32_t>(random());
        record_.tag = static_cast<int32_t>(random());
        record_.window = static_cast<uint32_t>(random());
        record_.dc = static_cast<uint32_t>(random());
        return *this;
    }

    operator host::HostObject() const { return record_; }

private:
    host::HostObject record_{};
};

}  // namespace testsupport
