/*
 * Turns desktop records into running objects and back again. place() takes a record through the
 * shelf, a DeskObject, its window and TSInit, and a record that fails on the way is parked, so
 * close() can return it among the others in their old order. Redraw requests, notifications and
 * paints share one route: render into the object's back buffer, then copy to a window. Plug-in
 * property windows run their own message loops inside configure(), so configDepth_ and the
 * object's configuring flag hold back quitting, snapshots and removal until they close.
 */
#include "deskhost/Desk.h"

#include "deskhost/DefaultDesktop.h"
#include "deskhost/ObjectWindow.h"
#include "deskhost/Snapshot.h"
#include "deskhost/TilePainter.h"

#include <algorithm>
#include <cmath>

namespace deskhost {

namespace {

constexpr UINT_PTR kSnapshotTimer = 1;
// A snapshot due while a plug-in's window is open waits for it this long at a time.
constexpr UINT kSnapshotRetryMs = 200;

// Starts at 1 because TrackPopupMenu returns 0 when the menu is dismissed without a choice.
enum MenuCommand : UINT { kProperties = 1, kRunCommand, kRemove, kQuit };

// The section name already carries its brackets, as in "section [clock] (name)". An empty one
// means the record did not come from a file section.
std::string Describe(const DesktopRecord& record) {
    return record.section.empty() ? "the default " + record.plugin + " object"
                                  : "section " + record.section + " (" + record.plugin + ")";
}

UINT Enabled(bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); }

}  // namespace

Desk::Desk(PluginShelf& plugins, Journal& journal) : plugins_(plugins), journal_(journal) {}

// Ends objects that are still running if close() was not called. The records are dropped here, so
// a caller that wants them saved calls close() first.
Desk::~Desk() {
    if (!objects_.empty()) close();
}

// requestRemove() and scheduleSnapshot() address this window, so it has to exist before either is
// used.
bool Desk::createMainWindow() {
    mainWindow_.reset(CreateMainWindow(*this));
    if (!mainWindow_) {
        journal_.report("another host's TSmain window is running; close it first");
        return false;
    }
    return true;
}

// Takes a number from the same counter as the started objects, which keeps the record's place
// among them. An empty reason reports nothing.
void Desk::park(DesktopRecord record, const std::string& why) {
    if (!why.empty()) journal_.report(why);
    parked_.push_back(std::move(record));
    parkedOrder_.push_back(nextOrder_++);
}

// Each call uses up exactly one order number, whether the record ends as an object or parked.
void Desk::place(DesktopRecord record) {
    Plugin* plugin = plugins_.find(record.plugin);
    if (!plugin) {  // the shelf has said why, once per plug-in
        park(std::move(record), "");
        return;
    }
    const bool isNew = record.block.empty();
    // Must come before the DeskObject is built: its constructor resizes the block to the declared
    // size, which would silently cut or pad the saved settings.
    if (!isNew && record.block.size() != static_cast<size_t>(plugin->blockSize())) {
        const std::string why = Describe(record) + ": its block has " +
                                std::to_string(record.block.size()) + " bytes, " + plugin->name() +
                                ".dll declares " + std::to_string(plugin->blockSize()) +
                                "; skipped and kept in the file as it was";
        park(std::move(record), why);
        return;
    }

    // The block is copied, so the record is still whole if creating the window fails and it has to
    // be parked.
    auto object = std::make_unique<DeskObject>(*plugin, nextId_++, record.block, journal_);
    object->position = record.position;
    object->extraLines = record.extraLines;
    object->section = record.section;
    if (isNew) {
        object->callDefault();
        if (!record.preset.empty() && !ApplyPreset(record.preset, *object->blockBeforeInit()))
            journal_.report(object->label() + ": preset \"" + record.preset +
                            "\" does not fit this plug-in's block; it keeps its defaults");
    }
    object->window.reset(CreateObjectWindow(*object, *this));
    if (!object->window) {
        const std::string why = "cannot create a window for " + Describe(record) + "; skipped";
        park(std::move(record), why);
        return;
    }
    if (!object->callInit(object->window.get())) {
        // Taken from the object, so the parked block includes what the plug-in wrote during
        // TSInit. The object and its window go away on return.
        DesktopRecord refused = recordOf(*object);
        park(std::move(refused), object->label() + ": " + plugin->name() +
                                     ".dll refused the object (TSInit answered 0); kept in the file");
        return;
    }
    object->order = nextOrder_++;
    // Sized while still hidden, so the window first appears at its real size.
    applySize(*object);
    ShowWindow(object->window.get(), SW_SHOWNOACTIVATE);
    // Only now can find() see the object. A redraw request or notification sent from inside TSInit
    // names an unknown id and is merely noted.
    objects_.push_back(std::move(object));
}

