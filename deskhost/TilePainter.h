// Objects of kind 1 draw nothing themselves; the host shows each as a small
// tile with the last notification it received.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace deskhost {

constexpr int kTileWidth = 112;
constexpr int kTileHeight = 44;

// The recycle-bin watcher's codes have names; any other code is shown as a number.
std::string NotificationMeaning(uint32_t code);

// code 0: nothing received yet.
void PaintTile(HDC dc, const RECT& area, const std::string& title, uint32_t code);

}  // namespace deskhost
