// The drag hook of the real DLL, driven by real input: SetCursorPos for
// movements, SendInput for the left button. The drag step itself is in
// DragStepTests.cpp, its arithmetic in ThumbGeometryTests.cpp.
#include "common/Raii.h"
#include "tests/slider/DragCases.h"
#include "tests/slider/FakeWaveOut.h"
#include "tests/slider/SliderFixture.h"

#include <string>
#include <thread>

namespace {

using slider::SliderSettings;
using slidertest::FakeEndpoint;
using slidertest::FakeWaveOut;
using slidertest::MoveCursor;
using slidertest::PressLeft;
using slidertest::ReleaseLeft;
using slidertest::Road;
using slidertest::SliderFixture;
using testsupport::ObjectRecord;
using testsupport::PostedMessage;

constexpr UINT kRedraw = host::kRedrawRequest;

class SliderDrag : public SliderFixture {
protected:
    void SetUp() override {
        SliderFixture::SetUp();
        desk = std::make_unique<slidertest::Desk>();
    }
    void TearDown() override {
        ReleaseLeft();
        desk.reset();
        SliderFixture::TearDown();
    }
    // TSDrawMsg as Tesselon answers a redraw request; returns the thumb.
    int32_t redraw(host::HostObject object, SliderSettings& settings) {
        testsupport::DibCanvas canvas(settings.width ? settings.width : 1,
                                      settings.height ? settings.height : 1);
        object.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(sliderra->drawMsg(&object, &settings), -1);
        return settings.thumbPos;
    }
    std::vector<PostedMessage> takeRequests() {
        auto posted = mainWindow->messagesOf(kRedraw);
        mainWindow->clear();
        return posted;
    }
    // A press where the cursor is, a move to (x, y), a release: the requests the move made.
    std::vector<PostedMessage> pressMoveRelease(int x, int y) {
        PressLeft();
        MoveCursor(x, y);
        auto posted = takeRequests();
        ReleaseLeft();
        return posted;
    }

    std::unique_ptr<slidertest::Desk> desk;
};

TEST_F(SliderDrag, PressMovesAndReleaseDragTheThumbThroughRedrawRequests) {
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(41, 42).window(window);
    ASSERT_EQ(sliderra->init(&object, &settings), -1);

    MoveCursor(320, 110);
    EXPECT_TRUE(takeRequests().empty()) << "no drag yet";
    PressLeft();
    EXPECT_TRUE(takeRequests().empty()) << "the press itself asks for nothing";
    MoveCursor(350, 110);
    EXPECT_EQ(takeRequests(), (std::vector<PostedMessage>{{kRedraw, 42, 41}}));
    EXPECT_EQ(redraw(object, settings), 50);
    MoveCursor(250, 300);  // off the slider, still over the loading thread's desk
    EXPECT_EQ(takeRequests().size(), 1u);
    EXPECT_EQ(redraw(object, settings), 5);
    ReleaseLeft();
    MoveCursor(380, 110);
    EXPECT_TRUE(takeRequests().empty()) << "the release ended the drag";
    EXPECT_EQ(redraw(object, settings), 5) << "the thumb stays where the drag left it";
}

TEST_F(SliderDrag, APressStartsNoDragBeforeAnyInitNorOnAClearedSlotNorOnOtherWindows) {
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    MoveCursor(350, 110);
    EXPECT_TRUE(pressMoveRelease(360, 110).empty()) << "no slot handed out yet";

    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(1, 2).window(window);
    sliderra->init(&object, &settings);
    sliderra->uninit(&object, &settings);
    EXPECT_TRUE(pressMoveRelease(370, 110).empty()) << "the slot was cleared by TSUninit";

    SliderSettings live = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject liveObject = ObjectRecord(3, 4).window(window);
    sliderra->init(&liveObject, &live);
    MoveCursor(600, 400);  // the desk, not a slider
    EXPECT_TRUE(pressMoveRelease(610, 400).empty());
}

TEST_F(SliderDrag, TwoSlotsWithOneWindowDragTheLaterSlot) {
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    SliderSettings first = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10), second = first, other = first;
    host::HostObject a = ObjectRecord(10, 11).window(window);
    host::HostObject b = ObjectRecord(20, 21).window(window);
    host::HostObject c = ObjectRecord(30, 31).window(desk->addObjectWindow(300, 200, 100, 20));
    sliderra->init(&a, &first);
    sliderra->init(&b, &second);
    sliderra->init(&c, &other);
    MoveCursor(350, 110);
    PressLeft();
    MoveCursor(351, 110);
    MoveCursor(352, 110);
    EXPECT_EQ(takeRequests(), (std::vector<PostedMessage>{{kRedraw, 21, 20}, {kRedraw, 21, 20}}))
        << "exactly one request per movement, for the later slot";
}

