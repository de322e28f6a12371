// Sliderra's draw with two theme bitmaps against the two bare StretchBlt
// calls that make the same picture, and its mouse hook against an empty hook.
#include "bench/Figures.h"

#include "bench/BenchHost.h"
#include "bench/SliderScene.h"
#include "common/Raii.h"
#include "host/HostContract.h"
#include "slider/SliderSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <cstring>

namespace bench {

namespace {

constexpr int kThumbExtent = 10;
constexpr int kThumbPos = 50;

void SetName(char (&field)[slider::kNameFieldSize], const char* name) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, name, sizeof field);
}

HBITMAP LoadThemeBitmap(const std::string& path) {
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// The same two bitmaps, loaded the same way, each selected into a memory DC
// once: per draw only the two stretches remain.
class BareStretch {
public:
    BareStretch(const ThemeSetup& theme, int thumbPos, int thumbExtent)
        : thumbLeft_(thumbPos - thumbExtent / 2), thumbExtent_(thumbExtent),
          background_(LoadThemeBitmap(theme.path(ThemeSetup::kBackground))),
          thumb_(LoadThemeBitmap(theme.path(ThemeSetup::kThumb))),
          backgroundDc_(CreateCompatibleDC(nullptr)), thumbDc_(CreateCompatibleDC(nullptr)),
          selectBackground_(backgroundDc_.get(), background_.get()),
          selectThumb_(thumbDc_.get(), thumb_.get()) {}

    void draw(HDC dc) const {
        StretchBlt(dc, 0, 0, ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight, backgroundDc_.get(), 0,
                   0, 64, 16, SRCCOPY);
        StretchBlt(dc, thumbLeft_, 0, thumbExtent_, ThemeSetup::kSliderHeight, thumbDc_.get(), 0, 0, 8,
                   16, SRCCOPY);
    }

private:
    int thumbLeft_;
    int thumbExtent_;
    // Declared in this order so the bitmaps leave their DCs before either goes.
    common::UniqueBitmap background_;
    common::UniqueBitmap thumb_;
    common::UniqueDc backgroundDc_;
    common::UniqueDc thumbDc_;
    common::SelectGuard selectBackground_;
    common::SelectGuard selectThumb_;
};

// The floor of a draw that shares one memory DC among all bitmaps: each
// bitmap selected into it for its stretch and the DC's own restored after.
class SharedDcStretch {
public:
    SharedDcStretch(const ThemeSetup& theme, int thumbPos, int thumbExtent)
        : thumbLeft_(thumbPos - thumbExtent / 2), thumbExtent_(thumbExtent),
          background_(LoadThemeBitmap(theme.path(ThemeSetup::kBackground))),
          thumb_(LoadThemeBitmap(theme.path(ThemeSetup::kThumb))), dc_(CreateCompatibleDC(nullptr)) {}

    void draw(HDC dc) const {
        {
            common::SelectGuard select(dc_.get(), background_.get());
            StretchBlt(dc, 0, 0, ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight, dc_.get(), 0, 0,
                       64, 16, SRCCOPY);
        }
        common::SelectGuard select(dc_.get(), thumb_.get());
        StretchBlt(dc, thumbLeft_, 0, thumbExtent_, ThemeSetup::kSliderHeight, dc_.get(), 0, 0, 8, 16,
                   SRCCOPY);
    }

private:
    int thumbLeft_;
    int thumbExtent_;
    common::UniqueBitmap background_;
    common::UniqueBitmap thumb_;
    common::UniqueDc dc_;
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

LRESULT CALLBACK EmptyHook(int, WPARAM, LPARAM) { return 0; }

// The timing probe: the newest hook, so the first called; it times the rest
// of the chain, which is Sliderra's hook alone or the empty hook alone.
struct ProbeTotals {
    HHOOK hook = nullptr;
    double seconds = 0;
    long messages = 0;
};
ProbeTotals probe;

LRESULT CALLBACK ProbeHook(int code, WPARAM message, LPARAM record) {
    if (code < 0 || message != WM_MOUSEMOVE) return CallNextHookEx(probe.hook, code, message, record);
    const double start = Now();
    const LRESULT result = CallNextHookEx(probe.hook, code, message, record);
    probe.seconds += Now() - start;
    ++probe.messages;
    return result;
}

// Real mouse movements over the object window, each retrieved by this thread,
// which is when thread-local mouse hooks run.
class MouseMover {
public:
    void moveOnce() {
        x_ = x_ == 40 ? 41 : 40;
        SetCursorPos(x_, 12);
        const long before = probe.messages;
        for (int tries = 0; tries < 100000 && probe.messages == before; ++tries) DrainMessages();
        DrainMessages();  // and what the hook posted
        if (probe.messages == before) ++missed_;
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

// Hook order, newest first: probe, [empty,] Sliderra's. The empty hook does
// not call on, so with it in place it is the one hook the probe times.
class HookChain {
public:
    ~HookChain() {
        setEmpty(false);
        setProbe(false);
    }
    void setProbe(bool on) {
        if (on && !probe.hook)
            probe.hook = SetWindowsHookExA(WH_MOUSE, ProbeHook, nullptr, GetCurrentThreadId());
        if (!on && probe.hook) {
            UnhookWindowsHookEx(probe.hook);
            probe.hook = nullptr;
        }
    }
    void setEmpty(bool on) {
        if (on == (empty_ != nullptr)) return;
        if (on) {
            setProbe(false);
            empty_ = SetWindowsHookExA(WH_MOUSE, EmptyHook, nullptr, GetCurrentThreadId());
            setProbe(true);
        } else {
            UnhookWindowsHookEx(empty_);
            empty_ = nullptr;
        }
    }

private:
    HHOOK empty_ = nullptr;
};

// Seconds per movement spent below the probe, over one batch.
double HookBatch(HookChain& chain, MouseMover& mover, bool empty, int moves) {
    chain.setEmpty(empty);
    probe.seconds = 0;
    probe.messages = 0;
    for (int i = 0; i < moves; ++i) mover.moveOnce();
    return probe.messages ? probe.seconds / probe.messages : 0;
}

}  // namespace

void SliderFigures(Report& report, const Effort& effort) {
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
    host::HostObject object = canvas.object(7, 3).window(window.handle());
    sliderra.init(&object, &settings);

    // Draw.
    // TSInit moved the thumb to the current volume and took the thumb
    // bitmap's width as its extent.
    BareStretch bare(theme, settings.thumbPos, settings.thumbExtent);
    sliderra.drawMsg(&object, &settings);
    bare.draw(reference.dc());
    const std::string picture = SamePicture(canvas, reference);
    const Comparison draw = Compare(Side{[&] { sliderra.drawMsg(&object, &settings); }, nullptr},
                                    Side{[&] { bare.draw(canvas.dc()); }, nullptr}, effort);
    report.add(Row{"Sliderra TSDrawMsg, 150 x 24, two theme bitmaps", Duration(draw.candidateSeconds),
                   Duration(draw.baselineSeconds) + ": two bare StretchBlt (" + picture + ")",
                   Ratio(draw.ratio), "<= 1.3", Verdict(draw.ratio <= 1.3)});
    SharedDcStretch shared(theme, settings.thumbPos, settings.thumbExtent);
    const Comparison sharedDraw = Compare(Side{[&] { sliderra.drawMsg(&object, &settings); }, nullptr},
                                          Side{[&] { shared.draw(canvas.dc()); }, nullptr}, effort);
    report.add(Row{
        "Sliderra TSDrawMsg, 150 x 24, two theme bitmaps, against the same stretches from one shared DC",
        Duration(sharedDraw.candidateSeconds),
        Duration(sharedDraw.baselineSeconds) +
            ": two StretchBlt, each bitmap selected into one DC and restored per draw",
        Ratio(sharedDraw.ratio), "report", "-"});

    // Mouse hook, first without a drag (every movement the desktop sees),
    // then during a drag, where each movement also posts a redraw request.
    // Delivering a movement takes Wine far longer than either hook, so the
    // hooks are timed from inside the chain rather than around the delivery.
    MouseMover mover;
    HookChain chain;
    chain.setProbe(true);
    SetCursorPos(40, 12);
    DrainMessages();
    const int moves = effort.smoke ? 5 : 16;
    auto sliderBatch = [&] { return HookBatch(chain, mover, false, moves); };
    auto emptyBatch = [&] { return HookBatch(chain, mover, true, moves); };
    const Comparison idle = CompareBatches(sliderBatch, emptyBatch, effort);
    report.add(Row{"Sliderra mouse hook, per mouse movement, no drag", Duration(idle.candidateSeconds),
                   Duration(idle.baselineSeconds) + ": empty WH_MOUSE hook", Ratio(idle.ratio), "<= 1.3",
                   Verdict(idle.ratio <= 1.3)});

    chain.setEmpty(false);
    LeftButton(true);
    const long requestsBefore = host.received();
    mover.moveOnce();
    const bool dragging = host.received() > requestsBefore;
    const Comparison drag = CompareBatches(sliderBatch, emptyBatch, effort);
    chain.setEmpty(false);
    LeftButton(false);
    report.add(Row{"Sliderra mouse hook, per mouse movement during a drag (posts a redraw request)",
                   dragging ? Duration(drag.candidateSeconds) : "-",
                   Duration(drag.baselineSeconds) + ": empty WH_MOUSE hook",
                   dragging ? Ratio(drag.ratio) : "-", "report",
                   dragging ? "-" : "not measured: a press on the slider started no drag"});
    if (mover.missed() > 0)
        report.note("  note: " + std::to_string(mover.missed()) + " cursor moves reached no hook");
    sliderra.uninit(&object, &settings);
}

}  // namespace bench
