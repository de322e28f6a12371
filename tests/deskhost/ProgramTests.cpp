// deskhost.exe itself: --snapshot writes a PNG of every object and exits,
// --log lists the calls, and a second host refuses to start.
#include "tests/deskhost/DeskFixture.h"

#include "ReleaseVersion.h"
#include "common/Raii.h"
#include "deskhost/Plugin.h"
#include "deskhost/TilePainter.h"
#include "tests/support/Deadline.h"

#include <wincodec.h>

#include <cstdlib>

using namespace deskhosttest;

namespace {

// The exit code keeps its initial value if the process cannot be created, and that value matches
// none of the codes 0, 1 and 2 the tests expect.
struct ProgramResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string errors;
};

// Runs deskhost.exe as a child process and collects its exit code and output. The inherited
// fixture supplies the folder and the fakes, while its in-process host runs only if a test calls
// start().
class Program : public DeskFixture {
protected:
    ProgramResult run(const std::string& arguments) {
        const char* dist = std::getenv("TS_PLUGIN_DIR");
        EXPECT_NE(dist, nullptr);
        const std::string errorsPath = folder + "\\stderr.txt";
        ProgramResult result;
        {
            // The child can write to this file only if the handle is inheritable and
            // CreateProcessA is told to inherit handles, so both flags are needed. Standard output
            // goes to the same file, so errors holds both streams.
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            const common::UniqueFile errors(CreateFileA(errorsPath.c_str(), GENERIC_WRITE,
                                                        FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                                                        nullptr));
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdError = errors.get();
            startup.hStdOutput = errors.get();
            PROCESS_INFORMATION process{};
            // The program path is quoted because the application name is passed as null and
            // Windows takes it from the command line, where a space would split it. The fallback
            // folder is there because EXPECT_NE lets the function go on with a null dist.
            std::string commandLine =
                "\"" + std::string(dist ? dist : ".") + "\\deskhost.exe\" " + arguments;
            if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &process)) {
                const common::UniqueHandle child(process.hProcess);
                const common::UniqueHandle childThread(process.hThread);
                const auto limit = static_cast<DWORD>(testsupport::ScaledWait().count());
                // A child that overruns the limit is recorded as a failure and ended with code 98.
                // TerminateProcess returns before the process is gone, so the second wait makes
                // the exit code final and lets the child's hold on the errors file end.
                if (WaitForSingleObject(child.get(), limit) != WAIT_OBJECT_0) {
                    ADD_FAILURE() << "deskhost " << arguments << " did not end";
                    TerminateProcess(child.get(), 98);
                    WaitForSingleObject(child.get(), INFINITE);
                }
                GetExitCodeProcess(child.get(), &result.exitCode);
            }
        }
        // Read once the errors file is closed: its writer shares it only for reading.
        result.errors = ReadFileBytes(errorsPath);
        return result;
    }
    std::string quoted(const std::string& name) const { return "\"" + folder + "\\" + name + "\""; }
};

// Decodes a PNG with WIC: its size and its pixels as 0x00RRGGBB.
bool DecodePng(const std::string& path, UINT& width, UINT& height, std::vector<uint32_t>& pixels) {
    // Declared first so that it is destroyed last, after the interface pointers below have
    // released their objects.
    const common::ComApartment com;
    common::ComPtr<IWICImagingFactory> factory;
    common::ComPtr<IWICBitmapDecoder> decoder;
    common::ComPtr<IWICBitmapFrameDecode> frame;
    common::ComPtr<IWICFormatConverter> converter;
    const std::wstring widePath(path.begin(), path.end());
    // Each step uses what the one before it produced, and the || chain stops at the first failure,
    // so no step runs on an empty pointer.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.putVoid())) ||
        FAILED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return false;
    // GetSize has set the dimensions by now. A pixel takes one 32-bit word, so a row is width * 4
    // bytes.
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                           reinterpret_cast<BYTE*>(pixels.data())));
}

