// The host keeps the contract: TSInit before any other call of an object,
// the block handed back as the plug-in left it, every redraw request answered
// with TSDrawMsg into the object's off-screen picture.
#include "tests/deskhost/DeskFixture.h"

#include "deskhost/TilePainter.h"
#include "host/HostContract.h"

#include <cstring>
#include <map>
#include <set>

using namespace deskhosttest;
using namespace std::chrono_literals;

namespace {

const std::string kTwoDrawnAndATile = Section("clock", "FakeDrawn", 10, 10) +
                                      Section("gauge", "FakeDrawn", 80, 10) +
                                      Section("bin", "FakeTile", 160, 10);

std::string Entry(const fake::Call& call) { return call.entry; }

class ContractOrder : public DeskFixture {
protected:
    // Drives every kind of call: redraws, paints, properties, command, removal.
    void exerciseEveryCall() {
        for (int round = 0; round < 3; ++round)
            for (int32_t id : {1, 2})
                PostMessageA(desk().mainWindow(), host::kRedrawRequest, object(id).record().tag, id);
        PumpQueued();
        desk().configure(object(1));
        desk().runCommand(object(3));
        InvalidateRect(object(2).window.get(), nullptr, FALSE);
        UpdateWindow(object(2).window.get());
        desk().requestRemove(object(2));
        testsupport::WaitFor("object 2 removed", [&] { return desk().find(2) == nullptr; });
    }

    static void expectContractKept(const FakeLibrary& library, const char* name) {
        const std::vector<fake::Call> calls = library.calls();
        ASSERT_FALSE(calls.empty()) << name;
        for (size_t i = 0; i < calls.size(); ++i) {
            const fake::Call& call = calls[i];
            SCOPED_TRACE(std::string(name) + " call " + std::to_string(i) + ": " + call.entry);
            if (Entry(call) == "TSDefault") {
                // Defaults belong to a new object whose TSInit follows on the same block.
                ASSERT_LT(i + 1, calls.size());
                EXPECT_EQ(Entry(calls[i + 1]), "TSInit");
                EXPECT_EQ(calls[i + 1].block, call.block);
            } else if (Entry(call) == "TSInit") {
                EXPECT_FALSE(call.initialised) << "a second TSInit without TSUninit";
            } else if (call.id >= 0) {
                EXPECT_TRUE(call.initialised) << "called before TSInit";
                EXPECT_TRUE(call.blockIntact) << "the block changed between calls";
            }
        }
    }
};

TEST_F(ContractOrder, EveryObjectStartsWithInitAndGetsItsBlockBackUnchanged) {
    writeDesktop(kTwoDrawnAndATile);
    start();
    ASSERT_EQ(desk().objects().size(), 3u);
    exerciseEveryCall();
    finish();

    expectContractKept(*drawn, "FakeDrawn");
    expectContractKept(*tile, "FakeTile");
    // Each object's life ends with exactly one TSUninit, the removed one included.
    for (int32_t id : {1, 2}) {
        const auto calls = drawn->callsOf(id);
        EXPECT_EQ(Entry(calls.front()), "TSInit");
        EXPECT_EQ(Entry(calls.back()), "TSUninit");
    }
    EXPECT_EQ(Entry(tile->callsOf(3).back()), "TSUninit");
    EXPECT_TRUE(reports().empty()) << reports().front();
}

TEST_F(ContractOrder, NewObjectsGetDefaultsAndStoredOnesDoNot) {
    // One object comes with a stored block: no TSDefault for it.
    fake::DrawnBlock stored{0x11111111, 7, 0x00FF0000, 20, 10};
    std::vector<uint8_t> bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);
    writeDesktop(Section("stored", "FakeDrawn", 0, 0, "block=" + deskhost::ToHex(bytes) + "\r\n") +
                 Section("new", "FakeDrawn", 50, 0));
    start();
    const auto calls = drawn->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Entry(calls[0]), "TSInit");
    EXPECT_EQ(std::memcmp(calls[0].blockOnEntry, &stored, sizeof stored), 0);
    EXPECT_EQ(Entry(calls[1]), "TSGetObjectSize");
    EXPECT_EQ(Entry(calls[2]), "TSDefault");
    EXPECT_EQ(object(1).size().cx, 20);
    EXPECT_EQ(object(2).size().cx, fake::kDefaultWidth);
}

