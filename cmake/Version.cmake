# The release's version, kept in the file VERSION at the top of the tree: the
# name of the release zip and the version resources of Meterra and Sliderra.
# (Trashwatch carries fixed numbers of its own in its .rc.)
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION TS_VERSION LIMIT_COUNT 1)
if(NOT TS_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not \"${TS_VERSION}\"")
endif()
set(TS_VERSION_MAJOR ${CMAKE_MATCH_1})
set(TS_VERSION_MINOR ${CMAKE_MATCH_2})
set(TS_VERSION_PATCH ${CMAKE_MATCH_3})
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)
set(TS_VERSION_HEADER_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/ReleaseVersion.h.in ${TS_VERSION_HEADER_DIR}/ReleaseVersion.h @ONLY)

# A plug-in whose .rc includes common/PluginVersion.rc finds the numbers here
# and is rebuilt when they change.
function(ts_use_release_version target rc)
    target_include_directories(${target} PRIVATE ${TS_VERSION_HEADER_DIR})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
        ${TS_VERSION_HEADER_DIR}/ReleaseVersion.h ${CMAKE_SOURCE_DIR}/common/PluginVersion.rc)
endfunction()
