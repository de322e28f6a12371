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

// What the window's thread is doing, as another thread sees it.
GUITHREADINFO GuiOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    return info;
}

// Waits on the user's thread, which must not pump: the window's thread does.
void UserWaits(const char* what, const std::function<bool()>& done) {
    testsupport::WaitWithoutPumping(what, done);
}

// Runs a user's input on another thread while this one pumps: menus and
// moves run modal loops on the window's thread until the input ends them.
void AsUser(const std::function<void(DWORD windowThread)>& input) {
    std::atomic<bool> done{false};
    const DWORD pumpingThread = GetCurrentThreadId();
    std::thread user([&] {
        input(pumpingThread);
        done = true;
        PostThreadMessageA(pumpingThread, WM_NULL, 0, 0);  // wakes the pump
    });
    testsupport::WaitFor("the user's input", [&] { return done.load(); });
    user.join();
}

void Tap(WORD key) {
    Key(key, false);
    Key(key, true);
}

// Presses at `from`, moves to `to` in steps and releases, with or without
// Alt: with it the system's move loop takes the drag, without it the window
// captures the mouse.
void Drag(HWND window, POINT from, POINT to, bool alt) {
    AsUser([&](DWORD windowThread) {
        SetCursorPos(from.x, from.y);
        if (alt) Key(VK_MENU, false);
        Button(false);
        const auto dragging = [&] {
            const GUITHREADINFO gui = GuiOf(windowThread);
            return alt ? (gui.flags & GUI_INMOVESIZE) != 0 : gui.hwndCapture == window;
        };
        UserWaits(alt ? "the move loop" : "the window's capture", dragging);
        RECT start{};
        GetWindowRect(window, &start);
        for (int step = 1; step <= 4; ++step) {
            const POINT at{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4};
            SetCursorPos(at.x, at.y);
            // The move loop moves the window with the cursor: each step has
            // been taken once the window stands under it.
            if (alt)
                UserWaits("the window to follow the cursor", [&] {
                    RECT now{};
                    GetWindowRect(window, &now);
                    return now.left == start.left + at.x - from.x &&
                           now.top == start.top + at.y - from.y;
                });
        }
        Button(true);
        if (alt) Key(VK_MENU, true);
        UserWaits("the end of the drag", [&] { return !dragging(); });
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
    settle();
    HWND window = object(1).window.get();

    Drag(window, POINT{110, 110}, POINT{150, 130}, false);
    EXPECT_EQ(TopLeft(window).x, 100) << "a plain drag is the plug-in's, not a move";

    Drag(window, POINT{110, 110}, POINT{170, 150}, true);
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
    settle();
    tile->reset();
    auto rightClickAndChoose = [](int downs) {
        AsUser([downs](DWORD windowThread) {
            const auto inMenu = [&] {
                const GUITHREADINFO gui = GuiOf(windowThread);
                return (gui.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0 ||
                       gui.hwndMenuOwner != nullptr;
            };
            SetCursorPos(110, 110);
            Button(false, true);
            Button(true, true);
            UserWaits("the menu", inMenu);
            for (int i = 0; i < downs; ++i) Tap(VK_DOWN);
            Tap(VK_RETURN);
            UserWaits("the menu to close", [&] { return !inMenu(); });
        });
    };
    rightClickAndChoose(2);  // Properties, Run command
    auto calls = tile->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].entry, "TSCommand");

    rightClickAndChoose(3);  // Properties, Run command, Remove
    testsupport::WaitFor("the object removed", [&] { return desk().find(1) == nullptr; });
    calls = tile->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_STREQ(calls[1].entry, "TSUninit");
    EXPECT_EQ(desk().find(1), nullptr);
    EXPECT_NE(desk().find(2), nullptr);
}

}  // namespace
