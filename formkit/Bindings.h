// What a form binds by name when it builds itself from a layout: the
// handlers its events call, and the fields that hold its controls. Building
// fails when the layout names a handler that is not here (or one of the wrong
// shape for its event), or a field names no control of the field's type.
// Names are kept as given, not copied: a form binds its own string literals.
#pragma once

#include "common/FixedList.h"
#include "formkit/Controls.h"

#include <cstring>
#include <string_view>
#include <type_traits>

namespace formkit {

class Bindings {
public:
    // The handler Method of self, under name: for create, click, change and
    // paint a member taking (Control&), for key presses (Control&, char&),
    // for the form's close (Control&, CloseAction&).
    template <auto Method>
    void bind(const char* name, typename HandlerOf<decltype(Method)>::Class* self) {
        using Handler = typename HandlerOf<decltype(Method)>::EventType;
        put(tableOf<Handler>(), name, Handler::template Of<Method>(self));
    }

    // The field is set to the control of that name once the controls exist,
    // before the form's create event runs.
    template <typename T>
    void field(const char* name, T*& slot) {
        if (!fields_.push_back(Field{name, &slot, &Field::setAs<T>})) complete_ = false;
    }

    struct Field {
        const char* name = nullptr;
        void* slot = nullptr;  // the T* the field was bound to
        bool (*assign)(void* slot, Control* control) = nullptr;

        bool set(Control* control) const { return assign(slot, control); }

        template <typename T>
        static bool setAs(void* slot, Control* control) {
            T*& field = *static_cast<T**>(slot);
            field = ControlAs<T>(control);
            return field != nullptr;
        }
    };
    const common::FixedList<Field, kMaxControls>& fields() const { return fields_; }

    const NotifyEvent* notify(std::string_view name) const { return find(notify_, name); }
    const KeyPressEvent* keyPress(std::string_view name) const { return find(keyPress_, name); }
    const CloseEvent* close(std::string_view name) const { return find(close_, name); }

    // Every handler name bound, for a check against a layout.
    template <typename Visit>
    void forEachHandlerName(Visit visit) const {
        for (const auto& entry : notify_) visit(entry.name);
        for (const auto& entry : keyPress_) visit(entry.name);
        for (const auto& entry : close_) visit(entry.name);
    }

    // False when a handler or field found no room: the form then refuses
    // to build, as it does for a handler that is missing.
    bool complete() const { return complete_; }

private:
    // A form binds a dozen handlers or so: a list searched in order is enough.
    template <typename Handler>
    struct Named {
        const char* name = nullptr;
        Handler event;
    };
    static constexpr size_t kMaxHandlers = 24;
    template <typename Handler>
    using Table = common::FixedList<Named<Handler>, kMaxHandlers>;

    template <typename Handler>
    Table<Handler>& tableOf() {
        if constexpr (std::is_same_v<Handler, NotifyEvent>) {
            return notify_;
        } else if constexpr (std::is_same_v<Handler, KeyPressEvent>) {
            return keyPress_;
        } else {
            static_assert(std::is_same_v<Handler, CloseEvent>, "a handler of no event's shape");
            return close_;
        }
    }

    // A name bound again takes the later handler.
    template <typename Handler>
    void put(Table<Handler>& table, const char* name, const Handler& handler) {
        for (auto& entry : table) {
            if (std::strcmp(entry.name, name) == 0) {
                entry.event = handler;
                return;
            }
        }
        if (!table.push_back({name, handler})) complete_ = false;
    }
    template <typename Handler>
    static const Handler* find(const Table<Handler>& table, std::string_view name) {
        for (const auto& entry : table)
            if (entry.name == name) return &entry.event;
        return nullptr;
    }

    Table<NotifyEvent> notify_;
    Table<KeyPressEvent> keyPress_;
    Table<CloseEvent> close_;
    common::FixedList<Field, kMaxControls> fields_;
    bool complete_ = true;
};

}  // namespace formkit
