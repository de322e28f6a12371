// The whole desk in one picture: every object's back buffer at its place on
// a desktop-coloured canvas, each with its name beneath, saved as PNG.
#pragma once

#include "deskhost/BackBuffer.h"

#include <windows.h>

#include <string>
#include <vector>

namespace deskhost {

struct SnapshotItem {
    const BackBuffer* picture;
    POINT position;
    std::string caption;
};

bool WriteSnapshot(const std::string& path, const std::vector<SnapshotItem>& items,
                   std::string& problem);

// Encodes 0x00RRGGBB top-down pixels with WIC's PNG encoder.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
              std::string& problem);

}  // namespace deskhost
