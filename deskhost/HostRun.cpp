/*
 * Carries one session from the desktop file to the screen and back: start() creates the main
 * window and places the records, run() pumps messages, and finish() closes the desk, unloads the
 * plug-ins and saves. Between reading and saving, contents_ holds the preamble and the kept
 * sections, while the records live in the desk. The calls belong in that order on one thread,
 * because GetMessageA delivers only the calling thread's messages.
 */
#include "deskhost/HostRun.h"

#include "deskhost/DefaultDesktop.h"

namespace deskhost {

HostRun::HostRun(const Options& options, Journal& journal) : options_(options), journal_(journal) {
    desktopPath_ = options_.desktopPath.empty() ? DefaultDesktopPath() : options_.desktopPath;
    const std::string pluginDirectory =
        options_.pluginDirectory.empty() ? ProgramDirectory() : options_.pluginDirectory;
    plugins_ = std::make_unique<PluginShelf>(pluginDirectory, journal_);
    desk_ = std::make_unique<Desk>(*plugins_, journal_);
}

// Covers a caller that leaves without finish(), for example after start() returned false;
// finished_ prevents a second close and save.
HostRun::~HostRun() {
    if (!finished_) finish();
}

bool HostRun::start() {
    if (!desk_->createMainWindow()) {
        // Nothing has been read yet, so without this the destructor's finish() would replace the
        // file with an empty desk.
        writeBack_ = false;
        return false;
    }
    std::vector<DesktopRecord> records;
    const DesktopFileText file = ReadDesktopFile(desktopPath_);
    switch (file.state) {
    case DesktopFileState::Missing: records = DefaultDesktop(); break;
    case DesktopFileState::Unreadable:
        journal_.report(desktopPath_ + ": " + file.problem +
                        "; starting with an empty desk and leaving the file untouched");
        writeBack_ = false;
        break;
    case DesktopFileState::Read: {
        std::vector<std::string> problems;
        contents_ = ParseDesktop(file.text, problems);
        for (const std::string& problem : problems) journal_.report(desktopPath_ + ", " + problem);
        records = std::move(contents_.records);
        contents_.records.clear();
        break;
    }
    }
    for (DesktopRecord& record : records) desk_->place(std::move(record));
    if (!options_.snapshotPath.empty())
        desk_->scheduleSnapshot(options_.snapshotPath, options_.snapshotAfter);
    return true;
}

int HostRun::run() {
    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return desk_->snapshotFailed() ? 1 : 0;
}

bool HostRun::finish() {
    finished_ = true;
    contents_.records = desk_->close();
    // Plug-ins go after their objects: the watcher's thread stops at unload.
    plugins_->unloadAll();
    if (!writeBack_) return true;
    std::string problem;
    if (!WriteDesktopFile(desktopPath_, FormatDesktop(contents_), problem)) {
        journal_.report("the desktop was not saved: " + problem);
        return false;
    }
    return true;
}

}  // namespace deskhost
