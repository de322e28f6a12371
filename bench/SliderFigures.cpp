// Sliderra's draw with two theme bitmaps against the two bare StretchBlt
// calls that make the same picture, and its mouse hook against an empty hook.
#include "bench/Figures.h"

#include "bench/BenchHost.h"
#include "bench/SliderScene.h"
#include "host/HostContract.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#ifdef TS_BENCH_SLIDER_SETTINGS
#include "slider/SliderSettings.h"
#endif

#include <cstring>

namespace bench {

#ifdef TS_BENCH_SLIDER_SETTINGS

namespace {

constexpr int kThumbExtent = 10;
constexpr int kThumbPos = 50;

void SetName(char (&field)[slider::kNameFieldSize], const char* name) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, name, sizeof field);
}

// The same two bitmaps, loaded the same way, each selected into a memory DC
// once: per draw only the two stretches remain.
class BareStretch {
public:
    explicit BareStretch(const ThemeSetup& theme) {
        background_ = Load(theme.path(ThemeSetup::kBackground));
        thumb_ = Load(theme.path(ThemeSetup::kThumb));
        backgroundDc_ = CreateCompatibleDC(nullptr);
        thumbDc_ = CreateCompatibleDC(nullptr);
        oldBackground_ = SelectObject(backgroundDc_, background_);
        oldThumb_ = SelectObject(thumbDc_, thumb_);
    }
    ~BareStretch() {
        SelectObject(backgroundDc_, oldBackground_);
        SelectObject(thumbDc_, oldThumb_);
        DeleteDC(backgroundDc_);
        DeleteDC(thumbDc_);
        DeleteObject(background_);
        DeleteObject(thumb_);
    }
    BareStretch(const BareStretch&) = delete;
    BareStretch& operator=(const BareStretch&) = delete;

    void draw(HDC dc) const {
        StretchBlt(dc, 0, 0, ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight, backgroundDc_, 0, 0, 64, 16,
                   SRCCOPY);
        StretchBlt(dc, kThumbPos - kThumbExtent / 2, 0, kThumbExtent, ThemeSetup::kSliderHeight, thumbDc_, 0, 0,
                   8, 16, SRCCOPY);
    }

private:
    static HBITMAP Load(const std::string& path) {
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
    HBITMAP background_ = nullptr;
    HBITMAP thumb_ = nullptr;
    HDC backgroundDc_ = nullptr;
    HDC thumbDc_ = nullptr;
    HGDIOBJ oldBackground_ = nullptr;
    HGDIOBJ oldThumb_ = nullptr;
};

slider::SliderSettings ThemedSlider(testsupport::PluginLibrary& sliderra) {
    slider::SliderSettings settings{};
    sliderra.defaults(nullptr, &settings);
    settings.width = ThemeSetup::kSliderWidth;
    settings.height = ThemeSetup::kSliderHeight;
    settings.sliderType = slider::SLIDER_HORIZONTAL;
    settings.thumbExtent = kThumbExtent;
    settings.thumbPos = kThumbPos;
    SetName(settings.backBitmap, ThemeSetup::kBackground);
    SetName(settings.thumbBitmap, ThemeSetup::kThumb);
    return settings;
}

int DifferingPixels(const testsupport::DibCanvas& a, const testsupport::DibCanvas& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

LRESULT CALLBACK EmptyHook(int, WPARAM, LPARAM) { return 0; }

// One mouse movement over the object window, retrieved by this thread, which
// is when thread-local mouse hooks run; whatever the hook posted is handled too.
class MouseMover {
public:
    void moveOnce() {
        x_ = x_ == 40 ? 41 : 40;
        SetCursorPos(x_, 12);
        bool moved = false;
        for (int tries = 0; tries < 100000 && !moved; ++tries) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_MOUSEMOVE) moved = true;
                DispatchMessageA(&message);
            }
        }
        if (!moved) ++missed_;
    }
    long missed() const { return missed_; }

private:
    int x_ = 40;
    long missed_ = 0;
};

void LeftButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    for (int i = 0; i < 20; ++i) {
        DrainMessages();
        Sleep(1);
    }
}