// Ids count up and are not reused, so a late message for a removed object finds nothing instead of
// hitting a newer one.
DeskObject* Desk::find(int32_t id) const {
    for (const auto& object : objects_)
        if (object->id() == id) return object.get();
    return nullptr;
}

// For an object the plug-in does not draw, the size comes back unchanged. The stored size is also
// what render() uses for the back buffer, so window and picture stay equal.
void Desk::applySize(DeskObject& object) {
    const SIZE size = object.callGetObjectSize();
    object.setSize(size);
    SetWindowPos(object.window.get(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows the picture as last rendered; callers run render() first.
void Desk::present(DeskObject& object) {
    // The window DC for one paint outside WM_PAINT.
    common::UniqueWindowDc dc = common::GetWindowDc(object.window.get());
    if (dc.get()) object.buffer().copyTo(dc.get(), 0, 0);
}

// A wrong tag is only noted. The id alone picks the object, and the redraw goes ahead.
void Desk::onRedrawRequest(uint32_t tag, int32_t id) {
    DeskObject* object = find(id);
    if (!object) {
        journal_.note("redraw request for unknown object " + std::to_string(id));
        return;
    }
    if (static_cast<uint32_t>(object->record().tag) != tag)
        journal_.note("redraw request for " + object->label() + " carries tag " + std::to_string(tag));
    object->render("redraw request");
    present(*object);
}

// The last code is part of the tile's picture, so it is stored before rendering. A drawn object
// gets no repaint here; it asks through a redraw request.
void Desk::onNotification(uint32_t code, int32_t id) {
    DeskObject* object = find(id);
    if (!object) {
        journal_.note("notification " + std::to_string(code) + " for unknown object " +
                      std::to_string(id));
        return;
    }
    journal_.notification(object->label(), code, NotificationMeaning(code));
    object->setLastNotification(code);
    if (!object->plugin().drawn()) {
        object->render("notification");
        present(*object);
    }
}

void Desk::onPaint(DeskObject& object, HDC dc) {
    object.render("paint");
    object.buffer().copyTo(dc, 0, 0);
}

void Desk::onClick(DeskObject& object) {
    if (!object.plugin().drawn()) runCommand(object);
}

// During window creation object.window is still empty, so early move messages leave the position
// from the record untouched.
void Desk::onMoved(DeskObject& object) {
    RECT area;
    if (object.window && GetWindowRect(object.window.get(), &area))
        object.position = POINT{area.left, area.top};
}

// Items are greyed by the state at opening. The menu runs a message loop, so that state can change
// before a choice is made; the handlers below therefore check again.
void Desk::onContextMenu(DeskObject& object, POINT screen) {
    const bool busy = object.configuring();
    common::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    AppendMenuA(menu.get(), Enabled(!busy && object.plugin().config), kProperties, "Properties");
    if (!object.plugin().drawn())
        AppendMenuA(menu.get(), Enabled(!busy && object.plugin().command), kRunCommand, "Run command");
    AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu.get(), Enabled(!busy), kRemove, "Remove");
    AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu.get(), Enabled(configDepth_ == 0), kQuit, "Quit deskhost");

    HWND window = object.window.get();
    SetForegroundWindow(window);  // or the menu would not close when clicked away
    const UINT command =
        static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         screen.x, screen.y, 0, window, nullptr));
    // An empty message after the menu closes lets the next popup menu behave properly; it belongs
    // with the SetForegroundWindow call.
    PostMessageA(window, WM_NULL, 0, 0);
    switch (command) {
    case kProperties: configure(object); break;
    case kRunCommand: runCommand(object); break;
    case kRemove: requestRemove(object); break;
    case kQuit: requestQuit(); break;
    default: break;
    }
}

