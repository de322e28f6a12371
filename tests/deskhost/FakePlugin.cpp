// The recording plug-in. Like a real one it writes run-time fields into its
// block (a stamp at TSInit, counters later) and expects them back; unlike a
// real one it remembers what the host did.
#include "tests/deskhost/FakePlugin.h"

#include "common/Raii.h"
#include "host/HostContract.h"

#include <cstring>
#include <map>
#include <vector>

#ifndef FAKE_KIND
#error FAKE_KIND must be 1, 2 or an invalid kind
#endif

namespace {

namespace fake = deskhosttest::fake;

#if FAKE_KIND == 1
using Block = fake::TileBlock;
#else
using Block = fake::DrawnBlock;
#endif

std::vector<fake::Call> calls;
std::map<int32_t, std::vector<uint8_t>> lastBlocks;  // per live id, as the plug-in left it
int32_t initResult = 1;
DWORD waitLimit = 30000;  // set by the test to its own scaled limit

fake::Call& Record(const char* entry, const host::HostObject* object, const void* block) {
    fake::Call call{};
    std::strncpy(call.entry, entry, sizeof call.entry - 1);
    call.id = object ? object->id : -1;
    call.tag = object ? object->tag : 0;
    call.window = object ? object->window : 0;
    call.dc = object ? object->dc : 0;
    call.block = block;
    if (block) std::memcpy(call.blockOnEntry, block, std::min(sizeof(Block), sizeof call.blockOnEntry));
    if (object) {
        auto last = lastBlocks.find(object->id);
        call.initialised = last != lastBlocks.end();
        call.blockIntact =
            call.initialised && block && std::memcmp(last->second.data(), block, sizeof(Block)) == 0;
    }
    calls.push_back(call);
    return calls.back();
}

void Remember(const host::HostObject* object, const void* block) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    lastBlocks[object->id].assign(bytes, bytes + sizeof(Block));
}

Block& AsBlock(void* block) { return *static_cast<Block*>(block); }

}  // namespace

extern "C" {

int32_t WINAPI TSGetPluginInfo(int32_t* blockSize, const char** description, int32_t* kind) {
    *blockSize = sizeof(Block);
    *description = "A plug-in that records the host's calls.";
    *kind = FAKE_KIND;
    return 1;
}

int32_t WINAPI TSDefault(void*, void* block) {
    Record("TSDefault", nullptr, block);
#if FAKE_KIND != 1
    AsBlock(block).colour = fake::kDefaultColour;
    AsBlock(block).width = fake::kDefaultWidth;
    AsBlock(block).height = fake::kDefaultHeight;
#endif
    return 1;
}

int32_t WINAPI TSInit(host::HostObject* object, void* block) {
    Record("TSInit", object, block);
    if (initResult == 0) return 0;
    AsBlock(block).stamp = fake::kStampBase + static_cast<uint32_t>(object->id);
    Remember(object, block);
    return initResult;
}

int32_t WINAPI TSUninit(host::HostObject* object, void* block) {
    Record("TSUninit", object, block);
    lastBlocks.erase(object->id);
    return 1;
}

int32_t WINAPI TSConfig(host::HostObject* object, void* block, HWND owner) {
    fake::Call& call = Record("TSConfig", object, block);
    HWND grandparent = GetParent(GetParent(owner));
    call.ownerGrandparent = host::WordFromHandle(grandparent);
    call.grandparentEnabled = grandparent && IsWindowEnabled(grandparent);
    // As the slider does: disable that window, ask for a redraw of this very
    // object and keep the host's messages flowing until "the form closes".
    if (grandparent) EnableWindow(grandparent, FALSE);
    host::PostRedrawRequest(object->tag, object->id);
    const size_t asked = calls.size();
    const auto answered = [&] {
        for (size_t i = asked; i < calls.size(); ++i)
            if (std::strcmp(calls[i].entry, "TSDrawMsg") == 0 && calls[i].id == object->id) return true;
        return false;
    };
    // A tile gets no draw: its window is open for as long as the host takes
    // to hand over what it had queued. The limit (the test's own) only keeps
    // a host that never answers from holding the suite; the test sees the
    // draw missing.
    const UINT marker = RegisterWindowMessageA("FakePluginQueueMarker");
    PostThreadMessageA(GetCurrentThreadId(), marker, 0, 0);
    bool markerTaken = false;
    const DWORD start = GetTickCount();
    while (!(FAKE_KIND == 1 ? markerTaken : answered()) && GetTickCount() - start < waitLimit) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == marker && msg.hwnd == nullptr) markerTaken = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
#if FAKE_KIND != 1
    AsBlock(block).colour = fake::kConfiguredColour;
    AsBlock(block).width = fake::kConfiguredWidth;
    AsBlock(block).height = fake::kConfiguredHeight;
#endif
    if (grandparent) EnableWindow(grandparent, TRUE);
    Remember(object, block);
    return 1;
}

#if FAKE_KIND != 1
int32_t WINAPI TSGetObjectSize(host::HostObject* object, void* block) {
    Record("TSGetObjectSize", object, block);
    object->width = AsBlock(block).width;
    object->height = AsBlock(block).height;
    return 1;
}

int32_t WINAPI TSDrawMsg(host::HostObject* object, void* block) {
    Record("TSDrawMsg", object, block);
    HDC dc = host::HandleFromWord<HDC>(object->dc);
    const common::UniqueBrush brush(CreateSolidBrush(AsBlock(block).colour));
    RECT area{0, 0, AsBlock(block).width, AsBlock(block).height};
    FillRect(dc, &area, brush.get());
    ++AsBlock(block).draws;
    Remember(object, block);
    return 1;
}
#else
int32_t WINAPI TSCommand(void*, void*) {
    Record("TSCommand", nullptr, nullptr);
    return 1;
}
#endif

int32_t WINAPI FakeCallCount() { return static_cast<int32_t>(calls.size()); }
const fake::Call* WINAPI FakeCallAt(int32_t index) { return &calls.at(static_cast<size_t>(index)); }
void WINAPI FakeReset() {
    calls.clear();
    lastBlocks.clear();
    initResult = 1;
}
void WINAPI FakeSetInitResult(int32_t result) { initResult = result; }
void WINAPI FakeSetWaitLimit(uint32_t milliseconds) { waitLimit = milliseconds; }

}  // extern "C"