// The empty hook sits above Sliderra's and does not call on, so while it is
// installed it is the one hook procedure that runs per message.
class EmptyHookSwitch {
public:
    ~EmptyHookSwitch() { off(); }
    void on() {
        if (!hook_) hook_ = SetWindowsHookExA(WH_MOUSE, EmptyHook, nullptr, GetCurrentThreadId());
    }
    void off() {
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }

private:
    HHOOK hook_ = nullptr;
};

}  // namespace

void SliderFigures(Report& report, const Effort& effort) {
    if (!PluginBuilt("Sliderra")) {
        report.add(NotBuilt("Sliderra TSDrawMsg, two theme bitmaps", "Sliderra"));
        report.add(NotBuilt("Sliderra mouse hook, per mouse message", "Sliderra"));
        return;
    }
    ThemeSetup theme;
    if (!theme.ready()) {
        report.add(Row{"Sliderra", "-", "-", "-", "-", "not measured: cannot set up the theme folder"});
        return;
    }
    BenchHost host;
    ObjectWindow window(ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight);
    testsupport::PluginLibrary sliderra("Sliderra");
    testsupport::DibCanvas canvas(ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight);
    testsupport::DibCanvas reference(ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight);
    slider::SliderSettings settings = ThemedSlider(sliderra);
    host::HostObject object = canvas.object(7, 3);
    object.window = host::WordFromHandle(window.handle());
    sliderra.init(&object, &settings);

    // Draw.
    BareStretch bare(theme);
    sliderra.drawMsg(&object, &settings);
    bare.draw(reference.dc());
    const int differing = DifferingPixels(canvas, reference);
    const std::string picture =
        differing == 0 ? "same picture" : "picture differs in " + std::to_string(differing) + " px";
    const Comparison draw = Compare(Side{[&] { sliderra.drawMsg(&object, &settings); }, nullptr},
                                    Side{[&] { bare.draw(canvas.dc()); }, nullptr}, effort);
    report.add(Row{"Sliderra TSDrawMsg, 150 x 24, two theme bitmaps", Micro(draw.candidateSeconds),
                   Micro(draw.baselineSeconds) + ": two bare StretchBlt (" + picture + ")", Ratio(draw.ratio),
                   "<= 1.3", Verdict(draw.ratio <= 1.3)});

    // Mouse hook, first without a drag (every movement the desktop sees),
    // then during a drag, where each movement also posts a redraw request.
    MouseMover mover;
    EmptyHookSwitch empty;
    const Side sliderHook{[&] { mover.moveOnce(); }, [&] { empty.off(); }};
    const Side emptyHook{[&] { mover.moveOnce(); }, [&] { empty.on(); }};
    SetCursorPos(40, 12);
    DrainMessages();
    const Comparison idle = Compare(sliderHook, emptyHook, effort);
    report.add(Row{"Sliderra mouse hook, per mouse movement, no drag", Micro(idle.candidateSeconds),
                   Micro(idle.baselineSeconds) + ": empty WH_MOUSE hook", Ratio(idle.ratio), "<= 1.3",
                   Verdict(idle.ratio <= 1.3)});

    empty.off();
    LeftButton(true);
    const long requestsBefore = host.received();
    mover.moveOnce();
    const bool dragging = host.received() > requestsBefore;
    const Comparison drag = Compare(sliderHook, emptyHook, effort);
    empty.off();
    LeftButton(false);
    report.add(Row{"Sliderra mouse hook, per mouse movement during a drag (posts a redraw request)",
                   dragging ? Micro(drag.candidateSeconds) : "-",
                   Micro(drag.baselineSeconds) + ": empty WH_MOUSE hook", dragging ? Ratio(drag.ratio) : "-",
                   "report", dragging ? "-" : "not measured: a press on the slider started no drag"});
    if (mover.missed() > 0)
        report.note("  note: " + std::to_string(mover.missed()) + " cursor moves produced no mouse message");
    sliderra.uninit(&object, &settings);
}

#else

void SliderFigures(Report& report, const Effort&) {
    report.add(Row{"Sliderra TSDrawMsg, two theme bitmaps", "-", "-", "-", "<= 1.3",
                   "not measurable yet: Sliderra is not in this tree"});
    report.add(Row{"Sliderra mouse hook, per mouse message", "-", "-", "-", "<= 1.3",
                   "not measurable yet: Sliderra is not in this tree"});
}

#endif

}  // namespace bench