TEST_F(SliderDrag, DuringADragPressesOnSlidersSwitchAndElsewhereChangeNothing) {
    HWND windowA = desk->addObjectWindow(300, 100, 100, 20);
    HWND windowB = desk->addObjectWindow(300, 200, 100, 20);
    SliderSettings settingsA = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10), settingsB = settingsA;
    host::HostObject a = ObjectRecord(1, 100).window(windowA);
    host::HostObject b = ObjectRecord(2, 200).window(windowB);
    sliderra->init(&a, &settingsA);
    sliderra->init(&b, &settingsB);

    MoveCursor(350, 110);
    PressLeft();
    MoveCursor(600, 500);
    PressLeft();  // a second press, on the desk: the drag of A goes on
    MoveCursor(610, 500);
    EXPECT_EQ(takeRequests(), (std::vector<PostedMessage>{{kRedraw, 100, 1}, {kRedraw, 100, 1}}));
    MoveCursor(350, 210);
    takeRequests();
    PressLeft();  // on B: B is dragged from now on
    MoveCursor(340, 210);
    EXPECT_EQ(takeRequests(), (std::vector<PostedMessage>{{kRedraw, 200, 2}}));
    EXPECT_EQ(redraw(b, settingsB), 40);
    const int32_t before = settingsA.thumbPos;
    EXPECT_EQ(redraw(a, settingsA), before) << "only the dragged window follows the cursor";
}

