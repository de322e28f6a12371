// The object windows under real input: Alt with the left button moves an
// object (and the new place is saved) while a plain press stays the
// plug-in's; the right-click menu runs the command and removes the object.
#include "tests/deskhost/DeskFixture.h"

#include "deskhost/DesktopFile.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace deskhosttest;
using namespace std::chrono_literals;

namespace {

void Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

void Button(bool up, bool right = false) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = right ? (up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN)
                             : (up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN);
    SendInput(1, &input, sizeof input);
}

// Runs a user's input on another thread while this one pumps: menus and
// moves run modal loops on the window's thread until the input ends them.
void AsUser(const std::function<void()>& input) {
    std::atomic<bool> done{false};
    const DWORD pumpingThread = GetCurrentThreadId();
    std::thread user([&] {
        input();
        done = true;
        PostThreadMessageA(pumpingThread, WM_NULL, 0, 0);  // wakes the pump
    });
    PumpUntil([&] { return done.load(); }, 5000ms);
    user.join();
    Pump(100ms);
}

void Tap(WORD key) {
    Key(key, false);
    Key(key, true);
    Sleep(50);
}

// Presses at `from`, moves to `to` in steps and releases, with or without Alt.
void Drag(POINT from, POINT to, bool alt) {
    AsUser([&] {
        SetCursorPos(from.x, from.y);
        Sleep(50);
        if (alt) Key(VK_MENU, false);
        Button(false);
        Sleep(50);
        for (int step = 1; step <= 4; ++step) {
            SetCursorPos(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
            Sleep(50);
        }
        Button(true);
        if (alt) Key(VK_MENU, true);
        Sleep(50);
    });
}

POINT TopLeft(HWND window) {
    RECT area;
    GetWindowRect(window, &area);
    return POINT{area.left, area.top};
}

using ObjectWindow = DeskFixture;

TEST_F(ObjectWindow, AltDragMovesTheObjectAndThePlaceIsSaved) {
    writeDesktop(Section("a", "FakeDrawn", 100, 100));
    start();
    Pump(100ms);
    HWND window = object(1).window.get();

    Drag(POINT{110, 110}, POINT{150, 130}, false);
    EXPECT_EQ(TopLeft(window).x, 100) << "a plain drag is the plug-in's, not a move";

    Drag(POINT{110, 110}, POINT{170, 150}, true);
    EXPECT_EQ(TopLeft(window).x, 160);
    EXPECT_EQ(TopLeft(window).y, 140);
    finish();
    std::vector<std::string> problems;
    const auto records = deskhost::ParseDesktop(readDesktop(), problems).records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].position.x, 160);
    EXPECT_EQ(records[0].position.y, 140);
}

TEST_F(ObjectWindow, RightClickMenuRunsTheCommandAndRemovesTheObject) {
    writeDesktop(Section("bin", "FakeTile", 100, 100) + Section("other", "FakeDrawn", 300, 100));
    start();
    Pump(100ms);
    tile->reset();
    auto rightClickAndChoose = [](int downs) {
        AsUser([downs] {
            SetCursorPos(110, 110);
            Sleep(50);
            Button(false, true);
            Button(true, true);
            Sleep(200);  // the menu opens
            for (int i = 0; i < downs; ++i) Tap(VK_DOWN);
            Tap(VK_RETURN);
        });
    };
    rightClickAndChoose(2);  // Properties, Run command
    auto calls = tile->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].entry, "TSCommand");

    rightClickAndChoose(3);  // Properties, Run command, Remove
    calls = tile->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_STREQ(calls[1].entry, "TSUninit");
    EXPECT_EQ(desk().find(1), nullptr);
    EXPECT_NE(desk().find(2), nullptr);
}

}  // namespace
