// Low-resource simulation for one plug-in DLL: its imports of the memory,
// GDI and USER, file and registry, shell and COM, and thread functions go
// through wrappers that can make the Nth call of one family fail the way
// Windows reports such a failure (a null handle, FALSE or an error code and
// the last error, E_OUTOFMEMORY, a null block). The wrappers also note what
// the plug-in created, so that a test can see what outlived it.
//
// One injected plug-in at a time per process: the wrappers share one state.
#pragma once

#include "host/HostContract.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

enum class Family { Memory, Objects, Files, Shell, Threads };
constexpr Family kFamilies[] = {Family::Memory, Family::Objects, Family::Files, Family::Shell,
                                Family::Threads};
const char* FamilyName(Family family);

namespace injection {

// From now on the nth call (1 = the next) of the family fails, once.
void Arm(Family family, int n);
// Every call succeeds again.
void Disarm();
// Whether the armed failure happened, and in which function.
bool Injected();
std::string InjectedFunction();
// Calls of the family since the last Arm, failed or not.
long Calls(Family family);
// What the plug-in created through its wrappers since the last Forget and
// is still there: GDI objects, windows, hooks, thread timers. Hooks and
// timers are taken down by the check itself.
std::vector<std::string> Leftovers();
void Forget();

}  // namespace injection

// A plug-in loaded with the wrappers in its imports, so that a failure can
// also be injected while it loads (a refused load leaves it not loaded, as
// LoadLibrary would); unloading runs its detach code as FreeLibrary would.
class InjectedPlugin : public PluginLibrary {
public:
    explicit InjectedPlugin(const std::string& name);  // "Sliderra" loads Sliderra.dll
};

// Whether the plug-in loaded. A load that an injected failure refused ends the
// run there (Tesselon skips a plug-in it cannot load), so injection is disarmed.
bool LoadedElseDisarm(const PluginLibrary& plugin);

struct InjectionRun {
    Family family;
    int n;  // the call that failed
    std::string function;
    // The process's kernel handles as the family's runs began, or before the
    // replay of a run that changed their number.
    std::vector<HANDLE> handlesBefore;
};

// The checks after a run, with the DLL unloaded again: it left no object of
// its wrappers behind and the process holds as many kernel handles as
// before (run.handlesBefore).
void ExpectNothingLeftAfter(const InjectionRun& run);
// Runs the scenario once with nothing failed (Wine and the test framework
// make handles of their own at a DLL's first load), then once per family and
// N = 1, 2, 3, ... until a run completes with no failure injected, and
// calls check after each with injection off (a suite with checks of its own
// calls ExpectNothingLeftAfter in them too). A run that changed the number
// of kernel handles is made again from the new number before the check.
// With runsPerFamily > 0 a first run counts the family's calls and N then
// steps so that about that many runs spread over them, from N = 1.
// Returns the runs that injected a failure.
std::vector<InjectionRun> RunWithEachFailure(
    const std::function<void()>& scenario, int runsPerFamily = 0,
    const std::vector<Family>& families = {std::begin(kFamilies), std::end(kFamilies)},
    const std::function<void(const InjectionRun&)>& check = ExpectNothingLeftAfter);
// Lists the runs that injected a failure, one a line, under the scenario's name.
void PrintInjectionRuns(const char* scenario, const std::vector<InjectionRun>& runs);

// The families for a DLL whose start-up code links the POSIX thread library,
// as the 64-bit builds do (the suites' thread model): that library uses the
// blocks it allocates unchecked, so the memory family is left to the 32-bit
// deliverables, which carry no such library.
std::vector<Family> FamiliesBesideThreadLibrary();
// The runsPerFamily for RunWithEachFailure: on the host about onTheHost runs
// per family (0: every call); on the test machine, whose loop scale is below
// 100 % (emulated code runs 10-25 times slower), about onTheTestMachine runs
// over the same calls.
int RunsPerFamily(int onTheTestMachine, int onTheHost = 0);

}  // namespace testsupport