TEST_F(SliderDrag, UninitOfTheDraggedObjectDoesNotEndTheDrag) {
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(7, 8).window(window);
    sliderra->init(&object, &settings);
    MoveCursor(350, 110);
    PressLeft();
    sliderra->uninit(&object, &settings);
    MoveCursor(360, 110);
    EXPECT_EQ(takeRequests(), (std::vector<PostedMessage>{{kRedraw, 8, 7}}));
    EXPECT_EQ(redraw(object, settings), 60) << "drawing a released slot uses colours and still drags";
    ReleaseLeft();
    MoveCursor(370, 110);
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(SliderDrag, ARedrawBeforeTheFirstMovementUsesTheLastRecordedPosition) {
    HWND horizontalWindow = desk->addObjectWindow(300, 100, 100, 20);
    HWND verticalWindow = desk->addObjectWindow(500, 100, 20, 100);
    SliderSettings horizontal = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    SliderSettings vertical = shaped(slider::SLIDER_VERTICAL, 20, 100, 10);
    host::HostObject h = ObjectRecord(1, 1).window(horizontalWindow);
    host::HostObject v = ObjectRecord(2, 2).window(verticalWindow);
    sliderra->init(&h, &horizontal);
    sliderra->init(&v, &vertical);

    // Before any drag the recorded position is (0, 0): left of and above both.
    MoveCursor(350, 110);
    PressLeft();
    EXPECT_EQ(redraw(h, horizontal), 5);
    MoveCursor(380, 110);
    EXPECT_EQ(redraw(h, horizontal), 80);
    ReleaseLeft();

    MoveCursor(510, 150);
    PressLeft();
    // x 380 and y 110 are still recorded: 110 is 10 below the top edge.
    EXPECT_EQ(redraw(v, vertical), 10);
    ReleaseLeft();
}

TEST_F(SliderDrag, ADoubleClickStartsNoDrag) {
    // However slowly this machine delivers the clicks, they make a double-click.
    const slidertest::DoubleClickTime generous(5000);
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(5, 6).window(window);
    sliderra->init(&object, &settings);
    MoveCursor(350, 110);
    PressLeft();
    ReleaseLeft();
    PressLeft();
    ASSERT_EQ(slidertest::LastLeftPress(), static_cast<UINT>(WM_LBUTTONDBLCLK))
        << "the second press arrives as the second of a double-click";
    MoveCursor(351, 110);
    EXPECT_TRUE(takeRequests().empty());
}

// Hooks installed around the plug-in's: the outer one forwards real mouse
// traffic to the plug-in's hook with a code of its choice, the inner one
// records what the plug-in's hook passes on.
struct HookProbe {
    static inline int forwardCode = 0;
    static inline bool armed = false;
    static inline std::vector<LRESULT> results;
    static inline std::vector<int> innerCodes;

    static LRESULT CALLBACK Outer(int code, WPARAM message, LPARAM record) {
        if (code >= 0 && armed && message == WM_MOUSEMOVE) {
            armed = false;
            results.push_back(CallNextHookEx(nullptr, forwardCode, message, record));
            return 0;
        }
        return CallNextHookEx(nullptr, code, message, record);
    }
    static LRESULT CALLBACK Inner(int code, WPARAM, LPARAM) {
        innerCodes.push_back(code);
        return 4242;
    }
};

TEST_F(SliderDrag, NegativeHookCodesAreChainedAndTheirResultReturnedOthersAreNot) {
    sliderra->unload();
    common::UniqueHook inner(
        SetWindowsHookExA(WH_MOUSE, HookProbe::Inner, nullptr, GetCurrentThreadId()));
    load();
    common::UniqueHook outer(
        SetWindowsHookExA(WH_MOUSE, HookProbe::Outer, nullptr, GetCurrentThreadId()));
    ASSERT_TRUE(inner && outer);

    HookProbe::forwardCode = -1;
    HookProbe::armed = true;
    MoveCursor(100, 100);
    HookProbe::forwardCode = HC_ACTION;
    HookProbe::armed = true;
    MoveCursor(120, 100);
    outer.reset();
    inner.reset();

    EXPECT_EQ(HookProbe::results, (std::vector<LRESULT>{4242, 0}));
    EXPECT_EQ(HookProbe::innerCodes, (std::vector<int>{-1}))
        << "the next hook is called for the negative code only";
}

TEST_F(SliderDrag, UnloadingRemovesTheHookEvenDuringADrag) {
    HWND window = desk->addObjectWindow(300, 100, 100, 20);
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(5, 6).window(window);
    sliderra->init(&object, &settings);
    MoveCursor(350, 110);
    PressLeft();
    sliderra->unload();
    MoveCursor(360, 110);  // a hook left behind would run freed code here
    ReleaseLeft();
    EXPECT_TRUE(takeRequests().empty());
}

// The volume through the DLL itself: its wave-out imports reach a fake whose
// third device has volume control, put in as the DLL loads, and its
// CoCreateInstance the fake endpoint of that device when one is alive.
class SliderVolume : public SliderDrag {
protected:
    void SetUp() override {
        SliderDrag::SetUp();
        sliderra.reset();
        fake = std::make_unique<FakeWaveOut>(std::vector<DWORD>{0, WAVECAPS_LRVOLUME, WAVECAPS_VOLUME});
        sliderra = std::make_unique<slidertest::SliderraOnFakeWaveOut>();
        ASSERT_TRUE(sliderra->loaded());
    }
    void TearDown() override {
        SliderDrag::TearDown();
        EXPECT_EQ(FakeEndpoint::referencesHeldNow(), 0) << "after unload";
        endpoint.reset();
        fake.reset();
    }
    void useRoad(Road road) {
        if (road == Road::Endpoint) endpoint = std::make_unique<FakeEndpoint>(2);
    }
    // A slider of the drag table's length whose window starts at (300, 100),
    // a new one unless given.
    host::HostObject startTableSlider(uint8_t type, SliderSettings& settings, HWND window = nullptr) {
        const bool horizontal = type == slider::SLIDER_HORIZONTAL;
        const int width = horizontal ? slidertest::kDragLength : 20;
        const int height = horizontal ? 20 : slidertest::kDragLength;
        settings = shaped(type, width, height, slidertest::kDragExtent);
        if (!window) window = desk->addObjectWindow(300, 100, width, height);
        host::HostObject object = ObjectRecord(1, 2).window(window);
        EXPECT_EQ(sliderra->init(&object, &settings), -1);
        return object;
    }
    // A drag along the table's rows: the thumb and the level set after each.
    void dragAlong(uint8_t type, const slidertest::DragCase (&rows)[8]) {
        SliderSettings settings{};
        const host::HostObject object = startTableSlider(type, settings);
        const bool horizontal = type == slider::SLIDER_HORIZONTAL;
        horizontal ? MoveCursor(350, 110) : MoveCursor(310, 150);
        PressLeft();
        for (const slidertest::DragCase& row : rows) {
            horizontal ? MoveCursor(300 + row.p, 110) : MoveCursor(310, 100 + row.p);
            FakeWaveOut::clearRecords();
            EXPECT_EQ(redraw(object, settings), row.thumbPos) << "p " << row.p;
            EXPECT_EQ(FakeWaveOut::lastLevelSet(), row.level) << "p " << row.p;
            EXPECT_EQ(FakeWaveOut::lastDeviceSet(), 2u) << "the device with volume control";
            EXPECT_EQ(FakeEndpoint::referencesHeldNow(), 0) << "p " << row.p;
        }
        ReleaseLeft();
    }

    std::unique_ptr<FakeWaveOut> fake;
    std::unique_ptr<FakeEndpoint> endpoint;
};

// Each test once with the device's wave-out volume and once with its endpoint's.
class SliderVolumeRoads : public SliderVolume, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        SliderVolume::SetUp();
        useRoad(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Roads, SliderVolumeRoads, ::testing::Values(Road::WaveOut, Road::Endpoint),
                         ::testing::PrintToStringParamName());

TEST_P(SliderVolumeRoads, InitPlacesTheThumbAtTheDevicesLevel) {
    const struct {
        DWORD word;  // left channel low, right channel high: the level is the right one's high byte
        uint8_t type;
        uint16_t width, height, extent;
        int32_t thumbPos;
    } cases[] = {
        {0x8000FFFF, slider::SLIDER_HORIZONTAL, 200, 20, 10, 100},
        {0xFFFF0000, slider::SLIDER_HORIZONTAL, 200, 20, 10, 195},
        {0x1234ABCD, slider::SLIDER_HORIZONTAL, 200, 20, 10, 14},
        {0x80000000, slider::SLIDER_HORIZONTAL, 50, 20, 10, 25},
        {0x8000FFFF, slider::SLIDER_VERTICAL, 20, 100, 10, 50},
        {0x40000000, slider::SLIDER_VERTICAL, 20, 100, 10, 75},
        {0xFF000000, slider::SLIDER_VERTICAL, 20, 100, 11, 5},
    };
    for (const auto& c : cases) {
        FakeWaveOut::setVolumeWord(2, c.word);
        FakeWaveOut::clearRecords();
        SliderSettings settings = shaped(c.type, c.width, c.height, c.extent);
        host::HostObject object = ObjectRecord(1, 2);
        ASSERT_EQ(sliderra->init(&object, &settings), -1);
        EXPECT_EQ(settings.thumbPos, c.thumbPos) << std::hex << "volume word 0x" << c.word;
        EXPECT_EQ(FakeWaveOut::levelReads(), std::vector<uintptr_t>{2}) << "read from the chosen device";
        EXPECT_EQ(FakeEndpoint::referencesHeldNow(), 0);
    }
}

TEST_P(SliderVolumeRoads, ADragSetsTheLevelsOfTheDragTable) {
    dragAlong(slider::SLIDER_HORIZONTAL, slidertest::kHorizontalDrags);
}

TEST_P(SliderVolumeRoads, AVerticalDragSetsTheLevelsOfTheDragTable) {
    dragAlong(slider::SLIDER_VERTICAL, slidertest::kVerticalDrags);
}

TEST_F(SliderVolume, WhereverTheEndpointRoadEndsTheWaveOutOneIsTakenAndTheNextCallTriesAfresh) {
    using Refusal = FakeEndpoint::Refusal;
    const std::pair<Refusal, const char*> refusals[] = {
        {Refusal::NoEnumerator, "no enumerator"},
        {Refusal::DriverMessage, "driver message refused"},
        {Refusal::IdMessage, "identifier refused"},
        {Refusal::AbsurdSize, "absurd size"},
        {Refusal::NoSize, "size 0"},
        {Refusal::UnterminatedId, "identifier without its NUL"},
        {Refusal::GetDevice, "no such endpoint"},
        {Refusal::Activate, "no endpoint volume"},
        {Refusal::GetScalar, "scalar read refused"},
        {Refusal::SetScalar, "scalar set refused"},
    };
    useRoad(Road::Endpoint);
    // One window: a press drags its latest slot.
    HWND window = desk->addObjectWindow(300, 100, slidertest::kDragLength, 20);
    for (const auto& [refusal, name] : refusals) {
        for (const Refusal now : {refusal, Refusal::None}) {
            SCOPED_TRACE(std::string(name) + (now == Refusal::None ? ", then the next call" : ""));
            endpoint->refusal = now;
            FakeWaveOut::setVolumeWord(2, 0x40000000);  // level 64
            endpoint->scalar = slidertest::ScalarOfLevel(200);
            FakeWaveOut::clearRecords();
            SliderSettings settings{};
            const host::HostObject object =
                startTableSlider(slider::SLIDER_HORIZONTAL, settings, window);
            EXPECT_EQ(settings.thumbPos, endpoint->openFor(false) ? 78 : 25);
            EXPECT_EQ(FakeWaveOut::levelReads(), std::vector<uintptr_t>{2});
            // Not where the last press was: two presses there would make a double-click.
            MoveCursor(now == Refusal::None ? 360 : 320, 110);
            PressLeft();
            MoveCursor(395, 110);
            FakeWaveOut::clearRecords();
            EXPECT_EQ(redraw(object, settings), 95);
            EXPECT_EQ(FakeWaveOut::lastLevelSet(), 242);
            EXPECT_EQ(FakeWaveOut::lastDeviceSet(), 2u);
            ReleaseLeft();
            EXPECT_EQ(endpoint->referencesHeld(), 0);
        }
    }
}

// The COM a thread of the host has before it calls the plug-in.
enum class ThreadCom { None, Apartment, Multithreaded };

// Whether the calling thread is in exactly that state still: in its
// apartment, joined as often as before (asked once more in its own mode, it
// is then left twice), or not joined at all.
void ExpectComAsBefore(ThreadCom com) {
    if (com == ThreadCom::Multithreaded) {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE)
            << "still multithreaded";
    }
    if (com != ThreadCom::None) {
        const DWORD mode = com == ThreadCom::Apartment ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
        EXPECT_EQ(CoInitializeEx(nullptr, mode), S_FALSE) << "still in its apartment";
        CoUninitialize();
        CoUninitialize();
    }
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK)
        << (com == ThreadCom::None ? "no COM left behind" : "joined once, as before");
    CoUninitialize();
}

