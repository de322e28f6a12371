#include "deskhost/DeskObject.h"

#include "deskhost/TilePainter.h"

#include <algorithm>

namespace deskhost {

namespace {

// The tag is the host's own number for an object; plug-ins only hand it back.
constexpr int32_t kTagBase = 1000;

LONG ClipSide(int32_t side) { return std::min(std::max(side, int32_t{1}), kMaxObjectSide); }

}  // namespace

DeskObject::DeskObject(Plugin& plugin, int32_t id, std::vector<uint8_t> block, Journal& journal)
    : plugin_(plugin), journal_(journal), block_(std::move(block)) {
    record_.id = id;
    record_.tag = kTagBase + id;
    label_ = plugin.name() + "#" + std::to_string(id);
    // The block is exactly the declared size: the plug-in may write all of it.
    block_.resize(static_cast<size_t>(plugin.blockSize()), 0);
    if (!plugin.drawn()) size_ = SIZE{kTileWidth, kTileHeight};
}

void DeskObject::callDefault() {
    const int32_t result = plugin_.defaults(nullptr, block_.data());
    journal_.call("TSDefault", label_, result);
}

bool DeskObject::callInit(HWND window) {
    record_.window = host::WordFromHandle(window);
    initCalled_ = true;
    const int32_t result = plugin_.init(&record_, block_.data());
    journal_.call("TSInit", label_, result);
    // Only a zero result refuses; the slider answers -1 and the others 1.
    started_ = result != 0;
    return started_;
}

void DeskObject::callUninit() {
    if (!started_) return;
    const int32_t result = plugin_.uninit(&record_, block_.data());
    journal_.call("TSUninit", label_, result);
    started_ = false;
}

SIZE DeskObject::callGetObjectSize() {
    if (!started_ || !plugin_.drawn()) return size_;
    const int32_t result = plugin_.getObjectSize(&record_, block_.data());
    journal_.call("TSGetObjectSize", label_, result);
    const SIZE clipped{ClipSide(record_.width), ClipSide(record_.height)};
    if ((clipped.cx != record_.width || clipped.cy != record_.height) && !sizeReported_) {
        journal_.report(label_ + " asks for " + std::to_string(record_.width) + " x " +
                        std::to_string(record_.height) + " pixels; shown as " +
                        std::to_string(clipped.cx) + " x " + std::to_string(clipped.cy));
        sizeReported_ = true;
    }
    return clipped;
}

void DeskObject::callConfig(HWND owner) {
    if (!started_ || !plugin_.config) return;
    // Other calls may run while the plug-in's window is open; this flag keeps
    // the host from removing the object under it.
    configuring_ = true;
    const int32_t result = plugin_.config(&record_, block_.data(), owner);
    configuring_ = false;
    journal_.call("TSConfig", label_, result);
}

void DeskObject::callCommand() {
    if (!started_ || !plugin_.command) return;
    const int32_t result = plugin_.command(nullptr, nullptr);
    journal_.call("TSCommand", label_, result);
}

void DeskObject::render(const char* reason) {
    if (!started_) return;
    if (!buffer_.ensure(size_.cx, size_.cy)) {
        if (!bufferReported_)
            journal_.report("no memory for a " + std::to_string(size_.cx) + " x " +
                            std::to_string(size_.cy) + " picture of " + label_);
        bufferReported_ = true;
        return;
    }
    if (!plugin_.drawn()) {
        PaintTile(buffer_.dc(), RECT{0, 0, size_.cx, size_.cy}, plugin_.name(), lastNotification_);
        return;
    }
    record_.dc = host::WordFromHandle(buffer_.dc());
    const int32_t result = plugin_.drawMsg(&record_, block_.data());
    journal_.call("TSDrawMsg", label_, result, reason);
}

}  // namespace deskhost