void Desk::configure(DeskObject& object) {
    if (!object.started() || object.configuring() || !object.plugin().config) return;
    // The plug-in disables its owner's parent's parent while its window is
    // open: make that the object's own window.
    common::UniqueWindow anchor(CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0,
                                                object.window.get(), nullptr, GetModuleHandleA(nullptr),
                                                nullptr));
    // Not wrapped in its own handle: as a child of the anchor it is destroyed together with it on
    // return.
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, anchor.get(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (!anchor || !owner) {
        journal_.report("cannot create the owner window for " + object.label() + "'s properties");
        return;
    }
    // A counter, since another object's properties can be opened from within this call's message
    // loop. With two windows open and a quit pending, closing one leaves 1 and nothing happens;
    // closing the other reaches 0 and posts the quit.
    ++configDepth_;
    object.callConfig(owner);
    --configDepth_;
    // The plug-in may have changed the object's size.
    applySize(object);
    object.render("properties closed");
    present(object);
    if (quitPending_ && configDepth_ == 0) PostQuitMessage(0);
}

void Desk::runCommand(DeskObject& object) {
    if (!object.configuring()) object.callCommand();
}

// Posted so that the window procedure now running for this object can return before the object is
// destroyed. The message carries the id, not a pointer: a second request then finds nothing.
void Desk::requestRemove(DeskObject& object) {
    PostMessageA(mainWindow_.get(), kRemoveObjectMessage, 0, object.id());
}

// Refuses while the properties are open, because callConfig() is still using the object. An erased
// object is absent from what close() returns, and so leaves the desktop for good.
void Desk::remove(int32_t id) {
    auto found = std::find_if(objects_.begin(), objects_.end(),
                              [id](const auto& object) { return object->id() == id; });
    if (found == objects_.end() || (*found)->configuring()) return;
    (*found)->callUninit();
    objects_.erase(found);
}

void Desk::requestQuit() {
    // A plug-in's window has its own message loop, which would swallow the
    // quit message: quit once the last one is closed.
    if (configDepth_ > 0)
        quitPending_ = true;
    else
        PostQuitMessage(0);
}

void Desk::scheduleSnapshot(const std::string& path, double seconds) {
    snapshotPath_ = path;
    // Rounded to whole milliseconds: 2.5 seconds gives 2500.
    SetTimer(mainWindow_.get(), kSnapshotTimer, static_cast<UINT>(std::lround(seconds * 1000.0)),
             nullptr);
}

void Desk::onTimer(UINT_PTR timer) {
    if (timer != kSnapshotTimer) return;
    if (configDepth_ > 0) {
        // Setting the same timer id replaces the long delay with the short retry interval.
        SetTimer(mainWindow_.get(), kSnapshotTimer, kSnapshotRetryMs, nullptr);
        return;
    }
    // Windows timers repeat, so this one is stopped before the slow work begins.
    KillTimer(mainWindow_.get(), kSnapshotTimer);
    snapshotFailed_ = !snapshot(snapshotPath_);
    requestQuit();
}

bool Desk::snapshot(const std::string& path) {
    std::vector<SnapshotItem> items;
    for (const auto& object : objects_) {
        object->render("snapshot");
        // Items point into the objects' own buffers, so objects_ must not change until the file is
        // written.
        items.push_back(SnapshotItem{&object->buffer(), object->position, object->label()});
    }
    std::string problem;
    if (!WriteSnapshot(path, items, problem)) {
        journal_.report("snapshot " + path + ": " + problem);
        return false;
    }
    return true;
}

// The preset is left out, because a block that TSDefault has filled describes the object by
// itself.
DesktopRecord Desk::recordOf(const DeskObject& object) const {
    DesktopRecord record;
    record.plugin = object.plugin().name();
    record.position = object.position;
    record.block = object.block();
    record.extraLines = object.extraLines;
    record.section = object.section;
    return record;
}

std::vector<DesktopRecord> Desk::close() {
    if (mainWindow_) KillTimer(mainWindow_.get(), kSnapshotTimer);
    std::vector<std::pair<size_t, DesktopRecord>> ordered;
    for (auto& object : objects_) {
        // Before recordOf(), since TSUninit receives the block and may still write to it.
        object->callUninit();
        ordered.emplace_back(object->order, recordOf(*object));
    }
    objects_.clear();
    for (size_t i = 0; i < parked_.size(); ++i)
        ordered.emplace_back(parkedOrder_[i], std::move(parked_[i]));
    parked_.clear();
    parkedOrder_.clear();
    // Puts parked records back between the objects. If the first and third records started and the
    // second was parked, their numbers 0, 2 and 1 sort to the original order; removed objects just
    // leave gaps.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DesktopRecord> records;
    records.reserve(ordered.size());
    for (auto& entry : ordered) records.push_back(std::move(entry.second));
    return records;
}

}  // namespace deskhost
