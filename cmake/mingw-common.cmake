# Thread model: the deliverables are built with the win32 model, whose
# runtime calls only what every 32-bit Windows has; the posix model's
# runtime (winpthread, pulled in by C++ exception handling) imports
# functions that only newer Windows have. The test builds use the posix
# model, which GoogleTest needs for std::mutex. Every binary links its
# runtime statically, so nothing but system DLLs is imported.
if(NOT TS_THREAD_MODEL)
    set(TS_THREAD_MODEL posix)
endif()
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-${TS_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-${TS_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(TS_ARCH ${TS_ARCH} CACHE INTERNAL "dist sub-folder")
