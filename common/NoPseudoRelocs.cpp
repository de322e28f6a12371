// Linked into every plug-in DLL, which is also linked with
// --disable-runtime-pseudo-reloc: the linker then refuses any reference to
// another module's data that would need patching at load time, so the DLL has
// none and the start-up code's patcher (and the section walker it brings,
// about 3 KiB of a 32-bit DLL) has nothing to do. This stands in for it.
extern "C" void _pei386_runtime_relocator() {}
