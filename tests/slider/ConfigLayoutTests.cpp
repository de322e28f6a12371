// A damaged layout resource opens no form: TSConfig answers -1 at once and
// writes nothing. Each case is a copy of the DLL whose layout resource was
// replaced, loaded like the real one.
#include "common/Raii.h"
#include "slider/formkit/Layout.h"
#include "tests/slider/SliderFixture.h"
#include "tests/support/Deadline.h"

#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using slider::SliderSettings;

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

// Owns one altered DLL on disk together with its loaded module. The constructor reports no error:
// if the update cannot be started or written, module_ stays null and config() returns nullptr,
// which the test must check before calling it.
class DamagedLayoutCopy {
public:
    DamagedLayoutCopy(const std::string& folder, const std::string& name, const std::string& layout) {
        path_ = folder + "\\" + name;
        const std::string original = testsupport::PluginDirectory() + "\\Sliderra.dll";
        // FALSE lets the copy overwrite a file of the same name left by an earlier run.
        CopyFileA(original.c_str(), path_.c_str(), FALSE);
        HANDLE update = BeginUpdateResourceA(path_.c_str(), FALSE);
        if (update == nullptr) return;
        // The resource is replaced in every language it has.
        BOOL put = TRUE;
        // A language left out would keep its good layout, and a resource lookup could pick that
        // one. The list comes from the original, so the copy is not opened for reading while its
        // update is pending.
        for (WORD language : Languages(original)) {
            put = put &&
                  UpdateResourceA(update, MAKEINTRESOURCEA(10), "CONFIGURATION", language,
                                  const_cast<char*>(layout.data()), static_cast<DWORD>(layout.size()));
        }
        // UpdateResourceA only queues changes; this call writes them, or drops them all when one
        // failed, and closes the handle either way. The copy is loaded only after the file has
        // been written, as a loaded DLL would block the write.
        if (EndUpdateResourceA(update, !put) && put) module_.reset(LoadLibraryA(path_.c_str()));
    }
    ~DamagedLayoutCopy() {
        module_.reset();  // a loaded DLL's file cannot be deleted
        DeleteFileA(path_.c_str());
    }
    host::TSConfigFn config() const {
        return module_ ? reinterpret_cast<host::TSConfigFn>(GetProcAddress(module_.get(), "TSConfig"))
                       : nullptr;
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
