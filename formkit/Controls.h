// The controls a form is built of: each wraps one real Win32 window that the
// form created and destroys. Events are plain function objects the form binds
// by handler name when it builds itself.
#pragma once

#include "common/HeapObject.h"
#include "common/PathText.h"
#include "formkit/Layout.h"

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace formkit {

class Canvas;
class Control;

// An entry of a list as read back: the entries are file names the theme
// folder's search gave, bounded by the path limit.
using WindowText = common::PathText;

// A control's own text, read whole however long it is: a user can paste
// thousands of characters into an edit, and a number with hundreds of
// leading zeros is still that number. A text that fits the room in place
// costs no allocation; a longer one is not whole() only when there was no
// memory for it.
class WholeText {
public:
    void read(HWND window);
    bool whole() const { return whole_; }
    std::string_view view() const {
        return std::string_view(heap_.empty() ? room_ : heap_.data(), length_);
    }
    operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
    friend bool operator==(const WholeText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const WholeText& a, const char* b) { return a.view() == b; }
    friend bool operator!=(const WholeText& a, std::string_view b) { return !(a == b); }
    // Any stream that takes a string_view (a test's message); the DLLs,
    // which have none, never instantiate it.
    template <typename Stream>
    friend Stream& operator<<(Stream& out, const WholeText& text) {
        out << text.view();
        return out;
    }

private:
    char room_[64] = {};
    common::HeapArray<char> heap_;
    std::size_t length_ = 0;
    bool whole_ = true;
};

enum class CloseAction { None, Hide };

// A handler: one member function of one object (the form class that bound
// it), called with the control that raised the event. Each member function
// bound gets a small function of its own that calls it (the member is its
// template argument), so an event holds only the object and that function:
// no member pointer is stored or converted, and it is smaller than a general
// function object, which matters in a 32-bit DLL that binds a dozen of them.
template <typename... Args>
class Event {
public:
    Event() = default;
    Event(std::nullptr_t) {}
    template <auto Method, typename T>
    static Event Of(T* self) {
        return Event(self, &Call<T, Method>);
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Control& sender, Args... args) const { call_(self_, sender, args...); }

private:
    using Thunk = void (*)(void* self, Control& sender, Args... args);
    Event(void* self, Thunk call) : self_(self), call_(call) {}

    template <typename T, void (T::*Method)(Control&, Args...)>
    static void Call(void* self, Control& sender, Args... args) {
        (static_cast<T*>(self)->*Method)(sender, args...);
    }

    void* self_ = nullptr;
    Thunk call_ = nullptr;
};

// What a member function handles: the class it belongs to and the event of
// its shape. Bindings takes only the shapes of the three events below.
template <typename Method>
struct HandlerOf;
template <typename T, typename... Args>
struct HandlerOf<void (T::*)(Control&, Args...)> {
    using Class = T;
    using EventType = Event<Args...>;
};

using NotifyEvent = Event<>;
using KeyPressEvent = Event<char&>;
using CloseEvent = Event<CloseAction&>;

class Control {
public:
    Control(ControlKind kind, std::string_view name, int id) : kind_(kind), name_(name), id_(id) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    const Name& name() const { return name_; }
    int id() const { return id_; }
    HWND handle() const { return window_; }

    WholeText text() const;
    void setText(const char* text);
    int clientWidth() const;
    int clientHeight() const;
    // Invalidates the whole control and paints it before returning.
    void repaint();

    // Set by the form once the window exists (and cleared when it goes).
    void attach(HWND window) { window_ = window; }

private:
    ControlKind kind_;
    Name name_;
    int id_;
    HWND window_ = nullptr;
};

class Button : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::Button;
    using Control::Control;
    NotifyEvent onClick;
};

// A drop-down list without typing. Entries are appended, read and selected
// by index; -1 is "no selection".
class ComboBox : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::Combo;
    using Control::Control;
    NotifyEvent onChange;

    void append(const char* entry);
    int count() const;
    WindowText item(int index) const;  // empty when the index names no entry
    int itemIndex() const;
    // An index outside the entries clears the selection.
    void setItemIndex(int index);
};

// A single-line edit whose typed characters pass through onKeyPress first:
// a handler that sets the character to 0 drops it.
class Edit : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::Edit;
    using Control::Control;
    KeyPressEvent onKeyPress;

    void subclass();  // called once by the form after creation
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

private:
    LRESULT filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC original_ = nullptr;
};

// A small window of its own whose whole look is what onPaint draws on its
// canvas; the form's face colour shows where nothing is drawn. It paints
// into any DC it is handed with WM_PRINTCLIENT, too.
class PaintBox : public Control {
public:
    static constexpr ControlKind kKind = ControlKind::PaintBox;
    using Control::Control;
    NotifyEvent onPaint;

    // The canvas of the paint under way; null outside onPaint.
    Canvas* canvas() const { return canvas_; }

    static const char kClassName[];
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

private:
    void paint(HWND window);
    void paintOn(HDC dc);
    Canvas* canvas_ = nullptr;
};

// The control as a T, or null when it is not one. The form makes each kind
// of control as the one class that names that kind, so the kind tells the
// class without the run-time type information the DLL is built without; a
// plain Control stands for every kind.
template <typename T>
T* ControlAs(Control* control) {
    if constexpr (std::is_same_v<T, Control>) {
        return control;
    } else {
        return control != nullptr && control->kind() == T::kKind ? static_cast<T*>(control) : nullptr;
    }
}

}  // namespace formkit
