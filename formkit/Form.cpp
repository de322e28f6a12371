#include "formkit/Form.h"

#include "common/Barrier.h"
#include "common/Module.h"
#include "common/Raii.h"
#include "common/WindowSelf.h"

#include <utility>

namespace formkit {

namespace {

const char kFormClassName[] = "FormkitForm";

bool RegisterOne(const char* name, WNDPROC procedure, int background) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = common::ThisModule();
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A library must not leave its classes behind when it unloads: a later load
// at another address would find a class whose procedure no longer exists. So
// the classes live only while a form does; unregistering fails harmlessly
// while another form (a nested one) still has windows of them.
bool RegisterClasses() {
    return RegisterOne(kFormClassName, &Form::WindowProc, COLOR_BTNFACE) &&
           RegisterOne(PaintBox::kClassName, &PaintBox::WindowProc, COLOR_BTNFACE);
}

void UnregisterClasses() {
    UnregisterClassA(PaintBox::kClassName, common::ThisModule());
    UnregisterClassA(kFormClassName, common::ThisModule());
}

// Thin frame, no border icons. Children are not clipped: a group box paints
// only its frame, and the form's own background must show inside it.
const DWORD kFormStyle = WS_POPUP | WS_CAPTION;
const DWORD kFormExStyle = WS_EX_TOOLWINDOW;

struct WindowKind {
    const char* className;
    DWORD style;
    DWORD exStyle;
};

WindowKind KindOf(ControlKind kind) {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (kind) {
    case ControlKind::Label: return {"STATIC", child | SS_LEFTNOWORDWRAP, 0};
    case ControlKind::Edit: return {"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Combo: return {"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case ControlKind::Button: return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::Group: return {"BUTTON", child | BS_GROUPBOX, 0};
    case ControlKind::PaintBox: return {PaintBox::kClassName, child, 0};
    case ControlKind::Form: break;
    }
    return {nullptr, 0, 0};
}

// A label is as wide as its text in the form's font, never narrower than
// laid out: a font that draws wider than the one the layout was made with
// must not cut a caption short.
void FitLabel(HWND label, const ControlPlan& plan) {
    const common::UniqueWindowDc dc = common::GetWindowDc(nullptr);
    if (!dc) return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    common::SelectGuard select(dc.get(), font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    if (!GetTextExtentPoint32A(dc.get(), plan.text.c_str(), static_cast<int>(plan.text.size()), &extent))
        return;
    if (extent.cx > plan.width)
        SetWindowPos(label, nullptr, 0, 0, extent.cx, plan.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Null when there is no memory for it.
common::HeapPtr<Control> MakeControl(const ControlPlan& plan, int id) {
    switch (plan.kind) {
    case ControlKind::Button: return common::MakeOnHeap<Button>(plan.kind, plan.name, id);
    case ControlKind::Combo: return common::MakeOnHeap<ComboBox>(plan.kind, plan.name, id);
    case ControlKind::Edit: return common::MakeOnHeap<Edit>(plan.kind, plan.name, id);
    case ControlKind::PaintBox: return common::MakeOnHeap<PaintBox>(plan.kind, plan.name, id);
    default: return common::MakeOnHeap<Control>(plan.kind, plan.name, id);
    }
}

// Appends each of the entries the text separates with "|".
void AppendEntries(ComboBox& combo, std::string_view text) {
    if (text.empty()) return;
    for (;;) {
        const size_t bar = text.find('|');
        // An entry is shorter than the text that holds it.
        const ControlText entry(common::Part(text, 0, bar));
        combo.append(entry.c_str());
        if (bar == std::string_view::npos) return;
        text.remove_prefix(bar + 1);
    }
}

// A control's place on the form: its own place plus those of its groups.
POINT PlaceOnForm(const Layout& layout, const ControlPlan& plan) {
    POINT at{plan.left, plan.top};
    std::string_view parent = plan.parent;
    while (!parent.empty()) {
        const ControlPlan* container = nullptr;
        for (const auto& candidate : layout.controls)
            if (candidate.name == parent) container = &candidate;
        if (container == nullptr || container->kind == ControlKind::Form) break;
        at.x += container->left;
        at.y += container->top;
        parent = container->parent;
    }
    return at;
}

}  // namespace

Form::~Form() { teardown(); }

void Form::teardown() {
    window_.reset();
    controls_.clear();
    font_.reset();
    UnregisterClasses();
}

bool Form::build(const Layout& layout, const Bindings& bindings, ErrorText& error) {
    teardown();
    if (layout.controls.empty() || layout.form().kind != ControlKind::Form) {
        error = "the layout has no form";
        return false;
    }
    if (!bindings.complete()) {
        error = "more handlers or fields than the form holds";
        return false;
    }
    // Every handler and field is bound before any window exists, so a layout
    // that does not fit the form leaves nothing behind.
    if (!bindEvents(layout, bindings, error) || !bindFields(bindings, error)) {
        controls_.clear();
        onCreate_ = nullptr;
        onClose_ = nullptr;
        return false;
    }
    bool built = RegisterClasses();
    if (!built) error = "cannot register the window classes";
    built = built && createWindow(layout.form(), error);
    for (size_t i = 1; built && i < layout.controls.size(); ++i)
        built = createControl(layout, layout.controls[i], i, error);
    if (!built) {
        teardown();
        return false;
    }
    // Groups go under everything so that their frames never hide what they hold.
    for (const auto& control : controls_)
        if (control->kind() == ControlKind::Group)
            SetWindowPos(control->handle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (onCreate_) onCreate_(self());
    return true;
}

bool Form::bindEvents(const Layout& layout, const Bindings& bindings, ErrorText& error) {
    controls_.clear();
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlPlan& plan = layout.controls[i];
        const int id = i == 0 ? 0 : kFirstControlId + static_cast<int>(i) - 1;
        common::HeapPtr<Control> control = MakeControl(plan, id);
        if (!control) {
            error = "no memory for the controls";
            return false;
        }
        for (const auto& binding : plan.events) {
            const NotifyEvent* notify = bindings.notify(binding.handler);
            const KeyPressEvent* keyPress = bindings.keyPress(binding.handler);
            const CloseEvent* close = bindings.close(binding.handler);
            bool bound = false;
            if (binding.event == "create" && notify) {
                onCreate_ = *notify;
                bound = true;
            } else if (binding.event == "close" && close) {
                onClose_ = *close;
                bound = true;
            } else if (binding.event == "click" && notify) {
                static_cast<Button&>(*control).onClick = *notify;
                bound = true;
            } else if (binding.event == "change" && notify) {
                static_cast<ComboBox&>(*control).onChange = *notify;
                bound = true;
            } else if (binding.event == "paint" && notify) {
                static_cast<PaintBox&>(*control).onPaint = *notify;
                bound = true;
            } else if (binding.event == "keypress" && keyPress) {
                static_cast<Edit&>(*control).onKeyPress = *keyPress;
                bound = true;
            }
            if (!bound) {
                error = plan.name;
                error.append(": no handler '");
                error.append(binding.handler);
                error.append("' for its ");
                error.append(binding.event);
                return false;
            }
        }
        // A layout holds no more controls than the list.
        controls_.push_back(std::move(control));
    }
    return true;
}

bool Form::bindFields(const Bindings& bindings, ErrorText& error) {
    for (const auto& field : bindings.fields()) {
        if (!field.set(find<Control>(field.name))) {
            error = "no control ";
            error.append(field.name);
            error.append(" of the field's kind");
            return false;
        }
    }
    return true;
}

bool Form::createWindow(const ControlPlan& plan, ErrorText& error) {
    RECT frame{0, 0, plan.width, plan.height};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    window_.reset(CreateWindowExA(kFormExStyle, kFormClassName, plan.text.c_str(), kFormStyle, 0, 0,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  common::ThisModule(), this));
    if (!window_) {
        error = "cannot create the form's window";
        return false;
    }
    self().attach(window_.get());
    if (!plan.fontFace.empty()) {
        font_.reset(CreateFontA(-plan.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, plan.fontFace.c_str()));
    }
    return true;
}

bool Form::createControl(const Layout& layout, const ControlPlan& plan, size_t index, ErrorText& error) {
    Control& control = *controls_[index];
    const WindowKind kind = KindOf(plan.kind);
    const POINT at = PlaceOnForm(layout, plan);
    int height = plan.height;
    // A drop-down list's window height includes its dropped list.
    if (plan.kind == ControlKind::Combo) height += 8 * (plan.itemHeight > 0 ? plan.itemHeight : 16);
    const bool isCombo = plan.kind == ControlKind::Combo;
    HWND window = CreateWindowExA(
        kind.exStyle, kind.className, isCombo ? "" : plan.text.c_str(), kind.style, at.x, at.y,
        plan.width, height, window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id())),
        common::ThisModule(), plan.kind == ControlKind::PaintBox ? &control : nullptr);
    if (window == nullptr) {
        error = plan.name;
        error.append(": cannot create its window");
        return false;
    }
    control.attach(window);
    if (font_) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    if (plan.kind == ControlKind::Label) FitLabel(window, plan);
    if (auto* combo = ControlAs<ComboBox>(&control)) {
        if (plan.itemHeight > 0) SendMessageA(window, CB_SETITEMHEIGHT, 0, plan.itemHeight);
        AppendEntries(*combo, plan.text);
    } else if (auto* edit = ControlAs<Edit>(&control)) {
        edit->subclass();
    }
    return true;
}

void Form::show() {
    RECT frame{};
    GetWindowRect(handle(), &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(handle(), SW_SHOW);
    UpdateWindow(handle());
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Form* self = common::WindowSelf<Form>::At(window, message, lParam);
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return common::Guarded<LRESULT>(
        0, [&] { return self->handleMessage(window, message, wParam, lParam); });
}

LRESULT Form::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: onClose(); return 0;
    case WM_NCDESTROY: onDestroyed(window); break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Form::onCommand(int id, int code) {
    const int index = id - kFirstControlId + 1;
    if (id < kFirstControlId || index >= static_cast<int>(controls_.size())) return;
    Control& control = *controls_[static_cast<size_t>(index)];
    if (auto* button = ControlAs<Button>(&control)) {
        if (code == BN_CLICKED && button->onClick) button->onClick(*button);
    } else if (auto* combo = ControlAs<ComboBox>(&control)) {
        if (code == CBN_SELCHANGE && combo->onChange) combo->onChange(*combo);
    }
}

// Without a handler a close request hides the form; a handler may keep it
// as it is.
void Form::onClose() {
    CloseAction action = CloseAction::Hide;
    if (onClose_) onClose_(self(), action);
    if (action == CloseAction::Hide) ShowWindow(handle(), SW_HIDE);
}

// Whoever destroyed the window, the form forgets it: its handle may soon
// name another window.
void Form::onDestroyed(HWND window) {
    common::WindowSelf<Form>::Forget(window);
    if (window_.get() == window) window_.release();
    if (!controls_.empty()) self().attach(nullptr);
}

}  // namespace formkit
