# ts_add_plugin(NAME CORE core-target DEF file.def SOURCES ...)
# A plug-in is a static core (so unit tests can link its modules and seams)
# plus a thin DLL of export trampolines, written to dist/<arch>/NAME.dll.
# Both get the settings of every target of ours (ts_target_defaults) here,
# so that no plug-in can be built without them.
#
# Every plug-in is built without exception support: nothing in it can throw
# (no allocation through operator new, no library container or string; what
# needs memory uses a fixed capacity or an allocation whose failure is a
# returned value, common/). That keeps the runtime's unwinder and its tables
# out of the DLL. The link enforces it: anything that would throw after all
# (a library function that can, a local static's thread-safe guard) leaves an
# undefined reference to __wrap___cxa_throw. The start-up code is trimmed the
# one way common/startup/README.md explains.
function(ts_add_plugin name)
    cmake_parse_arguments(P "" "CORE;DEF" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${P_SOURCES} ${P_DEF} ${CMAKE_SOURCE_DIR}/common/startup/NoPseudoRelocs.cpp)
    target_link_libraries(${name} PRIVATE ${P_CORE})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${TS_DIST_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${TS_DIST_DIR})
    # The .def names the undecorated exports; stdcall fixup maps them onto
    # the decorated 32-bit symbols without a warning per export.
    target_link_options(${name} PRIVATE -static -s -Wl,--enable-stdcall-fixup -Wl,--gc-sections
                        -Wl,--disable-runtime-pseudo-reloc)
    # No link time in the file header or the export table (nor in the
    # checksum over them): the same tree then builds to the same bytes.
    target_link_options(${name} PRIVATE -Wl,--no-insert-timestamp)
    # ld's automatic image base is a hash of the output file's full path, so
    # two checkouts in different folders would differ too; the base comes
    # from the plug-in's name instead (1 MiB steps from 0x60000000).
    string(MD5 name_hash ${name})
    string(SUBSTRING ${name_hash} 0 2 name_byte)
    target_link_options(${name} PRIVATE -Wl,--image-base,0x6${name_byte}00000)
    # The link map shows where the DLL's bytes come from (tools/dll-split)
    # and which runtime objects it pulls in (tools/check-dist).
    target_link_options(${name} PRIVATE -Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    ts_target_defaults(${P_CORE})
    ts_plugin_code(${P_CORE})
    ts_plugin_code(${name})
    target_link_options(${name} PRIVATE -Wl,--wrap=__cxa_throw -Wl,--wrap=__cxa_rethrow)
    ts_target_defaults(${name})
endfunction()

# Compiles a target whose code goes into a plug-in DLL: without exceptions
# and, on 32-bit Windows, without the DWARF unwind tables the compiler would
# still write for every function (a fifth of the code's size), which only an
# exception or a debugger walking the frames would read. The 64-bit build
# keeps them: there they are the system's own unwind data.
function(ts_plugin_code target)
    target_compile_options(${target} PRIVATE -fno-exceptions)
    if(TS_ARCH STREQUAL "x86")
        target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables -fno-unwind-tables)
    endif()
endfunction()

# Settings shared by every target of ours. No -fdata-sections: with it, this
# compiler puts zero-filled globals (Meterra's rings, the slot tables) into
# sections of initialised data, which take their full size in the file.
#
# The headers offer only what the oldest supported systems have: Windows 98
# (WINVER, _WIN32_WINDOWS) on the 9x family and Windows 2000 (_WIN32_WINNT)
# on the NT family.
function(ts_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-cast-function-type
                           -ffunction-sections)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
                               WINVER=0x0410 _WIN32_WINDOWS=0x0410 _WIN32_WINNT=0x0500)
endfunction()
