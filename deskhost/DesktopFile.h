// The desktop file: an INI file with one section per object, naming its
// plug-in, its position and its settings block in hex. What cannot be read is
// reported and kept as text, so writing the file back never loses it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace deskhost {

struct DesktopRecord {
    std::string plugin;
    POINT position{0, 0};
    // Empty for an object that has not been created yet: the host then asks
    // TSDefault and applies `preset` (a default-desktop adjustment).
    std::vector<uint8_t> block;
    std::string preset;
    std::vector<std::string> extraLines;  // keys we do not know, kept for later versions
    std::string section;                  // "[object3]" as read; empty for a default object
};

// A section (or the lines before the first one) that could not be used,
// written back exactly as it was read.
struct KeptSection {
    std::string name;  // empty for stray lines before the first section
    std::string text;
};

struct DesktopContents {
    std::string preamble;  // comments before the first section
    std::vector<DesktopRecord> records;
    std::vector<KeptSection> kept;
};

// Parses the file's text. Each damaged section becomes a KeptSection and one
// line in `problems`, naming the section and what is wrong with it.
DesktopContents ParseDesktop(const std::string& text, std::vector<std::string>& problems);
std::string FormatDesktop(const DesktopContents& contents);

std::string ToHex(const std::vector<uint8_t>& bytes);
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes);

enum class DesktopFileState { Missing, Unreadable, Read };

struct DesktopFileText {
    DesktopFileState state = DesktopFileState::Missing;
    std::string text;
    std::string problem;  // why it is unreadable
};

// Larger than any desktop deskhost writes; a bigger file is not ours to parse.
constexpr size_t kMaxDesktopFileSize = size_t{1024} * 1024;

DesktopFileText ReadDesktopFile(const std::string& path);
// Writes through a temporary file and a rename, so an interrupted write
// leaves the previous desktop whole.
bool WriteDesktopFile(const std::string& path, const std::string& text, std::string& problem);

}  // namespace deskhost