TEST_F(Program, SnapshotRendersEveryObjectIntoOnePngAndTheLogListsTheCalls) {
    writeDesktop(Section("a", "FakeDrawn", 100, 100) + Section("b", "FakeTile", 200, 100));
    const ProgramResult result =
        run("--plugins \"" + TestDirectory() + "\" --desktop " + quoted("desktop.ini") + " --snapshot " +
            quoted("shot.png") + " --after 0.5 --log " + quoted("calls.log"));
    EXPECT_EQ(result.exitCode, 0u) << result.errors;

    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(DecodePng(folder + "\\shot.png", width, height, pixels));
    // Both objects with a margin: the fake is 40 x 30, the tile 112 x 44, 100 px apart.
    EXPECT_GE(width, 100u + deskhost::kTileWidth);
    EXPECT_GE(height, static_cast<UINT>(deskhost::kTileHeight));
    size_t green = 0;
    // The mask drops the fourth byte, which the 32bppBGR format leaves unused. Green is the middle
    // byte in both a COLORREF and these pixels, so the fake's colour compares directly.
    for (uint32_t pixel : pixels) green += (pixel & 0xFFFFFF) == 0x00FF00;
    // An exact count of 40 * 30 = 1200 pixels shows that the fake was drawn whole and uncovered,
    // and that nothing else in the picture is pure green.
    EXPECT_EQ(green, static_cast<size_t>(fake::kDefaultWidth) * fake::kDefaultHeight);

    const std::string log = ReadFileBytes(folder + "\\calls.log");
    // Each text is searched for on its own, so the order of the calls is not checked. The numbers
    // after # are object ids, given in the order of the sections.
    for (const char* line :
         {" loaded FakeDrawn.dll, version unknown (no version resource)", " TSDefault FakeDrawn#1 -> 1",
          " TSInit FakeDrawn#1 -> 1", " TSDrawMsg FakeDrawn#1 -> 1 (snapshot)",
          " TSInit FakeTile#2 -> 1", " TSUninit FakeDrawn#1 -> 1", " TSUninit FakeTile#2 -> 1"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    EXPECT_NE(readDesktop().find("block="), std::string::npos) << "written back on exit";
}

// What the log says of each plug-in it loads: the fixed file version of its
// version resource.
TEST(PluginVersion, IsTheFixedFileVersionOfTheResource) {
    const char* dist = std::getenv("TS_PLUGIN_DIR");
    ASSERT_NE(dist, nullptr);
    // A file version has four parts, so the release text gets a last one: 2.3.1 would be compared
    // as 2.3.1.0.
    const std::string release = std::string(TS_VERSION_TEXT) + ".0";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(dist) + "\\Meterra.dll", release},
        {std::string(dist) + "\\Sliderra.dll", release},
        {std::string(dist) + "\\Trashwatch.dll", "1.4.0.0"},
        {TestDirectory() + "\\FakeDrawn.dll", ""},
        {TestDirectory() + "\\NoSuch.dll", ""},
    };
    // The last two cases expect the same empty text for a file without a version resource and for
    // a file that does not exist.
    for (const auto& [path, version] : cases) EXPECT_EQ(deskhost::FileVersion(path), version) << path;
}

TEST_F(Program, ASecondHostRefusesToStart) {
    writeDesktop("");
    start();  // this process now owns "TSmain"
    // The child gets a desktop file of its own, so anything it wrote could not be confused with
    // the file of the host running in this process.
    const ProgramResult result = run("--plugins \"" + TestDirectory() + "\" --desktop " +
                                     quoted("other.ini") + " --snapshot " + quoted("no.png"));
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_NE(result.errors.find("TSmain"), std::string::npos) << result.errors;
    EXPECT_EQ(ReadFileBytes(folder + "\\other.ini"), "") << "nothing written";
}

TEST_F(Program, BadOptionsPrintTheUsage) {
    const ProgramResult result = run("--after 3");
    // Code 2 sets bad options apart from the refused start above, which ends with 1.
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_NE(result.errors.find("usage: deskhost"), std::string::npos) << result.errors;
}

}  // namespace
