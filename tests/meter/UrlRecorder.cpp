/*
 * Replaces the open command of an address scheme in the registry with a call of this very program,
 * and puts the old command back at the end. The constructor saves and overwrites the command. When
 * the shell then opens an address, it starts a second process, in which RecordIfAsked writes the
 * address to a file, and the first process reads it with recorded(). The file path carries the
 * first process's id and is handed over on the command line.
 */
#include "tests/meter/UrlRecorder.h"

#include "common/Raii.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace metertest {
namespace {

constexpr char kRecordSwitch[] = "--record-url";

bool ReadDefault(const std::string& key, std::string& value) {
    common::UniqueHKey handle;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS)
        return false;
    char text[1024] = {};
    // One byte is held back so that the zeroed buffer still ends the string when the stored value
    // has no terminator.
    DWORD size = sizeof text - 1;
    const bool ok = RegQueryValueExA(handle.get(), nullptr, nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    if (ok) value = text;
    return ok;
}

bool WriteDefault(const std::string& key, const std::string& value) {
    common::UniqueHKey handle;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        handle.put(), nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExA(handle.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

UrlRecorder::UrlRecorder(const std::string& scheme) : commandKey_(scheme + "\\shell\\open\\command") {
    char folder[MAX_PATH] = {}, program[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    file_ = std::string(folder) + "meterra-url-" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(file_.c_str());
    hadCommand_ = ReadDefault(commandKey_, previousCommand_);
    // The shell puts the address in place of %1. The quotes keep paths with spaces whole, so the
    // started process sees four arguments, the count RecordIfAsked tests for.
    installed_ = WriteDefault(
        commandKey_, std::string("\"") + program + "\" " + kRecordSwitch + " \"%1\" \"" + file_ + "\"");
}

UrlRecorder::~UrlRecorder() {
    if (hadCommand_)
        WriteDefault(commandKey_, previousCommand_);
    else
        RegDeleteKeyA(HKEY_CLASSES_ROOT, commandKey_.c_str());
    DeleteFileA(file_.c_str());
}

std::string UrlRecorder::recorded() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool UrlRecorder::RecordIfAsked(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != kRecordSwitch) return false;
    // Written whole and then renamed, so the test never reads half an address.
    const std::string partial = std::string(argv[3]) + ".part";
    {
        // The inner block closes the stream before the move, since Windows will not rename a file
        // that is still open this way.
        std::ofstream out(partial, std::ios::binary);
        out << argv[2];
    }
    MoveFileExA(partial.c_str(), argv[3], MOVEFILE_REPLACE_EXISTING);
    return true;
}

}  // namespace metertest
