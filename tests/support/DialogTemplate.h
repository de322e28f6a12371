// Dialog templates read back from a module's resources, to compare them
// field by field with what the dialog procedures and their users expect.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One control of an extended dialog template.
struct DialogItem {
    int32_t id;
    // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox", or the
    // class's name in small letters (the resource compiler writes capitals).
    std::string className;
    std::string text;  // "#108" for an ordinal
    int16_t x, y, cx, cy;
    uint32_t style, exStyle;
};

struct DialogTemplate {
    uint32_t style = 0, exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, windowClass, caption, typeface;
    uint16_t pointSize = 0;
    std::vector<DialogItem> items;
};

// False when the module has no such dialog or its template is damaged.
bool LoadDialogTemplate(HMODULE module, int id, DialogTemplate& out);

}  // namespace testsupport
