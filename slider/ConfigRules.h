// The configuration form's rules that need no window: number texts and the
// matching of a stored name against the listed ones.
#pragma once

#include "common/BoundedText.h"
#include "slider/ThemeBitmaps.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace slider {

// A signed 32-bit decimal: an optional sign and digits, nothing else. Empty
// text, blanks, other characters and values out of range give nothing.
std::optional<int32_t> TryParseInt32(std::string_view text);

// The number in decimal, as TryParseInt32 reads it back.
using NumberText = common::BoundedText<11>;
NumberText FormatInt32(int32_t value);

// The index of the first entry after entry 0 that equals the stored name
// once both are upper-cased, or 0 (entry 0, never compared) without a match.
// entry(i) gives the i-th of count entries.
template <typename Entry>
int MatchStoredName(int count, Entry&& entry, std::string_view stored) {
    for (int i = 1; i < count; ++i)
        if (SameNameIgnoringCase(entry(i), stored)) return i;
    return 0;
}

}  // namespace slider
