// What a form binds by name when it builds itself from a layout: the
// handlers its events call, and the fields that hold its controls. Building
// fails when the layout names a handler that is not here (or one of the wrong
// shape for its event), or a field names no control of the field's type.
// Names are kept as given, not copied: a form binds its own string literals.
#pragma once

#include "slider/formkit/Controls.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace formkit {

class Bindings {
public:
    // For create, click, change and paint; key presses; the form's close.
    template <typename T>
    void bind(const char* name, T* self, void (T::*method)(Control&)) {
        put(notify_, name, NotifyEvent(self, method));
    }
    template <typename T>
    void bind(const char* name, T* self, void (T::*method)(Control&, char&)) {
        put(keyPress_, name, KeyPressEvent(self, method));
    }
    template <typename T>
    void bind(const char* name, T* self, void (T::*method)(Control&, CloseAction&)) {
        put(close_, name, CloseEvent(self, method));
    }

    // The field is set to the control of that name once the controls exist,
    // before the form's create event runs.
    template <typename T>
    void field(const char* name, T*& slot) {
        fields_.push_back(Field{name, &slot, &Field::setAs<T>});
    }

    struct Field {
        const char* name;
        void* slot;  // the T* the field was bound to
        bool (*assign)(void* slot, Control* control);

        bool set(Control* control) const { return assign(slot, control); }

        template <typename T>
        static bool setAs(void* slot, Control* control) {
            T*& field = *static_cast<T**>(slot);
            field = ControlAs<T>(control);
            return field != nullptr;
        }
    };
    const std::vector<Field>& fields() const { return fields_; }

    const NotifyEvent* notify(const std::string& name) const { return find(notify_, name); }
    const KeyPressEvent* keyPress(const std::string& name) const { return find(keyPress_, name); }
    const CloseEvent* close(const std::string& name) const { return find(close_, name); }

private:
    // A form binds a dozen handlers or so: a list searched in order is enough.
    template <typename Handler>
    struct Named {
        const char* name;
        Handler event;
    };
    template <typename Handler>
    using Table = std::vector<Named<Handler>>;

    // A name bound again takes the later handler.
    template <typename Handler>
    static void put(Table<Handler>& table, const char* name, const Handler& handler) {
        for (auto& entry : table) {
            if (std::strcmp(entry.name, name) == 0) {
                entry.event = handler;
                return;
            }
        }
        table.push_back({name, handler});
    }
    template <typename Handler>
    static const Handler* find(const Table<Handler>& table, const std::string& name) {
        for (const auto& entry : table)
            if (entry.name == name) return &entry.event;
        return nullptr;
    }

    Table<NotifyEvent> notify_;
    Table<KeyPressEvent> keyPress_;
    Table<CloseEvent> close_;
    std::vector<Field> fields_;
};

}  // namespace formkit
