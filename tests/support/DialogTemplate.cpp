/*
 * Parses an extended dialog template from a module's resources into plain structures.
 * LoadDialogTemplate walks the bytes once from front to back through a Reader, which keeps the
 * position, and ClassOf gives each control's class one spelling. The format has no field offsets,
 * so every field must be read in order, including those whose value is dropped.
 */
#include "tests/support/DialogTemplate.h"

#include <cctype>
#include <cstring>

namespace testsupport {

namespace {

// A bounds-checked cursor. A read that would pass the end gives zero but still advances, and the
// position never moves back, so one overrun() check after the last read covers them all. With 2
// bytes left, a 4-byte read gives 0 and ends 2 past the size.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    T get() {
        T value{};
        if (at_ + sizeof(T) <= size_) std::memcpy(&value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // A UTF-16 text, empty, or an ordinal written as "#n"; ours are ASCII.
    std::string sizeOrOrdinal() {
        const uint16_t first = get<uint16_t>();
        if (first == 0xFFFF) return "#" + std::to_string(get<uint16_t>());
        std::string text;
        for (uint16_t c = first; c != 0 && at_ <= size_; c = get<uint16_t>())
            text += static_cast<char>(c);
        return text;
    }
    // Rounds the offset from the template's start up to a multiple of 4: 18 becomes 20, and 20
    // stays.
    void alignTo4() { at_ = (at_ + 3) & ~size_t{3}; }
    bool overrun() const { return at_ > size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::string ClassOf(const std::string& raw) {
    static const char* ordinals[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (raw.size() > 1 && raw[0] == '#') {
        // Predefined classes are stored as ordinals from 0x80: "#129" is 0x81, index 1, "Edit". An
        // ordinal outside the table keeps its "#n" form.
        const int atom = std::stoi(raw.substr(1));
        if (atom >= 0x80 && atom <= 0x85) return ordinals[atom - 0x80];
    }
    for (const char* name : ordinals)
        if (_stricmp(name, raw.c_str()) == 0) return name;
    // Class names are case-blind, and the resource compiler writes them in
    // capitals: compared in small letters.
    std::string lower = raw;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

bool LoadDialogTemplate(HMODULE module, int id, DialogTemplate& out) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (!found) return false;
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    Reader in(data, SizeofResource(module, found));
    // An extended template starts with version 1 and the signature 0xFFFF; the older format is
    // refused, since its fields are laid out differently.
    if (in.get<uint16_t>() != 1 || in.get<uint16_t>() != 0xFFFF) return false;  // DLGTEMPLATEEX
    in.get<uint32_t>();                                                         // help id
    out.exStyle = in.get<uint32_t>();
    out.style = in.get<uint32_t>();
    const uint16_t count = in.get<uint16_t>();
    out.x = in.get<int16_t>(), out.y = in.get<int16_t>();
    out.cx = in.get<int16_t>(), out.cy = in.get<int16_t>();
    out.menu = in.sizeOrOrdinal();
    out.windowClass = in.sizeOrOrdinal();
    out.caption = in.sizeOrOrdinal();
    // The font fields exist only when the style asks for a font; reading them otherwise would
    // consume the first control's bytes.
    if (out.style & (DS_SETFONT | DS_SHELLFONT)) {
        out.pointSize = in.get<uint16_t>();
        in.get<uint16_t>();  // weight
        in.get<uint8_t>();   // italic
        in.get<uint8_t>();   // character set
        out.typeface = in.sizeOrOrdinal();
    }
    for (int i = 0; i < count; ++i) {
        in.alignTo4();
        DialogItem item{};
        in.get<uint32_t>();  // help id
        item.exStyle = in.get<uint32_t>();
        item.style = in.get<uint32_t>();
        item.x = in.get<int16_t>(), item.y = in.get<int16_t>();
        item.cx = in.get<int16_t>(), item.cy = in.get<int16_t>();
        item.id = in.get<int32_t>();
        item.className = ClassOf(in.sizeOrOrdinal());
        item.text = in.sizeOrOrdinal();
        // Size in bytes of the control's creation data, which is stepped over to reach the next
        // control.
        const uint16_t extra = in.get<uint16_t>();
        for (uint16_t b = 0; b < extra; ++b) in.get<uint8_t>();
        out.items.push_back(item);
    }
    return !in.overrun();
}

}  // namespace testsupport
