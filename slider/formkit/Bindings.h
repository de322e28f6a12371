// What a form binds by name when it builds itself from a layout: the
// handlers its events call, and the fields that hold its controls. Building
// fails when the layout names a handler that is not here (or one of the wrong
// shape for its event), or a field names no control of the field's type.
#pragma once

#include "slider/formkit/Controls.h"

#include <map>
#include <string>
#include <vector>

namespace formkit {

class Bindings {
public:
    // For create, click, change and paint.
    template <typename T>
    void bind(const std::string& name, T* self, void (T::*method)(Control&)) {
        notify_[name] = [self, method](Control& sender) { (self->*method)(sender); };
    }
    template <typename T>
    void bind(const std::string& name, T* self, void (T::*method)(Control&, char&)) {
        keyPress_[name] = [self, method](Control& sender, char& key) { (self->*method)(sender, key); };
    }
    template <typename T>
    void bind(const std::string& name, T* self, void (T::*method)(Control&, CloseAction&)) {
        close_[name] = [self, method](Control& sender, CloseAction& action) {
            (self->*method)(sender, action);
        };
    }

    // The field is set to the control of that name once the controls exist,
    // before the form's create event runs.
    template <typename T>
    void field(const std::string& name, T*& slot) {
        fields_.push_back({name, [&slot](Control* control) {
                               slot = ControlAs<T>(control);
                               return slot != nullptr;
                           }});
    }

    struct Field {
        std::string name;
        std::function<bool(Control*)> set;
    };
    const std::vector<Field>& fields() const { return fields_; }

    const NotifyEvent* notify(const std::string& name) const { return find(notify_, name); }
    const KeyPressEvent* keyPress(const std::string& name) const { return find(keyPress_, name); }
    const CloseEvent* close(const std::string& name) const { return find(close_, name); }

private:
    template <typename Event>
    static const Event* find(const std::map<std::string, Event>& table, const std::string& name) {
        const auto found = table.find(name);
        return found == table.end() ? nullptr : &found->second;
    }

    std::map<std::string, NotifyEvent> notify_;
    std::map<std::string, KeyPressEvent> keyPress_;
    std::map<std::string, CloseEvent> close_;
    std::vector<Field> fields_;
};

}  // namespace formkit
