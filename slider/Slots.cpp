#include "slider/Slots.h"

#include "slider/ThemeBitmaps.h"
#include "slider/ThumbGeometry.h"
#include "slider/pUnit.h"

namespace slider {

SlotTable slotTable{};

namespace {

void LoadImages(SliderImages& images, SliderSettings& settings) {
    const std::string thumbName = ReadNameField(settings.thumbBitmap);
    if (thumbName != kNoBitmap) {
        images.thumb = LoadThemeBitmap(thumbName);
        if (images.thumb) {
            const SIZE size = BitmapSize(images.thumb.get());
            const LONG extent = settings.sliderType == SLIDER_HORIZONTAL ? size.cx : size.cy;
            settings.thumbExtent = static_cast<uint16_t>(extent);
        }
    }
    const std::string backName = ReadNameField(settings.backBitmap);
    if (backName != kNoBitmap) images.background = LoadThemeBitmap(backName);
}

void PlaceThumb(SliderSettings& settings) {
    settings.thumbPos =
        PlacedThumbPos(settings.sliderType, settings.width, settings.height, settings.thumbExtent,
                       settings.thumbPos, GetVolumeLevel(VolumeDevice()));
}

}  // namespace

bool IsLiveSlot(int slot) {
    return slot >= 0 && slot < slotTable.objectCount && slot < kSlotCount &&
           slotTable.slots[slot].images != nullptr;
}

const SliderImages* LiveImages(uint8_t slot) {
    return IsLiveSlot(slot) ? slotTable.slots[slot].images.get() : nullptr;
}

void InitObject(const host::HostObject& object, SliderSettings& settings) {
    const int slot = slotTable.objectCount;
    if (slot >= kSlotCount) {
        // Every slot of this load is spent: the object still gets a thumb
        // where the volume puts it, but no slot, so no bitmaps and no drags.
        settings.slot = kNoSlot;
        PlaceThumb(settings);
        return;
    }
    // The slot is committed only once everything it needs exists: a bitmap
    // load that throws (out of memory on a large theme file) must leave the
    // tables as they were, or the next object would get the same slot. Until
    // then the block names no slot, so a TSUninit after such a failure
    // releases nothing, whatever slot byte the block held from before.
    settings.slot = kNoSlot;
    auto images = std::make_unique<SliderImages>();
    LoadImages(*images, settings);
    slotTable.slots[slot] = Slot{object.window, object.id, object.tag, std::move(images)};
    slotTable.objectCount = static_cast<uint8_t>(slot + 1);
    settings.slot = static_cast<uint8_t>(slot);
    PlaceThumb(settings);
}

void UninitObject(SliderSettings& settings) {
    const int slot = settings.slot;
    if (!IsLiveSlot(slot)) return;
    slotTable.slots[slot] = Slot{};
}

}  // namespace slider
