/*
 * Runs a long series of plug-in calls and checks that GDI object and handle counts end near where
 * they began. Calls and notes pass through record() into a ring of recent records at file scope;
 * finishCall() adds result and timing and keeps a failure armed. A failed check, the crash filter
 * and the watchdog thread all end in PrintLastCalls(), which prints that ring. setStart(), the
 * calls, checkBalance(), cycles() and report() belong in this order, since later steps compare or
 * print what earlier ones stored.
 */
#include "tests/soak/Soak.h"

#include "tests/support/ResourceCounts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace soaktest {

namespace injection = testsupport::injection;

namespace {

constexpr long kSampleEvery = 100000;
constexpr size_t kLogSize = 50;
// An injected failure now and then: the next one falls on a random call
// among the next few thousand of a random family.
constexpr unsigned kInjectionSpread = 1000;
constexpr long kRearmAfterCalls = 50000;
// No call or note for this long: a hang, reported like a failure. A dialog
// on the emulated test machine takes a few seconds at most.
constexpr DWORD kStuckMs = 300000;

// The log lives outside the Run, so that the crash filter and the
// watchdog can print it whatever state the run is in.
CallRecord callLog[kLogSize];
// Counts all records of the run; the ring slot is this count modulo kLogSize. Atomic because the
// watchdog reads it from its own thread, as its sign of progress too.
std::atomic<long> logged{0};
const char* runningPlugin = "";
uint32_t runningSeed = 0;
std::atomic<bool> lastCallsPrinted{false};

void WriteErr(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(lstrlenA(text)), &written,
              nullptr);
}

// Formats into a fixed buffer and writes with WriteFile: after a crash the
// heap may be the damaged part.
void PrintLastCalls(const char* why) {
    // The first failure wins: a crash after a failed check adds no second list. The constructor of
    // the next Run clears the flag.
    if (lastCallsPrinted.exchange(true)) return;
    std::fflush(stdout);
    char line[256];
    std::snprintf(
        line, sizeof line,
        "\nsoak %s FAILED: %s\nseed %lu (replay: make soak SOAK_SEED=%lu)\nthe last calls, oldest first:\n",
        runningPlugin, why, static_cast<unsigned long>(runningSeed),
        static_cast<unsigned long>(runningSeed));
    WriteErr(line);
    const long count = logged.load();
    // With 120 records this prints 70 to 119, which lie in slots 20 to 49 and then 0 to 19; with
    // 50 or fewer it starts at 0.
    for (long i = count > static_cast<long>(kLogSize) ? count - static_cast<long>(kLogSize) : 0;
         i < count; ++i) {
        const CallRecord& r = callLog[i % kLogSize];
        std::snprintf(line, sizeof line, "  #%ld %s id %ld (%lld)\n", r.number, r.what ? r.what : "?",
                      static_cast<long>(r.id), static_cast<long long>(r.detail));
        WriteErr(line);
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* pointers) {
    char why[96];
    std::snprintf(why, sizeof why, "crash, exception 0x%08lx at %p",
                  static_cast<unsigned long>(pointers->ExceptionRecord->ExceptionCode),
                  pointers->ExceptionRecord->ExceptionAddress);
    PrintLastCalls(why);
    return EXCEPTION_EXECUTE_HANDLER;
}

class LastCallsOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.failed()) PrintLastCalls(result.summary());
    }
};

