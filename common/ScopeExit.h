// Runs an action when the scope that holds it ends, for a one-off restore
// (a window enabled again, a control word put back) that a class of its own
// would not explain better than the two lines that make and undo the change.
//
// The action's type is a template parameter, not a general function object:
// the plug-ins are built without exceptions, and nothing here allocates.
#pragma once

#include <utility>

namespace common {

// Neither copied nor moved: it belongs to the scope that made it. A function
// may still hand one out, as a value that initialises its holder in place.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() {
        if (armed_) action_();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ScopeExit(ScopeExit&&) = delete;
    ScopeExit& operator=(ScopeExit&&) = delete;

    // For a change that is to stay after all: the action never runs.
    void dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

}  // namespace common
