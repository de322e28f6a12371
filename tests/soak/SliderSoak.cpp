// Sliderra for a long time: random blocks and call orders over six objects
// on three object windows, real mouse traffic for its hook with the redraw
// requests of a drag answered by draws, the configuration form with its
// colour chooser opened and answered, reloads with objects alive (a load has
// 100 slots, never reused), injected failures now and then.
#include "slider/SliderSettings.h"
#include "tests/slider/ConfigDriver.h"
#include "tests/slider/RandomRun.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/soak/Soak.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/HostWindow.h"

#include <memory>
#include <set>

namespace {

using slider::SliderSettings;
using testsupport::GuardedBlock;

constexpr int kSliderObjects = 6;
constexpr unsigned kFormOneIn = 5000;
constexpr unsigned kReloadOneIn = 20000;

class SliderDriver : soaktest::DrawnObjects {
public:
    explicit SliderDriver(soaktest::Run& run)
        : DrawnObjects(run, kSliderObjects, sizeof(SliderSettings)) {}
    // Unloaded while the theme, the desk's windows and the host's folder are still there.
    ~SliderDriver() override { plugin_.reset(); }

    void calls() {
        load();
        ASSERT_TRUE(plugin_->loaded());
        for (auto& block : blocks_) slidertest::PlausibleBlock(block, run_.random);
        // Wine fills caches of its own (window DCs) at the first forms.
        configure(1, true);
        run_.setStart();
        run_.injectionOn();
        while (run_.more()) step();
        run_.injectionOff();
        slidertest::SendLeftButton(false);
        for (int id : std::set<int>(live_)) uninit(id);
        plugin_.reset();
        testsupport::PumpQueued();
        host_.clear();
    }

    // One cycle: a fresh load, one to three objects started and drawn, a
    // press on one of them, unloaded with them alive and the button down;
    // mouse input reaching a hook the unload left would crash here.
    double cycle() {
        testsupport::PluginLibrary sliderra("Sliderra");
        EXPECT_TRUE(sliderra.loaded());
        if (!sliderra.loaded()) return 0;
        SliderSettings settings[3];
        const int count = 1 + static_cast<int>(run_.below(3));
        for (int i = 0; i < count; ++i) {
            GuardedBlock block(sizeof(SliderSettings));
            slidertest::PlausibleBlock(block, run_.random);
            settings[i] = *static_cast<SliderSettings*>(block.data());
            host::HostObject object =
                canvas_.object(i + 1).randomTag(run_.random).window(desk_.window(i));
            sliderra.init(&object, &settings[i]);
            sliderra.drawMsg(&object, &settings[i]);
        }
        SetCursorPos(110 + static_cast<int>(run_.below(20)), 110);
        slidertest::SendLeftButton(true);
        testsupport::DispatchQueued();
        const double unloadMs = soaktest::MillisecondsOf([&] { sliderra.unload(); });
        SetCursorPos(120 + static_cast<int>(run_.below(20)), 115);
        slidertest::SendLeftButton(false);
        testsupport::DispatchQueued();
        host_.clear();
        return unloadMs;
    }

private:
    void load() {
        plugin_ = std::make_unique<testsupport::InjectedPlugin>("Sliderra");
        live_.clear();
    }

    // Tesselon unloads with objects alive and loads again; a load that an
    // injected failure refused is tried again without one.
    void reload() {
        run_.note("unload and load again");
        plugin_.reset();
        load();
        if (!plugin_->loaded()) {
            run_.injectionOff();
            load();
            run_.injectionOn();
        }
        EXPECT_TRUE(plugin_->loaded()) << "Sliderra loads again";
    }

    host::HostObject object(int id) override {
        testsupport::ObjectRecord o = canvas_.object(id).randomTag(run_.random);
        // The DC stays the canvas's: Wine's SelectObject itself faults on
        // some made-up handle values, which Windows rejects.
        if (run_.chance(8)) return o.windowWord(static_cast<uint32_t>(run_.random()));
        return o.window(desk_.window((id - 1) % kWindows));
    }

    // A drag's redraw is asked for the object on its real window.
    host::HostObject requested(int id) override {
        host::HostObject o = object(id);
        o.window = host::WordFromHandle(desk_.window((id - 1) % kWindows));
        return o;
    }

    void step() {
        if (!plugin_->loaded()) return;
        const int id = 1 + static_cast<int>(run_.below(kSliderObjects));
        GuardedBlock& block = blocks_[id - 1];
        host::HostObject o = object(id);
        traffic_.step(*plugin_, id, o, block);
        EXPECT_TRUE(block.guardsIntact()) << "object " << id << " after call " << run_.calls();
    }

    slidertest::TrafficHooks hooks() {
        slidertest::TrafficHooks hooks;
        hooks.call = [this](const char* what, int32_t id, const std::function<int32_t()>& entry) {
            return run_.call(what, id, entry);
        };
        hooks.note = [this](const char* what, int64_t detail) { run_.note(what, detail); };
        hooks.started = [this](int32_t id) { live_.insert(id); };
        hooks.uninit = [this](int32_t id, host::HostObject&, void*) {
            uninit(live_.empty() || run_.chance(4) ? id : *live_.begin());
        };
        hooks.configure = [this](int32_t id, host::HostObject&, void*) {
            if (run_.chance(kFormOneIn / 16 + 1)) configure(id);
        };
        hooks.reload = [this] {
            if (run_.chance(kReloadOneIn / 16 + 1))
                reload();
            else
                pump();
        };
        hooks.pump = [this] { pump(); };
        return hooks;
    }

    // The user opens the form, types a width, now and then picks a colour
    // in the chooser of "BkG" or "Slider", and sets or cancels.
    void configure(int id, bool everything = false) {
        const slidertest::FormAnswer answer =
            slidertest::RandomFormAnswer(run_.random, everything ? slidertest::ColourChoice::Always
                                                                 : slidertest::ColourChoice::Sometimes);
        host::HostObject o = object(id);
        auto& settings = *static_cast<SliderSettings*>(blocks_[id - 1].data());
        run_.injectionOff();
        run_.note("form answer", (answer.set ? 1 : 0) | (answer.colourButton ? 2 : 0));
        bool shown = false;
        run_.call("TSConfig", id, [&] {
            return slidertest::ConfigureWhile(
                *plugin_, o, settings, nullptr,
                [&](slidertest::FormView& form) { slidertest::Answer(form, answer); }, &shown);
        });
        EXPECT_TRUE(shown) << "the configuration form opened";
        run_.injectionOn();
    }

    static constexpr int kWindows = slidertest::RandomRunDesk::kWindows;
    slidertest::ThemeFolder theme_;
    slidertest::HostDirectoryValue directory_{theme_.root()};
    slidertest::RandomRunDesk desk_{theme_};
    slidertest::SliderTraffic traffic_{run_.random, hooks()};
};

TEST(Soak, Sliderra) { soaktest::Soak<SliderDriver>("Sliderra"); }

}  // namespace
