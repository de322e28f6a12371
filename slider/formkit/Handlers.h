// The handlers a form offers its layout, each under the name the layout uses
// for it. Building a form fails when the layout names a handler that is not
// here, or one of the wrong shape for its event.
#pragma once

#include "slider/formkit/Controls.h"

#include <map>
#include <string>

namespace formkit {

class Handlers {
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
};

}  // namespace formkit
