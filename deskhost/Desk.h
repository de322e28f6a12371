// The host's desk: the "TSmain" window, the objects and their windows, and
// the answers to what plug-ins and the user ask of them.
#pragma once

#include "deskhost/DeskObject.h"
#include "deskhost/DesktopFile.h"
#include "deskhost/Journal.h"
#include "deskhost/MainWindow.h"
#include "deskhost/Plugin.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace deskhost {

class Desk : public ObjectEvents, public HostEvents {
public:
    Desk(PluginShelf& plugins, Journal& journal);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // False (reported) when another host's "TSmain" window exists.
    bool createMainWindow();
    HWND mainWindow() const { return mainWindow_.get(); }

    // Creates and starts the object a record describes. A record that cannot
    // be used (plug-in missing, block of another size, object refused) is
    // reported and kept, to be written back unchanged.
    void place(DesktopRecord record);
    DeskObject* find(int32_t id) const;
    const std::vector<std::unique_ptr<DeskObject>>& objects() const { return objects_; }

    // The object menu's commands.
    void configure(DeskObject& object);
    void runCommand(DeskObject& object);
    void requestRemove(DeskObject& object);
    void remove(int32_t id);
    void requestQuit();

    // Renders every object into one PNG.
    bool snapshot(const std::string& path);
    // Takes the snapshot after the delay, then quits.
    void scheduleSnapshot(const std::string& path, double seconds);
    bool snapshotFailed() const { return snapshotFailed_; }

    // Ends every object (TSUninit) and returns the desktop to write back:
    // the objects with the blocks their plug-ins left, and the kept records.
    std::vector<DesktopRecord> close();

    // HostEvents
    void onRedrawRequest(uint32_t tag, int32_t id) override;
    void onNotification(uint32_t code, int32_t id) override;
    void onRemoveRequest(int32_t id) override { remove(id); }
    void onTimer(UINT_PTR timer) override;
    void onQuitRequest() override { requestQuit(); }

    // ObjectEvents
    void onPaint(DeskObject& object, HDC dc) override;
    void onContextMenu(DeskObject& object, POINT screen) override;
    void onClick(DeskObject& object) override;
    void onMoved(DeskObject& object) override;

private:
    void park(DesktopRecord record, const std::string& why);
    void applySize(DeskObject& object);
    void present(DeskObject& object);
    DesktopRecord recordOf(const DeskObject& object) const;

    PluginShelf& plugins_;
    Journal& journal_;
    common::UniqueWindow mainWindow_;
    std::vector<std::unique_ptr<DeskObject>> objects_;
    std::vector<DesktopRecord> parked_;
    std::vector<size_t> parkedOrder_;
    int32_t nextId_ = 1;
    size_t nextOrder_ = 0;
    int configDepth_ = 0;
    bool quitPending_ = false;
    std::string snapshotPath_;
    bool snapshotFailed_ = false;
};

}  // namespace deskhost
