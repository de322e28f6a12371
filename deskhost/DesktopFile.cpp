/*
 * Converts between the desktop file's text and records, losing as little of a hand-edited file as
 * it can. ReadDesktopFile() supplies the text and ParseDesktop() splits it into a preamble, usable
 * records and damaged sections held as raw bytes; FormatDesktop() joins these again and
 * WriteDesktopFile() swaps the result in for the old file. Section names keep their brackets
 * throughout and compare without regard to case. Damage in one section does not stop the others
 * from loading.
 */
#include "deskhost/DesktopFile.h"

#include "common/Raii.h"
#include "deskhost/Plugin.h"

#include <cctype>
#include <set>

namespace deskhost {

namespace {

// Used for the lines written here; reading accepts a bare line feed too.
constexpr char kNewline[] = "\r\n";
// Written only when there is no preamble; otherwise the file's own opening lines take its place.
constexpr char kHeaderComment[] =
    "; deskhost desktop: one section per object, written back when deskhost exits.\r\n"
    "; block is the object's settings block in hex; leave it out for a new object.\r\n";
// Screen positions beyond this are not positions but damage.
constexpr long kPositionLimit = 1000000;

// Text of nothing but white space gives an empty string.
std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Used for keys and for comparing section names; the text written keeps its own case.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lines with their terminators, so that a kept section is the exact bytes read.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts: "a\r\nb" gives "a\r\n" and "b". Joining
        // the pieces gives back the input exactly.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string WithoutTerminator(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Accepts an optional minus and digits only, so a plus sign, a space inside or a lone "-" fails.
// Eight characters just hold "-1000000", the lowest value allowed, and at most 99999999 is built
// up, which fits a 32-bit long before the range is checked.
bool ParsePosition(const std::string& text, long& value) {
    if (text.empty() || text.size() > 8) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long result = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        result = result * 10 + (text[i] - '0');
    }
    value = text[0] == '-' ? -result : result;
    return value >= -kPositionLimit && value <= kPositionLimit;
}

// Looks only at the first character, so a broken header such as "[clock" still begins a section.
// ParseSection() then rejects that section alone, and its lines do not spill into the one before.
bool IsSectionHeader(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '['; }
// Blank lines count as comments.
bool IsComment(const std::string& trimmed) {
    return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#';
}

// Reads one section; on damage returns false with the reason.
bool ParseSection(const std::vector<std::string>& lines, DesktopRecord& record, std::string& reason) {
    const std::string header = Trim(WithoutTerminator(lines[0]));
    if (header.size() < 2 || header.back() != ']') {
        reason = "the header is not of the form [name]";
        return false;
    }
    std::set<std::string> seen;
    std::string x, y, block;
    // Tells "block=" with nothing after it, which is damage, from no block line at all, which
    // means a new object.
    bool hasBlock = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string line = WithoutTerminator(lines[i]);
        // Tested before comments are sorted out, so a NUL inside a comment rejects the section as
        // well.
        if (line.find('\0') != std::string::npos) {
            reason = "line " + std::to_string(i) + " holds a NUL byte";
            return false;
        }
        const std::string trimmed = Trim(line);
        if (IsComment(trimmed)) {
            // Comments survive in the record, but FormatDesktop() writes them after the known
            // keys. Blank lines are dropped.
            if (!trimmed.empty()) record.extraLines.push_back(trimmed);
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            reason = "line " + std::to_string(i) + " is not key=value";
            return false;
        }
        const std::string key = Lower(Trim(trimmed.substr(0, equals)));
        const std::string value = Trim(trimmed.substr(equals + 1));
        const bool known =
            key == "plugin" || key == "x" || key == "y" || key == "block" || key == "preset";
        if (!known) {
            // Unknown keys are carried along untouched and may repeat, as the duplicate check
            // below covers known keys only.
            record.extraLines.push_back(trimmed);
            continue;
        }
        // With two values there is no telling which one was meant, so the section is set aside
        // whole. "X=1" and "x=2" clash too, since keys are lowered first.
        if (!seen.insert(key).second) {
            reason = "\"" + key + "\" appears twice";
            return false;
        }
        if (key == "plugin") record.plugin = value;
        if (key == "x") x = value;
        if (key == "y") y = value;
        if (key == "preset") record.preset = value;
        if (key == "block") {
            block = value;
            hasBlock = true;
        }
    }
    if (record.plugin.empty()) {
        reason = "it names no plugin";
        return false;
    }
    if (!IsPlainPluginName(record.plugin)) {
        reason = "\"" + record.plugin + "\" is not a plug-in name";
        return false;
    }
    long left = 0, top = 0;
    // A missing x or y is still an empty string here and fails, so both are required.
    if (!ParsePosition(x, left) || !ParsePosition(y, top)) {
        reason = "x and y must be whole numbers (x=" + x + ", y=" + y + ")";
        return false;
    }
    record.position = POINT{left, top};
    // The empty case needs its own test because FromHex() accepts an empty string. A block above
    // the size limit fails here as well.
    if (hasBlock && (block.empty() || !FromHex(block, record.block))) {
        reason = "block is not an even number of hex digits";
        return false;
    }
    return true;
}

