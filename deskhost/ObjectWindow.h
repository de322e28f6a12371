// The window of one object: a borderless tool window that shows the object's
// back buffer and passes clicks, menus and moves to the desk.
#pragma once

#include "deskhost/DeskObject.h"

#include <windows.h>

namespace deskhost {

// Created hidden: the plug-in sees the window at TSInit, before it is shown.
HWND CreateObjectWindow(DeskObject& object, ObjectEvents& events);

// Alt with the left button moves an object; a plain left press stays the
// plug-in's (the slider drags its thumb with it).
bool MoveGestureHeld();

}  // namespace deskhost
