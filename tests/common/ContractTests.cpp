#include "common/Raii.h"
#include "host/HostContract.h"
#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(HandleFromWord, SignExtendsLikeWindowsDoes) {
    EXPECT_EQ(host::HandleFromWord<HDC>(0x00012345u), reinterpret_cast<HDC>(0x12345));
    EXPECT_EQ(reinterpret_cast<intptr_t>(host::HandleFromWord<HWND>(0xFFFF1234u)),
              static_cast<intptr_t>(static_cast<int32_t>(0xFFFF1234u)));
    const common::UniqueDc dc(CreateCompatibleDC(nullptr));
    EXPECT_EQ(host::HandleFromWord<HDC>(host::WordFromHandle(dc.get())), dc.get());
}

TEST(PostToHost, PostsNothingToTheCallingThreadWithoutAMainWindow) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The suite runs on a desktop of its own, where no other suite's "TSmain"
    // can be found, and this test makes none.
    ASSERT_EQ(FindWindowA(host::kMainWindowName, host::kMainWindowName), nullptr);
    EXPECT_FALSE(host::PostRedrawRequest(5, 6));
    // Posting to a NULL window would have landed in this thread's queue.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, host::kRedrawRequest, host::kRedrawRequest, PM_REMOVE));
}

TEST(PostToHost, ReachesTheMainWindowInOrder) {
    testsupport::HostWindow mainWindow;
    EXPECT_TRUE(host::PostRedrawRequest(-2, 7));
    EXPECT_TRUE(host::PostToHost(host::kObjectNotification, 8750393, 7));
    testsupport::WaitFor("both messages", [&] { return mainWindow.messages().size() >= 2; });
    ASSERT_EQ(mainWindow.messages().size(), 2u);
    EXPECT_EQ(mainWindow.messages()[0],
              (testsupport::PostedMessage{9998, static_cast<WPARAM>(0xFFFFFFFEu), 7}));
    EXPECT_EQ(mainWindow.messages()[1], (testsupport::PostedMessage{9997, 8750393, 7}));
}

}  // namespace

namespace {

DWORD WINAPI FindMainWindow(void* out) {
    *static_cast<HWND*>(out) = FindWindowA(host::kMainWindowName, host::kMainWindowName);
    return 0;
}

// Plug-in worker threads post to "TSmain" too; they must see the suite's own.
TEST(SuiteDesktop, AnotherThreadFindsTheSuitesMainWindow) {
    testsupport::HostWindow mainWindow;
    HWND found = nullptr;
    const common::UniqueHandle thread(CreateThread(nullptr, 0, FindMainWindow, &found, 0, nullptr));
    ASSERT_TRUE(testsupport::WaitWithoutPumping("the thread that looks for the main window", [&] {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    }));
    EXPECT_EQ(found, mainWindow.handle());
}

}  // namespace
