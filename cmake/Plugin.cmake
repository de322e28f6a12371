# ts_add_plugin(NAME CORE core-target DEF file.def SOURCES ...)
# A plug-in is a static core (so unit tests can link its modules and seams)
# plus a thin DLL of export trampolines, written to dist/<arch>/NAME.dll.
function(ts_add_plugin name)
    cmake_parse_arguments(P "" "CORE;DEF" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${P_SOURCES} ${P_DEF} ${CMAKE_SOURCE_DIR}/common/QuietTerminate.cpp)
    target_link_libraries(${name} PRIVATE ${P_CORE})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${TS_DIST_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${TS_DIST_DIR})
    # The .def names the undecorated exports; stdcall fixup maps them onto
    # the decorated 32-bit symbols without a warning per export.
    target_link_options(${name} PRIVATE -static -s -Wl,--enable-stdcall-fixup -Wl,--gc-sections)
endfunction()

# Settings shared by every target of ours.
function(ts_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-cast-function-type
                           -ffunction-sections -fdata-sections)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
                               _WIN32_WINNT=0x0501 WINVER=0x0501)
endfunction()
