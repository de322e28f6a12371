// The message loop of a form that runs inside someone else's thread.
#pragma once

#include <optional>

namespace formkit {

// Takes every message now waiting for the calling thread, whatever its window
// (or none) and number, translating key messages into characters and
// dispatching each. A quit message stops the drain and is handed back instead
// of dispatched: it belongs to the thread's own loop, which must see it again.
std::optional<int> DrainThreadMessages();

// Sleeps until the next message arrives. Messages sent from other threads
// are delivered meanwhile.
void WaitForThreadMessage();

}  // namespace formkit
