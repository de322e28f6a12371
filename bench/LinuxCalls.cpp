#include "bench/LinuxCalls.h"

#include "common/ExportedFunction.h"

#include <windows.h>

namespace bench {

namespace {

#if defined(__x86_64__)
// Windows keeps long at 32 bits; the kernel's registers are 64.
using Word = long long;

// The kernel takes the call number in rax and the arguments in rdi, rsi, rdx and r10, and
// overwrites rcx and r11. No constraint letter names r10, hence the register variable. Failure
// comes back as a negative error number, such as -2 for a missing file, and errno is not set.
Word LinuxCall(Word number, Word a, Word b, Word c, Word d = 0) {
    Word result;
    register Word r10 asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}
constexpr Word kWrite = 1, kClose = 3, kUnlink = 87, kClockGettime = 228, kOpenAt = 257;
constexpr Word kCurrentFolder = -100;                  // AT_FDCWD
constexpr Word kCreateForWriting = 01 | 0100 | 01000;  // O_WRONLY | O_CREAT | O_TRUNC
constexpr Word kProcessCpuClock = 2;                   // CLOCK_PROCESS_CPUTIME_ID
#endif

}  // namespace

bool OnWineOverLinux() {
#if defined(__x86_64__)
    static const bool onLinux = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        using HostFn = void(CDECL*)(const char** sysname, const char** release);
        const auto host = common::ExportedFunction<HostFn>(ntdll, "wine_get_host_version");
        if (!host) return false;
        const char* sysname = nullptr;
        const char* release = nullptr;
        host(&sysname, &release);
        return sysname && std::string(sysname) == "Linux";
    }();
    return onLinux;
#else
    // The calls here are x86-64 Linux system calls; a 32-bit build makes none.
    return false;
#endif
}

double KernelProcessClock() {
#if defined(__x86_64__)
    if (!OnWineOverLinux()) return -1;
    // Has the layout the kernel fills in, two 64-bit fields: 2 and 500,000,000 become 2.5 s.
    struct {
        long long seconds;
        long long nanoseconds;
    } time{};
    if (LinuxCall(kClockGettime, kProcessCpuClock, reinterpret_cast<Word>(&time), 0) != 0) return -1;
    return static_cast<double>(time.seconds) + static_cast<double>(time.nanoseconds) * 1e-9;
#else
    return -1;
#endif
}

bool WriteLinuxFile(const std::string& path, const std::string& bytes) {
#if defined(__x86_64__)
    if (!OnWineOverLinux()) return false;
    const Word file = LinuxCall(kOpenAt, kCurrentFolder, reinterpret_cast<Word>(path.c_str()),
                                kCreateForWriting, 0644);
    if (file < 0) return false;
    const Word written =
        LinuxCall(kWrite, file, reinterpret_cast<Word>(bytes.data()), static_cast<Word>(bytes.size()));
    LinuxCall(kClose, file, 0, 0);
    // A short write counts as failure, though the file then stays behind with what was written.
    return written == static_cast<Word>(bytes.size());
#else
    (void)path;
    (void)bytes;
    return false;
#endif
}

bool RemoveLinuxFile(const std::string& path) {
#if defined(__x86_64__)
    return OnWineOverLinux() && LinuxCall(kUnlink, reinterpret_cast<Word>(path.c_str()), 0, 0) == 0;
#else
    (void)path;
    return false;
#endif
}

}  // namespace bench
