// The COM pieces come with the stand-in windows.h.
#pragma once

#include <windows.h>
