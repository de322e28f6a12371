// The start-up code's patcher, empty: the DLL is linked so that it has
// nothing to patch (README.md beside this file).
extern "C" void _pei386_runtime_relocator() {}
