#include "deskhost/DefaultDesktop.h"

#include <algorithm>
#include <cstring>

namespace deskhost {

namespace {

// Fields of the plug-ins' blocks that a default object needs and that
// TSDefault leaves to the host. Offsets are the blocks' published layouts.
namespace meterBlock {
constexpr size_t kWidth = 4, kHeight = 8, kPollDelay = 12, kStyle = 16, kMonitor = 20;
constexpr size_t kBackColor = 24, kMeterColor = 28, kFillGraph = 40;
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

// The first desk shows what a meter can be: each style, each in its own
// colours, large enough (the graph's width is its number of samples) and
// polled often enough that a few seconds of history fill a visible part.
struct MeterLook {
    int32_t monitor, style, width, height;
    uint32_t back, meter;
    int32_t fill;
};

bool Meter(std::vector<uint8_t>& block, const MeterLook& look) {
    using namespace meterBlock;
    return Put(block, kMonitor, look.monitor) && Put(block, kStyle, look.style) &&
           Put(block, kWidth, look.width) && Put(block, kHeight, look.height) &&
           Put(block, kPollDelay, uint32_t{100}) && Put(block, kBackColor, look.back) &&
           Put(block, kMeterColor, look.meter) && Put(block, kFillGraph, look.fill);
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
        LONG x, y;
    };
    static const Entry kEntries[] = {
        {"Meterra", "cpu-graph", 40, 40},
        {"Meterra", "memory-graph", 190, 40},
        {"Meterra", "cpu-bar", 340, 40},
        {"Meterra", "battery-bar", 490, 40},
        {"Sliderra", "horizontal-slider", 40, 150},
        {"Sliderra", "vertical-slider", 190, 150},
        {"Trashwatch", "watcher", 290, 150},
    };
    std::vector<DesktopRecord> records;
    for (const Entry& entry : kEntries) {
        DesktopRecord record;
        record.plugin = entry.plugin;
        record.preset = entry.preset;
        record.position = POINT{entry.x, entry.y};
        records.push_back(std::move(record));
    }
    return records;
}

bool ApplyPreset(const std::string& preset, std::vector<uint8_t>& block) {
    using namespace meterBlock;
    // Colours are 0x00BBGGRR.
    if (preset == "cpu-graph") return Meter(block, {kCpu, kGraph, 120, 60, 0x00402010, 0x0040E040, 1});
    if (preset == "memory-graph")
        return Meter(block, {kMemory, kGraph, 120, 60, 0x00301818, 0x0000A0FF, 0});
    if (preset == "cpu-bar")
        return Meter(block, {kCpu, kHorizontalBar, 120, 30, 0x00303030, 0x00E0C000, 0});
    // Wide enough for the whole label: a narrower bar cuts it.
    if (preset == "battery-bar")
        return Meter(block, {kBattery, kVerticalBar, 44, 60, 0x00303030, 0x0000D0FF, 0});
    if (preset == "horizontal-slider")
        return Slider(block, sliderBlock::kHorizontal, "HSliderBack.bmp", "HSliderThumb.bmp");
    if (preset == "vertical-slider")
        return Slider(block, sliderBlock::kVertical, "VSliderBack.bmp", "VSliderThumb.bmp");
    return preset == "watcher";
}

}  // namespace deskhost
