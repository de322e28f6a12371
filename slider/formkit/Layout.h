// A form's stored layout: one line per control, read at run time.
//
//   # comment
//   KIND NAME PARENT LEFT TOP WIDTH HEIGHT "TEXT" [key=value ...]
//
// KIND is form, label, edit, combo, button, group or paintbox. The first line
// is the form itself, with PARENT "-", its client size as WIDTH and HEIGHT,
// and its caption as TEXT; LEFT and TOP of the form are not used, because a
// form opens centred on the screen. Every other control names as PARENT the
// form or a group declared on an earlier line, and its place is relative to
// that parent. A combo's TEXT lists its entries separated by "|". TEXT is
// taken as it stands between the quotes, which it cannot contain.
//
// Keys: events (create and close on the form, click on a button, change on a
// combo, keypress on an edit, paint on a paint box) name the form's handler;
// font="Face" and fontheight=N on the form; itemheight=N on a combo.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace formkit {

enum class ControlKind { Form, Label, Edit, Combo, Button, Group, PaintBox };

struct EventBinding {
    std::string event;    // "click", "change", ...
    std::string handler;  // the name the form registered it under
};

struct ControlPlan {
    ControlKind kind = ControlKind::Label;
    std::string name;
    std::string parent;  // empty for the form
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string text;
    std::vector<EventBinding> events;
    std::string fontFace;  // form only
    int fontHeight = 0;    // form only; character height in pixels
    int itemHeight = 0;    // combo only; 0 keeps the system's
};

struct Layout {
    std::vector<ControlPlan> controls;  // the form first, then in creation order

    const ControlPlan& form() const { return controls.front(); }
    // The window identifier a control gets on its form: stable for a given
    // layout, so that code outside the form can find a control by name.
    std::optional<int> controlId(const std::string& name) const;
};

struct LayoutResult {
    std::optional<Layout> layout;
    std::string error;  // "line N: why" when layout is empty
};

LayoutResult ParseLayout(const std::string& text);

// The text of an RCDATA resource of the module, or nothing when missing.
std::optional<std::string> LoadLayoutResource(HMODULE module, const char* name);

// The first control id; the form itself has none.
constexpr int kFirstControlId = 100;

}  // namespace formkit
