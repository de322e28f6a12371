// The process-wide slot tables: what the plug-in keeps about each object it
// started, and the entry points that start, size and end objects.
#pragma once

#include "common/Raii.h"
#include "host/HostContract.h"
#include "slider/SliderSettings.h"

#include <cstdint>
#include <utility>

namespace slider {

constexpr int kSlotCount = 100;
// Written into a block whose TSInit found every slot handed out: no slot
// ever has this number, so the object draws in colours and ends quietly.
constexpr uint8_t kNoSlot = 255;

// A slot's bitmaps; either may be absent. The slot owns them.
struct SliderImages {
    SliderImages() = default;
    SliderImages(const SliderImages&) = delete;
    SliderImages& operator=(const SliderImages&) = delete;
    SliderImages(SliderImages&&) noexcept = default;
    // Releases its own bitmaps (out of the drawing DCs first), then takes the other's.
    SliderImages& operator=(SliderImages&& other) noexcept {
        if (this != &other) {
            Release();
            background = std::move(other.background);
            thumb = std::move(other.thumb);
        }
        return *this;
    }
    ~SliderImages() { Release(); }
    // Takes the bitmaps out of the drawing DCs, then deletes them.
    void Release();

    common::UniqueBitmap background;
    common::UniqueBitmap thumb;
};

// Slots are handed out in order and never again during one load of the
// library, so objectCount also bounds every scan of the tables.
struct Slot {
    uint32_t window;
    int32_t id;
    int32_t tag;
    SliderImages images;  // empty unless the slot is live
    bool live;
};
struct SlotTable {
    Slot slots[kSlotCount];
    uint8_t objectCount;
};
// The table is the module's own, reached only through the functions below.

// A slot handed out and not yet released.
bool IsLiveSlot(int slot);
// The live slot of the object drawn in this window, or null; the last one
// when several name it.
const Slot* LiveSlotOfWindow(uint32_t window);
// Back to the table at load, every slot's bitmaps released; for tests that
// link the modules directly.
void ResetSlots();
// The bitmaps of a live slot; nullptr for any other slot byte.
const SliderImages* LiveImages(uint8_t slot);

void InitObject(const host::HostObject& object, SliderSettings& settings);
void UninitObject(SliderSettings& settings);

}  // namespace slider