// Checks once a second, until the run ends, that calls still return.
void Watchdog(HANDLE runEnded) {
    long seen = -1;
    // Tick counts wrap after about 49.7 days; the unsigned difference taken below stays right
    // across a wrap.
    DWORD since = GetTickCount();
    while (WaitForSingleObject(runEnded, 1000) == WAIT_TIMEOUT) {
        const long now = logged.load();
        if (now != seen) {
            seen = now;
            since = GetTickCount();
        } else if (GetTickCount() - since > kStuckMs) {
            PrintLastCalls("hang, no call returned for 300 s");
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

const char* Architecture() {
#ifdef _WIN64
    return "x64";
#else
    return "x86";
#endif
}

}  // namespace

Options& CurrentOptions() {
    static Options options;
    return options;
}

Run::Run(const char* plugin) : plugin_(plugin), families_(testsupport::FamiliesBesideThreadLibrary()) {
    Options& options = CurrentOptions();
    // The process id goes into the upper 16 bits, so processes started in the same tick normally
    // differ. The seed is written back because report() reads it from the options.
    if (!options.seedGiven) options.seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    random.seed(options.seed);
    runningPlugin = plugin;
    runningSeed = options.seed;
    logged = 0;
    lastCallsPrinted = false;
    // The static initialiser runs once per process, so a second Run does not append a second
    // listener. GoogleTest owns the listener after Append.
    static LastCallsOnFailure* listener = [] {
        auto* l = new LastCallsOnFailure;
        ::testing::UnitTest::GetInstance()->listeners().Append(l);
        return l;
    }();
    (void)listener;
    SetUnhandledExceptionFilter(OnCrash);
    ended_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    watchdog_ = std::thread(Watchdog, ended_.get());
    startTicks_ = now();
    std::printf("soak %s (%s): seed %lu, at least %ld calls and %.0f s, then %d load/unload cycles\n",
                plugin, Architecture(), static_cast<unsigned long>(options.seed), options.calls,
                options.seconds, options.cycles);
    std::fflush(stdout);
}

Run::~Run() {
    // Signal first, then join: the event is what ends the watchdog's loop. Destroying a thread
    // object that is still joinable would call std::terminate.
    SetEvent(ended_.get());
    watchdog_.join();
    injection::Disarm();
}

bool Run::more() const {
    const Options& options = CurrentOptions();
    if (::testing::Test::HasFailure()) return false;
    // Both goals must be met. With 1,000,000 calls and 0 seconds the run stops once the millionth
    // call is counted; with 3600 seconds it also goes on until the hour has passed.
    return calls_ < options.calls || milliseconds(now() - startTicks_) < options.seconds * 1000;
}

int64_t Run::now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double Run::milliseconds(int64_t ticks) {
    static const double perMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    return static_cast<double>(ticks) / perMs;
}

void Run::record(const char* what, int32_t id, int64_t detail) {
    const long at = logged.load(std::memory_order_relaxed);
    // calls_ counts finished calls, so the one about to start is calls_ + 1; a note carries the
    // number of the call that follows it. The slot is filled before the count is raised, so that a
    // reader of the new count finds the record written.
    callLog[at % kLogSize] = CallRecord{calls_ + 1, what, id, detail};
    logged.store(at + 1);
}

void Run::finishCall(const char* what, int64_t ticks, int32_t result) {
    ++calls_;
    callLog[(logged.load() - 1) % kLogSize].detail = result;
    const double ms = milliseconds(ticks);
    if (std::string(what) == "TSConfig") {
        ++configs_;
        if (ms > longestConfigMs_) longestConfigMs_ = ms;
    } else if (ms > longestMs_) {
        longestMs_ = ms;
        longestWhat_ = what;
    }
    if (injecting_) {
        if (injection::Injected()) {
            ++injected_;
            rearm();
        } else if (calls_ - armedAt_ > kRearmAfterCalls) {
            // Armed at call 1,000 and not hit, the failure is drawn anew at call 51,001, so a
            // family the calls seldom reach does not hold up the injection.
            rearm();
        }
    }
    if (calls_ % kSampleEvery == 0) {
        // The wrappers' notes of what the plug-in made would only grow.
        injection::Forget();
        samples_.push_back(sample());
        std::printf("  %s: %ld calls, %.1f min, GDI objects %lu, handles %lu, %ld failures injected\n",
                    plugin_.c_str(), calls_, milliseconds(now() - startTicks_) / 60000.0,
                    static_cast<unsigned long>(samples_.back().gdi.all),
                    static_cast<unsigned long>(samples_.back().handles), injected_);
        std::fflush(stdout);
    }
}

void Run::rearm() {
    armedAt_ = calls_;
    // Both draws come from the run's seeded source, so they replay with the seed. The second
    // argument lies in 1 to 1,000. families_ must not be empty, as below(0) gives 0 and element 0
    // would be read.
    injection::Arm(families_[below(static_cast<unsigned>(families_.size()))],
                   1 + static_cast<int>(below(kInjectionSpread)));
}

void Run::injectionOn() {
    injecting_ = true;
    rearm();
}

void Run::injectionOff() {
    injecting_ = false;
    // A failure that struck after the last finishCall() has not been counted yet.
    if (injection::Injected()) ++injected_;
    injection::Disarm();
}

void Run::setStart() {
    start_ = sample();
    startTicks_ = now();
}

Counts Run::sample() const {
    return Counts{calls_, testsupport::CountGdiObjects(), testsupport::HandleCount()};
}

void Run::checkBalance(const char* when) {
    end_ = sample();
    callSeconds_ = milliseconds(now() - startTicks_) / 1000.0;
    // The limit is added to the start because unsigned counts could wrap in a subtraction. From 40
    // objects, 56 pass and 57 fail; a drop passes.
    EXPECT_LE(end_.gdi.others(), start_.gdi.others() + kAllowedGrowth)
        << "GDI objects beside the window DCs " << when;
    EXPECT_LE(end_.handles, start_.handles + kAllowedGrowth) << "handles " << when;
}

void Run::cycles(int count, const std::function<double()>& cycle) {
    // A fresh baseline, so growth during the calls is not charged to the cycles. After a failed
    // checkBalance() the loop does not run, yet report() still prints.
    cyclesBefore_ = sample();
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        // Also raises the count the watchdog follows, so cycles that make no counted call still
        // show progress.
        note("load/unload cycle", i);
        const double ms = cycle();
        if (ms > slowestUnloadMs_) slowestUnloadMs_ = ms;
        ++cyclesDone_;
    }
    cyclesAfter_ = sample();
    EXPECT_LE(cyclesAfter_.gdi.others(), cyclesBefore_.gdi.others() + kAllowedGrowth)
        << "GDI objects beside the window DCs over the cycles";
    EXPECT_LE(cyclesAfter_.handles, cyclesBefore_.handles + kAllowedGrowth) << "handles over the cycles";
}

void Run::report() {
    DWORD gdiMax = std::max(start_.gdi.all, end_.gdi.all),
          handlesMax = std::max(start_.handles, end_.handles);
    std::string samples;
    for (const Counts& c : samples_) {
        if (c.gdi.all > gdiMax) gdiMax = c.gdi.all;
        if (c.handles > handlesMax) handlesMax = c.handles;
        // Each sample becomes calls:gdi:others:handles, joined by commas, for example
        // 100000:40:12:95,200000:41:12:95.
        samples += (samples.empty() ? "" : ",") + std::to_string(c.calls) + ":" +
                   std::to_string(c.gdi.all) + ":" + std::to_string(c.gdi.others()) + ":" +
                   std::to_string(c.handles);
    }
    auto pair = [](DWORD a, DWORD b) { return std::to_string(a) + ":" + std::to_string(b); };
    std::printf(
        "soak-figures plugin=%s arch=%s seed=%lu calls=%ld configs=%ld injected=%ld minutes=%.2f "
        "gdi=%s gdiMax=%lu gdiOthers=%s handles=%s handlesMax=%lu "
        "longestMs=%.2f longestCall=%s longestConfigMs=%.0f cycles=%d slowestUnloadMs=%.2f "
        "cycleGdi=%s cycleGdiOthers=%s cycleHandles=%s samples=%s\n",
        plugin_.c_str(), Architecture(), static_cast<unsigned long>(CurrentOptions().seed), calls_,
        configs_, injected_, callSeconds_ / 60.0, pair(start_.gdi.all, end_.gdi.all).c_str(),
        static_cast<unsigned long>(gdiMax), pair(start_.gdi.others(), end_.gdi.others()).c_str(),
        pair(start_.handles, end_.handles).c_str(), static_cast<unsigned long>(handlesMax), longestMs_,
        longestWhat_.empty() ? "-" : longestWhat_.c_str(), longestConfigMs_, cyclesDone_,
        slowestUnloadMs_, pair(cyclesBefore_.gdi.all, cyclesAfter_.gdi.all).c_str(),
        pair(cyclesBefore_.gdi.others(), cyclesAfter_.gdi.others()).c_str(),
        pair(cyclesBefore_.handles, cyclesAfter_.handles).c_str(),
        samples.empty() ? "-" : samples.c_str());
    std::fflush(stdout);
}

double MillisecondsOf(const std::function<void()>& action) {
    LARGE_INTEGER before, after, frequency;
    QueryPerformanceCounter(&before);
    action();
    QueryPerformanceCounter(&after);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

DrawnObjects::DrawnObjects(Run& run, int objects, size_t blockSize)
    : run_(run), blocks_(objects, testsupport::GuardedBlock(blockSize)) {}

void DrawnObjects::uninit(int id) {
    host::HostObject o = object(id);
    run_.call("TSUninit", id, [&] { return plugin_->uninit(&o, blocks_[id - 1].data()); });
    // Erased only after the call has returned; from then on pump() skips requests for this id.
    live_.erase(id);
}

void DrawnObjects::pump() {
    run_.note("pump");
    // Requests still in the queue must reach host_ before its messages are read.
    testsupport::DispatchQueued();
    for (const auto& request : host_.messagesOf(host::kRedrawRequest)) {
        const int id = static_cast<int>(request.lParam);
        if (!live_.count(id)) continue;
        host::HostObject o = requested(id);
        run_.call("TSDrawMsg (asked)", id, [&] { return plugin_->drawMsg(&o, blocks_[id - 1].data()); });
    }
    // Otherwise the next pump() would answer the same requests again.
    host_.clear();
}

}  // namespace soaktest
