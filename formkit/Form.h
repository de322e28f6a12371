// A form built at run time from a layout: a tool window with the layout's
// real Win32 controls, whose events reach the handlers the layout names.
#pragma once

#include "common/FixedList.h"
#include "common/HeapObject.h"
#include "common/Raii.h"
#include "formkit/Controls.h"
#include "formkit/Bindings.h"
#include "formkit/Layout.h"

#include <windows.h>

#include <string_view>

namespace formkit {

class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the hidden window and every control, binds each event to its
    // handler and each field to its control, and runs the create event. When
    // the layout asks for a handler that is missing, a field finds no control,
    // or a window or a control's memory cannot be had, the answer is false
    // with the reason, and nothing of the form is left.
    bool build(const Layout& layout, const Bindings& bindings, ErrorText& error);

    // Centred on the screen, not modal.
    void show();

    HWND handle() const { return window_.get(); }
    // False once the window is gone, whoever destroyed it.
    bool alive() const { return static_cast<bool>(window_); }
    // The form itself, as the sender of its own events.
    Control& self() { return *controls_.front(); }

    // The control of that name and type, or null.
    template <typename T>
    T* find(std::string_view name) const {
        for (const auto& control : controls_)
            if (control->name() == name) return ControlAs<T>(control.get());
        return nullptr;
    }

    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

private:
    bool createWindow(const ControlPlan& plan, ErrorText& error);
    bool createControl(const Layout& layout, const ControlPlan& plan, size_t index, ErrorText& error);
    bool bindEvents(const Layout& layout, const Bindings& bindings, ErrorText& error);
    bool bindFields(const Bindings& bindings, ErrorText& error);
    void teardown();

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    void onClose();
    void onDestroyed(HWND window);

    // The form's own first, then as laid out.
    common::FixedList<common::HeapPtr<Control>, kMaxControls> controls_;
    NotifyEvent onCreate_;
    CloseEvent onClose_;
    common::UniqueFont font_;
    common::UniqueWindow window_;  // destroyed before the controls and the font
};

}  // namespace formkit
