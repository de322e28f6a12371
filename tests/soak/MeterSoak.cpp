// Meterra for a long time: random blocks and call orders over eight objects,
// the poll timer's redraw requests answered with draws as Tesselon answers
// them, the configuration dialog with its About box and colour chooser
// opened and answered, injected failures now and then.
#include "meter/MeterDialogIds.h"
#include "meter/MeterSettings.h"
#include "tests/meter/DialogDriver.h"
#include "tests/meter/MeterCalls.h"
#include "tests/soak/Soak.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/Fuzz.h"
#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <memory>
#include <set>

namespace {

namespace dialogs = metertest::dialogs;
using meter::MeterSettings;
using testsupport::GuardedBlock;

constexpr int kMeterObjects = 8;
constexpr unsigned kMeterDialogOneIn = 5000;

class MeterDriver : soaktest::DrawnObjects {
public:
    explicit MeterDriver(soaktest::Run& run) : DrawnObjects(run, kMeterObjects, sizeof(MeterSettings)) {}

    void calls() {
        plugin_ = std::make_unique<testsupport::InjectedPlugin>("Meterra");
        ASSERT_TRUE(plugin_->loaded());
        for (int i = 0; i < kMeterObjects; ++i) plausible(i);
        // Wine fills caches of its own (window DCs) at the first dialogs.
        configure(1, true);
        run_.setStart();
        run_.injectionOn();
        while (run_.more()) step();
        run_.injectionOff();
        for (int id : std::set<int>(live_)) uninit(id);
        plugin_.reset();
        testsupport::DispatchQueued();
        host_.clear();
    }

    // One cycle: a fresh load, one to three polled meters drawn, unloaded
    // with them alive; a tick of a timer the unload left would crash here.
    double cycle() {
        testsupport::PluginLibrary meterra("Meterra");
        EXPECT_TRUE(meterra.loaded());
        if (!meterra.loaded()) return 0;
        MeterSettings settings[3];
        const int count = 1 + static_cast<int>(run_.below(3));
        for (int i = 0; i < count; ++i) {
            meterra.defaults(nullptr, &settings[i]);
            settings[i].monitor = static_cast<int32_t>(run_.below(meter::MONITOR_KINDS));
            settings[i].style = 1 + static_cast<int32_t>(run_.below(3));
            settings[i].pollDelay = 1 + run_.below(30);
            host::HostObject object = canvas_.object(i + 1).randomTag(run_.random);
            meterra.init(&object, &settings[i]);
            meterra.drawMsg(&object, &settings[i]);
        }
        if (run_.chance(2)) {
            testsupport::WaitFor("a poll tick before the unload",
                                 [&] { return !host_.messages().empty(); });
            testsupport::DispatchQueued();
        }
        const double unloadMs = soaktest::MillisecondsOf([&] { meterra.unload(); });
        testsupport::DispatchQueued();
        host_.clear();
        return unloadMs;
    }

private:
    // The TSDefault calls made here go through run_.call, so they count towards the calls asked
    // for.
    void plausible(int index) {
        GuardedBlock& block = blocks_[index];
        metertest::Reshape(run_.random, block, [&] {
            run_.call("TSDefault", index + 1, [&] { return plugin_->defaults(nullptr, block.data()); });
        });
    }

    host::HostObject object(int id) override {
        host::HostObject o = canvas_.object(id).randomTag(run_.random);
        metertest::OddSizeNowAndThen(run_.random, o);
        return o;
    }

    void step() {
        const int id = 1 + static_cast<int>(run_.below(kMeterObjects));
        GuardedBlock& block = blocks_[id - 1];
        host::HostObject o = object(id);
        switch (run_.below(12)) {
        case 0: plausible(id - 1); break;
        case 1:
            if (!live_.count(id)) {
                run_.call("TSInit", id, [&] { return plugin_->init(&o, block.data()); });
                live_.insert(id);
            }
            break;
        case 2: uninit(live_.empty() || run_.chance(4) ? id : *live_.begin()); break;
        case 3:
            run_.call("TSGetObjectSize", id, [&] { return plugin_->getObjectSize(&o, block.data()); });
            break;
        case 4: {
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            run_.call("TSGetPluginInfo", 0, [&] { return plugin_->getPluginInfo(&size, &text, &kind); });
            break;
        }
        case 5:
        case 6: pump(); break;
        case 7:
            if (run_.chance(kMeterDialogOneIn / 12 + 1)) configure(id);
            break;
        default: run_.call("TSDrawMsg", id, [&] { return plugin_->drawMsg(&o, block.data()); }); break;
        }
        EXPECT_TRUE(block.guardsIntact()) << "object " << id << " after call " << run_.calls();
    }

    // The user opens the configuration dialog, now and then the About box
    // and a colour chooser in it, types a width and answers at random.
    void configure(int id, bool everything = false) {
        const DWORD ui = GetCurrentThreadId();
        const unsigned answer = run_.below(3);
        const bool about = run_.chance(3) || everything;
        const int swatch =
            run_.chance(3) || everything ? (run_.chance(2) ? IDC_METER_COLOR : IDC_BACK_COLOR) : 0;
        const bool takeColour = run_.chance(2);
        const COLORREF colour = run_.random() & 0xFFFFFF;
        const std::string width = std::to_string(run_.below(400));
        run_.injectionOff();
        testsupport::ModalDriver user(
            [&] {
                HWND config = dialogs::WaitForDialog(ui, "Meterra Config");
                if (config == nullptr) return;
                dialogs::SetText(config, IDC_OBJECT_WIDTH, width);
                if (about) {
                    dialogs::PostClick(config, IDC_ABOUT);
                    if (HWND box = dialogs::WaitForDialog(ui, "About Meterra", config)) {
                        dialogs::PostClick(box, IDC_ABOUT_OK);
                        EXPECT_TRUE(dialogs::WaitUntilGone(box)) << "About closes on OK";
                    }
                }
                if (swatch) {
                    dialogs::PostClick(config, swatch);
                    if (HWND chooser = dialogs::WaitForColourChooser(ui, config)) {
                        const dialogs::ColourChooser view(chooser);
                        view.type(colour);
                        takeColour ? view.ok() : view.cancel();
                        EXPECT_TRUE(dialogs::WaitUntilGone(chooser)) << "the colour chooser closes";
                    }
                }
                if (answer == 0)
                    dialogs::PostClick(config, IDOK);
                else if (answer == 1)
                    dialogs::PostClick(config, IDCANCEL);
                else
                    dialogs::PostCloseBox(config);
            },
            [&] {
                for (HWND left : dialogs::ThreadWindows(ui, "About Meterra"))
                    PostMessageA(left, WM_COMMAND, IDC_ABOUT_OK, 0);
                for (HWND left : dialogs::ThreadWindows(ui, "Meterra Config"))
                    PostMessageA(left, WM_COMMAND, IDCANCEL, 0);
            });
        host::HostObject o = object(id);
        run_.note("dialog answer", static_cast<int64_t>(answer) | (about ? 16 : 0) | (swatch ? 32 : 0));
        run_.call("TSConfig", id, [&] { return plugin_->config(&o, blocks_[id - 1].data(), nullptr); });
        user.callReturned();
        run_.injectionOn();
    }
};

TEST(Soak, Meterra) { soaktest::Soak<MeterDriver>("Meterra"); }

}  // namespace
