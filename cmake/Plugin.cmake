# ts_add_plugin(NAME CORE core-target DEF file.def [NO_THROW] SOURCES ...)
# A plug-in is a static core (so unit tests can link its modules and seams)
# plus a thin DLL of export trampolines, written to dist/<arch>/NAME.dll.
#
# NO_THROW: nothing in the plug-in can throw (no allocation through operator
# new, no library container or string). Core and DLL are then compiled
# without exception support, which keeps the runtime's unwinder and its
# tables (about 40 KiB of a 32-bit DLL) out. The link enforces it: anything
# that would throw after all (a library function that can, a local static's
# thread-safe guard) leaves an undefined reference to __wrap___cxa_throw.
function(ts_add_plugin name)
    cmake_parse_arguments(P "NO_THROW" "CORE;DEF" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${P_SOURCES} ${P_DEF} ${CMAKE_SOURCE_DIR}/common/QuietTerminate.cpp
                ${CMAKE_SOURCE_DIR}/common/NoPseudoRelocs.cpp)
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
    # The link map shows where the DLL's bytes come from (tools/dll-split).
    target_link_options(${name} PRIVATE -Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    if(P_NO_THROW)
        target_compile_options(${P_CORE} PRIVATE -fno-exceptions)
        target_compile_options(${name} PRIVATE -fno-exceptions)
        target_link_options(${name} PRIVATE -Wl,--wrap=__cxa_throw -Wl,--wrap=__cxa_rethrow)
    else()
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/common/LeanRuntime.cpp
                                       ${CMAKE_SOURCE_DIR}/common/FrameLookup.cpp)
    endif()
endfunction()

# Settings shared by every target of ours. No -fdata-sections: with it, this
# compiler puts zero-filled globals (Meterra's rings, the slot tables) into
# sections of initialised data, which take their full size in the file.
function(ts_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-cast-function-type
                           -ffunction-sections)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
                               _WIN32_WINNT=0x0501 WINVER=0x0501)
endfunction()