common::UniqueFile OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    return common::UniqueFile(
        CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

// Two digits per byte, high half first: 58 is 3 * 16 + 10 and becomes "3A".
std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The length is checked before anything is reserved, so an oversized text costs no memory. The
// output is assigned only on success; on failure the caller's bytes stay as they were.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0 || text.size() > 2 * static_cast<size_t>(kMaxBlockSize)) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> result;
    result.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // "3a" gives 3 and 10, and 3 << 4 | 10 is 58.
        result.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    bytes = std::move(result);
    return true;
}

// Does not fail as a whole: problems are added to the list and the rest is still read. Text
// without a section header becomes preamble entirely.
DesktopContents ParseDesktop(const std::string& text, std::vector<std::string>& problems) {
    DesktopContents contents;
    const std::vector<std::string> lines = SplitLines(text);
    size_t i = 0;
    int strayLines = 0;
    // Everything up to the first header is kept byte for byte; lines that are neither blank nor
    // comments are only counted for the report.
    for (; i < lines.size() && !IsSectionHeader(Trim(WithoutTerminator(lines[i]))); ++i) {
        contents.preamble += lines[i];
        if (!IsComment(Trim(WithoutTerminator(lines[i])))) ++strayLines;
    }
    if (strayLines > 0)
        problems.push_back(std::to_string(strayLines) +
                           " line(s) before the first section are not settings; kept as they are");
    while (i < lines.size()) {
        std::vector<std::string> section{lines[i++]};
        while (i < lines.size() && !IsSectionHeader(Trim(WithoutTerminator(lines[i]))))
            section.push_back(lines[i++]);
        // The original lines with their terminators, so a damaged section can be written back
        // exactly.
        std::string raw;
        for (const std::string& line : section) raw += line;
        std::string name = Trim(WithoutTerminator(section[0]));

        // A failed parse can leave the record half filled. It is then discarded, and only the raw
        // text is kept.
        DesktopRecord record;
        std::string reason;
        if (ParseSection(section, record, reason)) {
            record.section = name;
            contents.records.push_back(std::move(record));
        } else {
            problems.push_back("section " + name + ": " + reason +
                               "; skipped and kept in the file as it was");
            contents.kept.push_back(KeptSection{name, raw});
        }
    }
    return contents;
}

