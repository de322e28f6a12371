#include "deskhost/DefaultDesktop.h"

#include <algorithm>
#include <cstring>

namespace deskhost {

namespace {

// Fields of the plug-ins' blocks that a default object needs and that
// TSDefault leaves to the host. Offsets are the blocks' published layouts.
namespace meterBlock {
constexpr size_t kStyle = 16, kMonitor = 20;
constexpr int32_t kGraph = 1, kHorizontalBar = 2, kVerticalBar = 3;
constexpr int32_t kCpu = 0, kMemory = 1, kBattery = 2;
}  // namespace meterBlock

namespace sliderBlock {
constexpr size_t kWidth = 0, kHeight = 2, kType = 4, kThumbColor = 16, kBackColor = 20;
constexpr size_t kThumbBitmap = 24, kBackBitmap = 55, kNameField = 31;
constexpr uint8_t kHorizontal = 0, kVertical = 1;
}  // namespace sliderBlock

template <typename T>
bool Put(std::vector<uint8_t>& block, size_t offset, T value) {
    if (block.size() < offset + sizeof value) return false;
    std::memcpy(block.data() + offset, &value, sizeof value);
    return true;
}

template <typename T>
T Get(const std::vector<uint8_t>& block, size_t offset) {
    T value{};
    if (block.size() >= offset + sizeof value) std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

bool PutName(std::vector<uint8_t>& block, size_t offset, const char* name) {
    if (block.size() < offset + sliderBlock::kNameField) return false;
    std::memset(block.data() + offset, 0, sliderBlock::kNameField);
    std::memcpy(block.data() + offset, name, std::min(std::strlen(name), sliderBlock::kNameField - 1));
    return true;
}

bool Meter(std::vector<uint8_t>& block, int32_t monitor, int32_t style) {
    return Put(block, meterBlock::kMonitor, monitor) && Put(block, meterBlock::kStyle, style);
}

// TSDefault sets the size and the orientation but leaves the colours and the
// bitmap names to the host; bytes of zero would name no file and paint black
// on black. The names are the demo theme's; a theme without them falls back
// to the colours.
bool Slider(std::vector<uint8_t>& block, uint8_t type, const char* back, const char* thumb) {
    if (!Put(block, sliderBlock::kType, type)) return false;
    if (type == sliderBlock::kHorizontal) {
        const uint16_t width = Get<uint16_t>(block, sliderBlock::kWidth);
        const uint16_t height = Get<uint16_t>(block, sliderBlock::kHeight);
        if (height > width) {  // a horizontal slider lies on its long side
            Put(block, sliderBlock::kWidth, height);
            Put(block, sliderBlock::kHeight, width);
        }
    }
    return Put(block, sliderBlock::kThumbColor, uint32_t{0x0000C0FF}) &&
           Put(block, sliderBlock::kBackColor, uint32_t{0x00404040}) &&
           PutName(block, sliderBlock::kBackBitmap, back) &&
           PutName(block, sliderBlock::kThumbBitmap, thumb);
}

}  // namespace

std::vector<DesktopRecord> DefaultDesktop() {
    struct Entry {
        const char* plugin;
        const char* preset;
        LONG x;
    };
    static const Entry kEntries[] = {
        {"Meterra", "cpu-graph", 40},          {"Meterra", "memory-bar", 120},
        {"Meterra", "battery-bar", 200},       {"Sliderra", "horizontal-slider", 280},
        {"Sliderra", "vertical-slider", 400},  {"Trashwatch", "watcher", 470},
    };
    std::vector<DesktopRecord> records;
    for (const Entry& entry : kEntries) {
        DesktopRecord record;
        record.plugin = entry.plugin;
        record.preset = entry.preset;
        record.position = POINT{entry.x, 40};
        records.push_back(std::move(record));
    }
    return records;
}

bool ApplyPreset(const std::string& preset, std::vector<uint8_t>& block) {
    using namespace meterBlock;
    if (preset == "cpu-graph") return Meter(block, kCpu, kGraph);
    if (preset == "memory-bar") return Meter(block, kMemory, kHorizontalBar);
    if (preset == "battery-bar") return Meter(block, kBattery, kVerticalBar);
    if (preset == "horizontal-slider")
        return Slider(block, sliderBlock::kHorizontal, "HSliderBack.bmp", "HSliderThumb.bmp");
    if (preset == "vertical-slider")
        return Slider(block, sliderBlock::kVertical, "VSliderBack.bmp", "VSliderThumb.bmp");
    if (preset == "watcher") return true;
    return false;
}

}  // namespace deskhost
