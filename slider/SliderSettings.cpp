#include "slider/SliderSettings.h"

#include <cstring>

namespace slider {

NameText ReadNameField(const char (&field)[kNameFieldSize]) {
    const void* nul = std::memchr(field, '\0', kNameFieldSize);
    const size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : kNameFieldSize;
    return NameText(std::string_view(field, length));
}

void CopyNameToField(std::string_view name, char (&field)[kNameFieldSize]) {
    const size_t length = name.size() < kNameFieldSize - 1 ? name.size() : kNameFieldSize - 1;
    std::memcpy(field, name.data(), length);
    std::memset(field + length, 0, kNameFieldSize - length);
}

void WriteDefaults(SliderSettings& settings) {
    settings.width = 50;
    settings.height = 100;
    settings.sliderType = SLIDER_VERTICAL;
    settings.thumbPos = 0;
    settings.thumbExtent = 10;
}

}  // namespace slider
