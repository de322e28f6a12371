// The few things the benchmark asks of the Linux kernel directly when it runs
// under Wine, where the Windows calls are too coarse or too slow for the job.
// Wine lets a program make system calls of its own; on Windows, or on Wine
// over anything but x86-64 Linux, none of this is used.
#pragma once

#include <string>

namespace bench {

bool OnWineOverLinux();

// This process's CPU time, all threads, from the kernel's clock (seconds);
// negative when not available.
double KernelProcessClock();

// Creates or replaces a file by its Linux path. Wine checks every new name
// against the whole folder for a name that differs only in case, so 10,000
// creations through CreateFile take minutes; the kernel's own take a second.
// False when not available or on failure.
bool WriteLinuxFile(const std::string& path, const std::string& bytes);
bool RemoveLinuxFile(const std::string& path);

}  // namespace bench
