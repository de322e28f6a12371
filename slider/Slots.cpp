#include "slider/Slots.h"

#include "slider/SourceDcs.h"
#include "slider/ThemeBitmaps.h"
#include "slider/ThumbGeometry.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

SlotTable slotTable{};

void LoadImages(SliderImages& images, SliderSettings& settings) {
    const NameText thumbName = ReadNameField(settings.thumbBitmap);
    if (thumbName != kNoBitmap) {
        images.thumb = LoadThemeBitmap(thumbName);
        if (images.thumb) {
            const SIZE size = BitmapSize(images.thumb.get());
            const LONG extent = settings.sliderType == SLIDER_HORIZONTAL ? size.cx : size.cy;
            settings.thumbExtent = static_cast<uint16_t>(extent);
        }
    }
    const NameText backName = ReadNameField(settings.backBitmap);
    if (backName != kNoBitmap) images.background = LoadThemeBitmap(backName);
}

void PlaceThumb(SliderSettings& settings) {
    settings.thumbPos =
        PlacedThumbPos(settings.sliderType, settings.width, settings.height, settings.thumbExtent,
                       settings.thumbPos, GetVolumeLevel(VolumeDevice()));
}

}  // namespace

void SliderImages::Release() {
    LetGoOfSource(background.get());
    LetGoOfSource(thumb.get());
    background.reset();
    thumb.reset();
}

bool IsLiveSlot(int slot) {
    return slot >= 0 && slot < slotTable.objectCount && slot < kSlotCount && slotTable.slots[slot].live;
}

const Slot* LiveSlotOfWindow(uint32_t window) {
    const Slot* found = nullptr;
    for (int slot = 0; slot < slotTable.objectCount; ++slot)
        if (IsLiveSlot(slot) && slotTable.slots[slot].window == window) found = &slotTable.slots[slot];
    return found;
}

void ResetSlots() {
    for (Slot& slot : slotTable.slots) {
        slot.images.Release();
        slot.window = 0;
        slot.id = 0;
        slot.tag = 0;
        slot.live = false;
    }
    slotTable.objectCount = 0;
}

const SliderImages* LiveImages(uint8_t slot) {
    return IsLiveSlot(slot) ? &slotTable.slots[slot].images : nullptr;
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
    // A bitmap that cannot be loaded (out of memory on a large theme file)
    // is simply absent: the slot is still handed out, and the object draws
    // that part in its colour.
    Slot& taken = slotTable.slots[slot];
    LoadImages(taken.images, settings);
    taken.window = object.window;
    taken.id = object.id;
    taken.tag = object.tag;
    taken.live = true;
    slotTable.objectCount = static_cast<uint8_t>(slot + 1);
    settings.slot = static_cast<uint8_t>(slot);
    PlaceThumb(settings);
}

void UninitObject(SliderSettings& settings) {
    const int slot = settings.slot;
    if (!IsLiveSlot(slot)) return;
    Slot& released = slotTable.slots[slot];
    released.images.Release();
    released.window = 0;
    released.id = 0;
    released.tag = 0;
    released.live = false;
}

}  // namespace slider