std::string FormatDesktop(const DesktopContents& contents) {
    std::string text = contents.preamble.empty() ? kHeaderComment : contents.preamble;
    // A preamble cut off without a line end would otherwise run into what follows.
    if (text.back() != '\n') text += kNewline;
    // All names in use are gathered before any new one is made up, so an unnamed record early in
    // the list cannot take the name of a later section.
    std::set<std::string> taken;
    for (const KeptSection& kept : contents.kept) taken.insert(Lower(kept.name));
    // Sections keep their names across runs; new objects get the first free "objectN".
    for (const DesktopRecord& record : contents.records)
        if (!record.section.empty()) taken.insert(Lower(record.section));
    std::set<std::string> written;
    int number = 0;
    for (const DesktopRecord& record : contents.records) {
        std::string name = record.section;
        // The first record with a name keeps it; a repeat is renumbered. With a kept "[object1]",
        // the records "[clock]", "[Clock]" and an unnamed one come out as "[clock]", "[object2]"
        // and "[object3]".
        if (name.empty() || !written.insert(Lower(name)).second) {
            do name = "[object" + std::to_string(++number) + "]";
            while (taken.count(Lower(name)) || written.count(Lower(name)));
            written.insert(Lower(name));
        }
        text += kNewline + name + kNewline;
        text += "plugin=" + record.plugin + kNewline;
        text += "x=" + std::to_string(record.position.x) + kNewline;
        text += "y=" + std::to_string(record.position.y) + kNewline;
        // A block takes precedence, since it holds the actual settings. The preset is written only
        // for an object that has none yet, such as one parked because its plug-in was missing, so
        // that a later run can still apply it.
        if (!record.block.empty())
            text += "block=" + ToHex(record.block) + kNewline;
        else if (!record.preset.empty())
            text += "preset=" + record.preset + kNewline;
        for (const std::string& line : record.extraLines) text += line + kNewline;
    }
    // Damaged sections go after all records, wherever they stood before.
    for (const KeptSection& kept : contents.kept) {
        if (text.back() != '\n') text += kNewline;
        text += kept.text;
    }
    return text;
}

DesktopFileText ReadDesktopFile(const std::string& path) {
    DesktopFileText result;
    common::UniqueFile file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file) {
        const DWORD error = GetLastError();
        // A missing file is no problem to report: the result goes back in its initial state,
        // distinct from Unreadable.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
        result.state = DesktopFileState::Unreadable;
        result.problem = "cannot open it (error " + std::to_string(error) + ")";
        return result;
    }
    // The size is checked before the buffer is allocated.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) ||
        size.QuadPart > static_cast<LONGLONG>(kMaxDesktopFileSize)) {
        result.state = DesktopFileState::Unreadable;
        result.problem = "it is larger than " + std::to_string(kMaxDesktopFileSize) + " bytes";
        return result;
    }
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and counts as read, with empty text. Fewer bytes than the size
    // promised is a failure, so a partial desktop is not parsed.
    if (!text.empty() &&
        (!ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size()), &read, nullptr) ||
         read != text.size())) {
        result.state = DesktopFileState::Unreadable;
        result.problem = "reading it failed (error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    result.state = DesktopFileState::Read;
    result.text = std::move(text);
    return result;
}

// Writes a temporary file beside the target and then renames it over the target, so a failure on
// the way leaves the old desktop in place.
bool WriteDesktopFile(const std::string& path, const std::string& text, std::string& problem) {
    const size_t slash = path.find_last_of("\\/");
    // Creates the last folder of the path only, not its parents. A failure is not examined here;
    // creating the temporary file then fails and reports it.
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryA(folder.c_str(), nullptr);
    }
    const std::string temporary = path + ".new";
    {
        // Opened without sharing, so the enclosing block has to close it before the rename below
        // can succeed.
        common::UniqueFile file = OpenFile(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
        if (!file) {
            problem = "cannot create " + temporary + " (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        DWORD written = 0;
        // Flushed before the rename, so the new name does not come to stand for data that is still
        // unwritten.
        if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != text.size() || !FlushFileBuffers(file.get())) {
            problem = "cannot write " + temporary + " (error " + std::to_string(GetLastError()) + ")";
            // The unshared handle must be closed first, or the delete would be refused.
            file.reset();
            DeleteFileA(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        problem = "cannot replace " + path + " (error " + std::to_string(GetLastError()) + ")";
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace deskhost
