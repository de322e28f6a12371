// Linked into every plug-in DLL. The runtime's default terminate handler
// prints a demangled type name, which drags the whole demangler (tens of
// kilobytes) into each DLL. Nothing reaches terminate past our exception
// barriers, and a plug-in has no console to print to, so this one just aborts.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