TEST_F(ContractOrder, RedrawRequestsAreAnsweredIntoTheObjectsOffscreenPicture) {
    writeDesktop(kTwoDrawnAndATile);
    start();
    settle();
    drawn->reset();  // forget the first paints
    const deskhost::DeskObject& gauge = object(2);
    PostMessageA(desk().mainWindow(), host::kRedrawRequest, gauge.record().tag, 2);
    PostMessageA(desk().mainWindow(), host::kRedrawRequest, 0, 99);  // nobody's id: ignored
    PumpQueued();

    const auto draws = drawn->calls();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Entry(draws[0]), "TSDrawMsg");
    EXPECT_EQ(draws[0].id, 2);
    EXPECT_EQ(draws[0].window, host::WordFromHandle(gauge.window.get()));
    EXPECT_EQ(draws[0].dc, host::WordFromHandle(gauge.buffer().dc()));
    // What the plug-in drew is the object's picture: green, 0x00RRGGBB in the DIB.
    ASSERT_EQ(gauge.buffer().width(), fake::kDefaultWidth);
    EXPECT_EQ(gauge.buffer().pixels()[0] & 0xFFFFFF, 0x00FF00u);
    RECT area;
    GetWindowRect(gauge.window.get(), &area);
    EXPECT_EQ(area.right - area.left, fake::kDefaultWidth);
    EXPECT_EQ(area.bottom - area.top, fake::kDefaultHeight);
}

TEST_F(ContractOrder, PropertiesGetAnOwnerUnderTheObjectWindowAndTheNewSizeIsShown) {
    writeDesktop(kTwoDrawnAndATile);
    start();
    settle();
    drawn->reset();
    deskhost::DeskObject& clock = object(1);
    desk().configure(clock);

    const auto calls = drawn->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(Entry(calls[0]), "TSConfig");
    EXPECT_EQ(calls[0].ownerGrandparent, host::WordFromHandle(clock.window.get()));
    EXPECT_TRUE(calls[0].grandparentEnabled);
    EXPECT_TRUE(IsWindowEnabled(clock.window.get())) << "enabled again after the plug-in's window";
    // The redraw the plug-in asked for while its window was open was answered then.
    bool drawnDuringConfig = false;
    for (size_t i = 1; i < calls.size() && !drawnDuringConfig; ++i)
        drawnDuringConfig = Entry(calls[i]) == "TSDrawMsg" && calls[i].id == 1;
    EXPECT_TRUE(drawnDuringConfig);
    // The host asked the size again and shows what TSConfig chose.
    EXPECT_EQ(clock.size().cx, fake::kConfiguredWidth);
    EXPECT_EQ(clock.size().cy, fake::kConfiguredHeight);
    EXPECT_EQ(clock.buffer().pixels()[0] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ContractOrder, TileShowsTheLastNotificationAndAClickRunsTheCommand) {
    writeDesktop(kTwoDrawnAndATile);
    start();
    const deskhost::DeskObject& bin = object(3);
    EXPECT_EQ(bin.size().cx, deskhost::kTileWidth);
    settle();
    ASSERT_NE(bin.buffer().pixels(), nullptr);
    const auto fill = [&] { return bin.buffer().pixels()[5 * deskhost::kTileWidth + 5] & 0xFFFFFFu; };
    // Every notification the watcher sends looks different on the tile, and
    // none like the tile that is still waiting for its first.
    std::map<uint32_t, uint32_t> fills{{0u, fill()}};
    const auto notify = [&](uint32_t code) {
        PostMessageA(desk().mainWindow(), host::kObjectNotification, code, 3);
        testsupport::WaitFor("the notification on the tile",
                             [&] { return bin.lastNotification() == code; });
        return fill();
    };
    for (uint32_t code : {8750393u, 8750394u, 8750396u, 8750395u}) fills[code] = notify(code);
    std::set<uint32_t> distinct;
    for (const auto& [code, colour] : fills) distinct.insert(colour);
    EXPECT_EQ(distinct.size(), fills.size()) << "one look per notification";
    // The look follows the last notification, whatever came before it.
    EXPECT_EQ(notify(8750393u), fills[8750393u]);
    EXPECT_EQ(notify(8750395u), fills[8750395u]);

    tile->reset();
    SendMessageA(bin.window.get(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(bin.window.get(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    const auto calls = tile->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Entry(calls[0]), "TSCommand");
}

TEST_F(ContractOrder, RefusedObjectIsReportedKeptAndNeverCalledAgain) {
    tile->setInitResult(0);
    writeDesktop(kTwoDrawnAndATile);
    start();
    EXPECT_EQ(desk().objects().size(), 2u);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("FakeTile#3"), std::string::npos) << reports()[0];
    PostMessageA(desk().mainWindow(), host::kObjectNotification, 8750394, 3);
    PumpQueued();
    finish();
    const auto calls = tile->calls();
    ASSERT_EQ(calls.size(), 2u);  // TSDefault and the refused TSInit
    EXPECT_EQ(Entry(calls[1]), "TSInit");
    EXPECT_NE(readDesktop().find("plugin=FakeTile"), std::string::npos);
}

}  // namespace
