// Linked into every suite. suite-desktop starts each suite on a desktop of its
// own, but Wine gives every thread after the first the default desktop, where
// FindWindow cannot see the suite's "TSmain". A TLS callback puts each new
// thread (the tests' own, and the plug-ins' worker threads) on the desktop of
// the first, before the thread can own a window.
#include <windows.h>

namespace {

HDESK suiteDesktop;

void NTAPI JoinSuiteDesktop(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        suiteDesktop = GetThreadDesktop(GetCurrentThreadId());
    else if (reason == DLL_THREAD_ATTACH && suiteDesktop)
        SetThreadDesktop(suiteDesktop);
}

}  // namespace

// The runtime's TLS directory calls every callback placed between its
// .CRT$XLA and .CRT$XLZ markers.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK tsJoinSuiteDesktop =
    JoinSuiteDesktop;
