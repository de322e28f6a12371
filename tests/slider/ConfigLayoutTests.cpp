// A damaged layout resource opens no form: TSConfig answers -1 at once and
// writes nothing. Each case is a copy of the DLL whose layout resource was
// replaced, loaded like the real one.
#include "common/ExportedFunction.h"
#include "common/Raii.h"
#include "slider/Config.h"
#include "formkit/Layout.h"
#include "tests/slider/SliderFixture.h"
#include "tests/support/Deadline.h"

#include <cstring>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using slider::SliderSettings;
using slidertest::SliderFixture;

// Receives the caller's vector through the LONG_PTR parameter, since a Windows callback cannot
// capture it. Returning TRUE keeps the enumeration going, so every language of the resource is
// gathered.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

// Maps the DLL as a data file, so none of its code runs just to read its resources. The list stays
// empty when the DLL cannot be loaded or lacks the resource.
std::vector<WORD> Languages(const std::string& dll) {
    std::vector<WORD> languages;
    const common::UniqueModule data(LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    EnumResourceLanguagesA(data.get(), MAKEINTRESOURCEA(10), "CONFIGURATION", CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

class DamagedLayoutCopy {
public:
    DamagedLayoutCopy(const std::string& folder, const std::string& name, const std::string& layout) {
        path_ = folder + "\\" + name;
        const std::string original = testsupport::PluginDirectory() + "\\Sliderra.dll";
        CopyFileA(original.c_str(), path_.c_str(), FALSE);
        HANDLE update = BeginUpdateResourceA(path_.c_str(), FALSE);
        if (update == nullptr) return;
        // The resource is replaced in every language it has.
        BOOL put = TRUE;
        for (WORD language : Languages(original)) {
            put = put &&
                  UpdateResourceA(update, MAKEINTRESOURCEA(10), "CONFIGURATION", language,
                                  const_cast<char*>(layout.data()), static_cast<DWORD>(layout.size()));
        }
        if (EndUpdateResourceA(update, !put) && put) module_.reset(LoadLibraryA(path_.c_str()));
    }
    ~DamagedLayoutCopy() {
        module_.reset();  // a loaded DLL's file cannot be deleted
        DeleteFileA(path_.c_str());
    }
    host::TSConfigFn config() const {
        return module_ ? common::ExportedFunction<host::TSConfigFn>(module_.get(), "TSConfig") : nullptr;
    }
    HMODULE module() const { return module_.get(); }

private:
    std::string path_;
    common::UniqueModule module_;
};

class ConfigLayout : public SliderFixture {};

// Resource data has no terminating zero, so the length comes from SizeofResource. The bytes are
// copied into the string, and a missing resource gives an empty one.
std::string StoredLayout(HMODULE sliderra) {
    HRSRC found = FindResourceA(sliderra, "CONFIGURATION", MAKEINTRESOURCEA(10));
    if (!found) return std::string();
    return std::string(static_cast<const char*>(LockResource(LoadResource(sliderra, found))),
                       SizeofResource(sliderra, found));
}

// The form layer holds a layout in fixed room; the stored one must fit it,
// with room to spare for a control or two more.
TEST_F(ConfigLayout, TheStoredLayoutFitsTheFormLayersRoom) {
    const std::string stored = StoredLayout(sliderra->module());
    const auto parsed = formkit::ParseLayout(stored);
    // Must stop the test on failure, because the lines below dereference parsed.layout.
    ASSERT_TRUE(parsed.layout) << parsed.error;
    EXPECT_LE(parsed.layout->controls.size() + 2, formkit::kMaxControls);
    for (const auto& control : parsed.layout->controls) {
        EXPECT_TRUE(control.text.whole()) << control.name;
        EXPECT_LT(control.text.size(), formkit::kMaxTextLength) << control.name;
    }
}

// A control of the class the form makes for the kind the layout gives.
std::unique_ptr<formkit::Control> ControlAsLaidOut(const formkit::ControlPlan& plan) {
    switch (plan.kind) {
    case formkit::ControlKind::Button: return std::make_unique<formkit::Button>(plan.kind, plan.name, 0);
    case formkit::ControlKind::Combo:
        return std::make_unique<formkit::ComboBox>(plan.kind, plan.name, 0);
    case formkit::ControlKind::Edit: return std::make_unique<formkit::Edit>(plan.kind, plan.name, 0);
    case formkit::ControlKind::PaintBox:
        return std::make_unique<formkit::PaintBox>(plan.kind, plan.name, 0);
    default: return std::make_unique<formkit::Control>(plan.kind, plan.name, 0);
    }
}

// The form's handlers and fields are bound under their members' own names,
// and the stored layout must use the same: a name changed on one side only
// would otherwise show as a TSConfig that opens no form. Every event of the
// layout finds a handler of its shape, every handler bound is one the layout
// uses, and every field names a control of its kind; a failure tells the name.
TEST_F(ConfigLayout, TheStoredLayoutAndTheFormBindTheSameNames) {
    const auto parsed = formkit::ParseLayout(StoredLayout(sliderra->module()));
    ASSERT_TRUE(parsed.layout) << parsed.error;
    std::vector<std::unique_ptr<formkit::Control>> laidOut;  // outlive the fields set to them
    slider::TConfiguration form;
    const formkit::Bindings& bound = form.BoundNames();

    std::set<std::string, std::less<>> handlersNamed;
    for (const auto& control : parsed.layout->controls) {
        laidOut.push_back(ControlAsLaidOut(control));
        for (const auto& binding : control.events) {
            handlersNamed.insert(std::string(binding.handler.view()));
            const bool found = binding.event == "keypress" ? bound.keyPress(binding.handler) != nullptr
                               : binding.event == "close"  ? bound.close(binding.handler) != nullptr
                                                           : bound.notify(binding.handler) != nullptr;
            EXPECT_TRUE(found) << "the stored layout's " << control.name << " names the handler "
                               << binding.handler << " for its " << binding.event
                               << ", which the form does not bind for that event";
        }
    }
    bound.forEachHandlerName([&](const char* name) {
        EXPECT_EQ(handlersNamed.count(name), 1u)
            << "the form binds the handler " << name << ", which the stored layout names nowhere";
    });
    for (const auto& field : bound.fields()) {
        formkit::Control* control = nullptr;
        for (const auto& candidate : laidOut)
            if (candidate->name() == field.name) control = candidate.get();
        if (control == nullptr) {
            ADD_FAILURE() << "the form's field " << field.name
                          << " names no control of the stored layout";
            continue;
        }
        EXPECT_TRUE(field.set(control))
            << "the form's field " << field.name << " is not of its control's kind in the stored layout";
    }
}

TEST_F(ConfigLayout, ADamagedLayoutResourceOpensNoFormAndWritesNothing) {
    const std::string good = StoredLayout(sliderra->module());
    ASSERT_FALSE(good.empty());
    // Blanks the line from the match up to its newline, which stays. A last line without a newline
    // is erased to the end of the text. When nothing matches, the text "missing line" stands in
    // for the layout, because erase at npos would throw.
    auto without = [&](const std::string& line) {
        std::string text = good;
        const size_t at = text.find(line);
        return at == std::string::npos ? std::string("missing line")
                                       : text.erase(at, text.find('\n', at) - at);
    };
    // The replacements use fixed lengths that must equal the text they replace: 18 for the click
    // handler, 8 for "paintbox" and 19 for the quoted caption. The cut at "GaugeCombo" + 12 ends
    // two characters past that name. If a searched text leaves the layout, replace throws instead
    // of testing an undamaged copy.
    const struct {
        const char* what;
        std::string layout;
    } cases[] = {
        {"cut after the form line", good.substr(0, good.find("label"))},
        {"cut in the middle of a line", good.substr(0, good.find("GaugeCombo") + 12)},
        {"no text combo", without("combo    TextCombo")},
        {"a handler the form lacks",
         std::string(good).replace(good.find("click=BGroundClick"), 18, "click=BGroundClack")},
        {"a preview that is a label",
         std::string(good).replace(good.find("paintbox GaugePaintBox"), 8, "label   ")},
        {"more controls than a form holds", good +
                                                [] {
                                                    std::string labels;
                                                    // Adds kMaxControls labels to those already in the
                                                    // layout, so the total passes the limit whatever its
                                                    // value.
                                                    for (size_t i = 0; i < formkit::kMaxControls; ++i)
                                                        labels += "label Extra" + std::to_string(i) +
                                                                  " Configuration 0 0 1 1 \"\"\n";
                                                    return labels;
                                                }()},
        {"a text longer than a control's room",
         std::string(good).replace(good.find("\"Background Bitmap\""), 19,
                                   "\"" + std::string(formkit::kMaxTextLength + 1, 'B') + "\"")},
        {"garbage", std::string("\x01\xFF garbage \" = |\n", 17)},
        {"blank", "\n\n"},
    };
    TCHAR temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    int index = 0;
    for (const auto& c : cases) {
        // A new file name and module for each case; the destructor unloads and deletes them at the
        // end of the pass.
        DamagedLayoutCopy copy(temp, "SliderraDamaged" + std::to_string(index++) + ".dll", c.layout);
        ASSERT_NE(copy.config(), nullptr) << c.what;
        SliderSettings settings = shaped(1, 50, 100, 10);
        const SliderSettings before = settings;
        host::HostObject object = testsupport::ObjectRecord(3, 4);
        const host::HostObject objectBefore = object;
        // The owner handed to TSConfig is two levels below the top window. A modal form would
        // disable the top-level window, so that is the one checked for being enabled afterwards.
        HWND top =
            CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
        HWND middle = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 9, 9, top, nullptr, nullptr, nullptr);
        HWND owner =
            CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 9, 9, middle, nullptr, nullptr, nullptr);

        // Should a form show after all, it is cancelled, so the suite fails
        // instead of waiting for ever.
        std::atomic<bool> returned{false}, opened{false};
        // Taken here, not in the watchdog: a form would belong to the thread that calls TSConfig.
        // The watchdog uses it to ignore hidden windows and windows of other threads with the same
        // title.
        const DWORD thread = GetCurrentThreadId();
        // Needs its own thread, because a modal form would keep this one inside TSConfig.
        std::thread watchdog([&] {
            HWND form = nullptr;
            testsupport::WaitWithoutPumping("TSConfig to return without showing a form", [&] {
                form = FindWindowA(nullptr, "Configuration");
                if (form &&
                    (GetWindowThreadProcessId(form, nullptr) != thread || !IsWindowVisible(form)))
                    form = nullptr;
                return form != nullptr || returned;
            });
            if (form == nullptr) return;
            opened = true;
            // Posted, not sent, so the watchdog does not wait for the form to handle the click.
            PostMessageA(FindWindowExA(form, nullptr, "Button", "Cancel"), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(copy.config()(&object, &settings, owner), -1) << c.what;
        // Has to come before the join, since it is what ends the watchdog's wait when no form
        // appears.
        returned = true;
        watchdog.join();
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0) << c.what;
        EXPECT_EQ(std::memcmp(&object, &objectBefore, sizeof object), 0) << c.what;
        EXPECT_TRUE(IsWindowEnabled(top)) << c.what;
        EXPECT_EQ(FindWindowA(nullptr, "Configuration"), nullptr) << c.what;
        // Destroys middle and owner too, as they are its descendants.
        DestroyWindow(top);
    }
}

}  // namespace
