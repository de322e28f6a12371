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
//
// A layout is ours and known when we build, so it is held in fixed room: a
// layout with more controls, or longer names or texts, than the limits below
// is refused as damaged, like any other fault.
#pragma once

#include "common/BoundedText.h"
#include "common/FixedList.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace formkit {

enum class ControlKind { Form, Label, Edit, Combo, Button, Group, PaintBox };

constexpr size_t kMaxControls = 32;
constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxTextLength = 63;
// The form binds create and close; every other kind has one event.
constexpr size_t kMaxEventsPerControl = 2;

using Name = common::BoundedText<kMaxNameLength>;
using ControlText = common::BoundedText<kMaxTextLength>;
// What a parse or a build reports when it fails.
using ErrorText = common::BoundedText<127>;

struct EventBinding {
    Name event;    // "click", "change", ...
    Name handler;  // the name the form registered it under
};

struct ControlPlan {
    ControlKind kind = ControlKind::Label;
    Name name;
    Name parent;  // empty for the form
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ControlText text;
    common::FixedList<EventBinding, kMaxEventsPerControl> events;
    common::BoundedText<LF_FACESIZE - 1> fontFace;  // form only
    int fontHeight = 0;                             // form only; character height in pixels
    int itemHeight = 0;                             // combo only; 0 keeps the system's
};

struct Layout {
    common::FixedList<ControlPlan, kMaxControls> controls;  // the form first, then in creation order

    const ControlPlan& form() const { return controls.front(); }
    // The window identifier a control gets on its form: stable for a given
    // layout, so that code outside the form can find a control by name.
    std::optional<int> controlId(std::string_view name) const;
};

struct LayoutResult {
    std::optional<Layout> layout;
    ErrorText error;  // "line N: why" when layout is empty
};

LayoutResult ParseLayout(std::string_view text);

// The text of an RCDATA resource of the module, or nothing when missing. It
// stays readable while the module is loaded.
std::optional<std::string_view> LoadLayoutResource(HMODULE module, const char* name);

// The first control id; the form itself has none.
constexpr int kFirstControlId = 100;

}  // namespace formkit
