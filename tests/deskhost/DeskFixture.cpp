/*
 * Loads the recording plug-ins, gives each test a private folder and runs the host there over a
 * desktop file. SetUp must come first, then writeDesktop and start, since desk(), object() and
 * settle() reach through the run that start creates. FakeLibrary reads what the host did from the
 * plug-in's own exports.
 */
#include "tests/deskhost/DeskFixture.h"

#include "common/ExportedFunction.h"
#include "common/Raii.h"

namespace deskhosttest {

std::string TestDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.find_last_of("\\/"));
}

FakeLibrary::FakeLibrary(const std::string& name) {
    module_.reset(LoadLibraryA((TestDirectory() + "\\" + name + ".dll").c_str()));
    // After a failed load the function pointers stay null, so loaded() must be checked before any
    // other member is used.
    if (!module_) return;
    const HMODULE module = module_.get();
    count_ = common::ExportedFunction<FakeCallCountFn>(module, "FakeCallCount");
    at_ = common::ExportedFunction<FakeCallAtFn>(module, "FakeCallAt");
    reset_ = common::ExportedFunction<FakeResetFn>(module, "FakeReset");
    setInitResult_ = common::ExportedFunction<FakeSetInitResultFn>(module, "FakeSetInitResult");
    // A module still mapped from an earlier test keeps its globals; this clears old calls,
    // remembered blocks and a changed TSInit result.
    reset_();
    common::ExportedFunction<FakeSetWaitLimitFn>(
        module, "FakeSetWaitLimit")(static_cast<uint32_t>(testsupport::ScaledWait().count()));
}

std::vector<fake::Call> FakeLibrary::calls() const {
    std::vector<fake::Call> result;
    // Copied, because at_ points into the plug-in's vector, which may move when the next call is
    // recorded.
    for (int32_t i = 0; i < count_(); ++i) result.push_back(*at_(i));
    return result;
}

std::vector<fake::Call> FakeLibrary::callsOf(int32_t id) const {
    std::vector<fake::Call> result;
    // TSDefault and TSCommand are recorded with id -1, so a new object's list starts at TSInit.
    for (const fake::Call& call : calls())
        if (call.id == id) result.push_back(call);
    return result;
}

void DeskFixture::SetUp() {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "deskhost-test-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    drawn = std::make_unique<FakeLibrary>("FakeDrawn");
    tile = std::make_unique<FakeLibrary>("FakeTile");
    odd = std::make_unique<FakeLibrary>("FakeOdd");
    ASSERT_TRUE(drawn->loaded() && tile->loaded() && odd->loaded()) << "fakes in " << TestDirectory();
}

void DeskFixture::TearDown() {
    // The run was given a reference to the journal, so it goes first; start keeps the same order.
    hostRun.reset();
    journal.reset();
    drawn.reset();
    tile.reset();
    odd.reset();
    testsupport::RemoveTree(folder);
}

deskhost::HostRun& DeskFixture::start(const std::string& pluginDirectory) {
    hostRun.reset();
    deskhost::Options options;
    options.desktopPath = desktopPath();
    options.pluginDirectory = pluginDirectory.empty() ? TestDirectory() : pluginDirectory;
    journal = std::make_unique<deskhost::Journal>();
    hostRun = std::make_unique<deskhost::HostRun>(options, *journal);
    EXPECT_TRUE(hostRun->start());
    return *hostRun;
}

void DeskFixture::finish() { EXPECT_TRUE(hostRun->finish()); }

deskhost::DeskObject& DeskFixture::object(int32_t id) {
    deskhost::DeskObject* found = desk().find(id);
    // A reference cannot say "none", so an unknown id ends the test here.
    if (!found) throw std::runtime_error("no object " + std::to_string(id));
    return *found;
}

void DeskFixture::settle() {
    PumpQueued();
    testsupport::WaitFor("every object window painted", [&] {
        for (const auto& each : desk().objects())
            if (each->window && GetUpdateRect(each->window.get(), nullptr, FALSE)) return false;
        return true;
    });
}

std::string Section(const std::string& name, const std::string& plugin, int x, int y,
                    const std::string& extra) {
    // Extra lines must bring their own line end, or the next section's header would join them.
    return "[" + name + "]\r\nplugin=" + plugin + "\r\nx=" + std::to_string(x) +
           "\r\ny=" + std::to_string(y) + "\r\n" + extra;
}

}  // namespace deskhosttest