// The drag is this thread's (the hook's); TSInit and the draws that read and
// set the volume run on a thread of their own for each state.
TEST_F(SliderVolume, EveryCallLeavesTheCallingThreadsComAsItFoundIt) {
    useRoad(Road::Endpoint);
    SliderSettings settings{};
    const host::HostObject object = startTableSlider(slider::SLIDER_HORIZONTAL, settings);
    MoveCursor(350, 110);
    PressLeft();
    MoveCursor(395, 110);
    const std::pair<ThreadCom, HRESULT (*)()> cases[] = {
        {ThreadCom::None, [] { return S_OK; }},
        {ThreadCom::Apartment, [] { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }},
        {ThreadCom::Multithreaded, [] { return CoInitializeEx(nullptr, COINIT_MULTITHREADED); }},
    };
    for (const auto& [com, join] : cases) {
        const std::string row = "thread COM " + std::to_string(static_cast<int>(com));
        endpoint->scalar = slidertest::ScalarOfLevel(200);
        FakeWaveOut::clearRecords();
        std::thread host([&, com = com, join = join] {
            ASSERT_EQ(join(), S_OK) << row;
            SliderSettings later = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
            host::HostObject laterObject = ObjectRecord(3, 4);
            EXPECT_EQ(sliderra->init(&laterObject, &later), -1);
            ExpectComAsBefore(com);
            ASSERT_EQ(join(), S_OK) << row;
            EXPECT_EQ(redraw(object, settings), 95) << row;
            ExpectComAsBefore(com);
            EXPECT_EQ(later.thumbPos, 78) << row << ": read from the endpoint";
        });
        host.join();
        EXPECT_EQ(FakeWaveOut::levelReads(), std::vector<uintptr_t>{2}) << row;
        EXPECT_EQ(FakeWaveOut::lastLevelSet(), 242) << row;
        EXPECT_EQ(endpoint->referencesHeld(), 0) << row;
    }
    ReleaseLeft();
}

}  // namespace
