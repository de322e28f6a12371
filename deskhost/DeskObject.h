// One object on the desk: its plug-in, the HostObject record and settings
// block the host keeps for it, its window and picture. The entry-point calls
// live here, each logged, so the order the contract asks for is kept in one place.
#pragma once

#include "common/Raii.h"
#include "deskhost/BackBuffer.h"
#include "deskhost/Journal.h"
#include "deskhost/Plugin.h"
#include "host/HostContract.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace deskhost {

class DeskObject;

// What an object window tells the desk; implemented by Desk.
class ObjectEvents {
public:
    virtual void onPaint(DeskObject& object, HDC dc) = 0;
    virtual void onContextMenu(DeskObject& object, POINT screen) = 0;
    virtual void onClick(DeskObject& object) = 0;
    virtual void onMoved(DeskObject& object) = 0;

protected:
    ~ObjectEvents() = default;
};

// Larger sides are clipped: a damaged block must not ask for a gigabyte bitmap.
constexpr int32_t kMaxObjectSide = 4096;

class DeskObject {
public:
    DeskObject(Plugin& plugin, int32_t id, std::vector<uint8_t> block, Journal& journal);
    // The window goes first, while everything its procedure may reach still exists.
    ~DeskObject() { window.reset(); }
    DeskObject(const DeskObject&) = delete;
    DeskObject& operator=(const DeskObject&) = delete;

    Plugin& plugin() const { return plugin_; }
    int32_t id() const { return record_.id; }
    const host::HostObject& record() const { return record_; }
    const std::vector<uint8_t>& block() const { return block_; }
    // Only a new object's block may be adjusted by the host, between
    // TSDefault and TSInit; afterwards it is the plug-in's.
    std::vector<uint8_t>* blockBeforeInit() { return initCalled_ ? nullptr : &block_; }
    const std::string& label() const { return label_; }

    // The contract's calls. TSDefault is for a new object only, before
    // TSInit; every other call needs a started object.
    void callDefault();
    bool callInit(HWND window);  // false: the plug-in refused the object
    void callUninit();
    // Sizes a drawn object from TSGetObjectSize, clipped to 1..kMaxObjectSide.
    SIZE callGetObjectSize();
    void callConfig(HWND owner);
    void callCommand();
    // Paints the object into its back buffer: TSDrawMsg for a drawn object,
    // the notification tile for the others.
    void render(const char* reason);

    bool started() const { return started_; }
    bool configuring() const { return configuring_; }

    SIZE size() const { return size_; }
    void setSize(SIZE size) { size_ = size; }
    const BackBuffer& buffer() const { return buffer_; }
    uint32_t lastNotification() const { return lastNotification_; }
    void setLastNotification(uint32_t code) { lastNotification_ = code; }

    // Filled by the desk.
    common::UniqueWindow window;
    POINT position{0, 0};
    std::vector<std::string> extraLines;
    std::string section;  // its name in the desktop file
    size_t order = 0;     // place in the desktop file
    struct WindowLink {
        ObjectEvents* events;
        DeskObject* object;
    } link{nullptr, this};

private:
    Plugin& plugin_;
    Journal& journal_;
    host::HostObject record_{};
    std::vector<uint8_t> block_;
    std::string label_;
    bool started_ = false;
    bool initCalled_ = false;
    bool configuring_ = false;
    SIZE size_{1, 1};
    BackBuffer buffer_;
    uint32_t lastNotification_ = 0;
    bool sizeReported_ = false;
    bool bufferReported_ = false;
};

}  // namespace deskhost
