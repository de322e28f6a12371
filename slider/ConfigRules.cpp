/*
 * Converts between decimal text and 32-bit integers, working in 64 bits so that the lowest value
 * needs no special case.
 */
#include "slider/ConfigRules.h"

namespace slider {

std::optional<int32_t> TryParseInt32(std::string_view text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    // Rejects empty text and a lone sign.
    if (at == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // One above INT32_MAX is let through for "-2147483648"; the final check rejects it without
        // the minus.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

NumberText FormatInt32(int32_t value) {
    char digits[11];
    size_t at = sizeof digits;
    // Counted as negative, so that the lowest value has its magnitude too.
    int64_t rest = value < 0 ? value : -static_cast<int64_t>(value);
    do {
        // rest is never positive, so its remainder is 0 to -9: -42 yields '2', then '4'.
        digits[--at] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    NumberText text;
    if (value < 0) text.append('-');
    text.append(std::string_view(digits + at, sizeof digits - at));
    return text;
}

}  // namespace slider
