# clang-tidy reads this tree's compile commands, but clang does not find the
# cross toolchain's libstdc++ by itself (its folder is named after the thread
# model, "12-posix") and would fall back to the build machine's /usr/include.
# So clang is given the cross compiler's own search path, in its order, with
# clang's built-in headers in place of GCC's; `make tidy` passes the
# arguments written here to clang-tidy (tools/tidy).
set(tidy_arguments -extra-arg=--target=${TOOLCHAIN_PREFIX} -extra-arg=-nostdlibinc)
foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    if(dir MATCHES "/c\\+\\+(/|$)")
        list(APPEND tidy_arguments -extra-arg=-isystem${dir})
    elseif(NOT dir MATCHES "/lib/gcc/[^/]+/[^/]+/include(-fixed)?$")
        list(APPEND tidy_arguments -extra-arg=-idirafter${dir})
    endif()
endforeach()
list(JOIN tidy_arguments " " tidy_arguments)
file(WRITE ${CMAKE_BINARY_DIR}/tidy-arguments "${tidy_arguments}\n")
