# SPDX-License-Identifier: MIT
# vonex_add_module(<target> <sources>...)
#
# Builds a Vonex module: a shared object without the "lib" prefix that links
# its own copy of the module library. It exports only the module system's
# names and binds every internal reference to its own copy, so a host that
# exports the same names (an editor linked with -rdynamic) cannot take over
# the module's log sink or classes. It links with --no-undefined, so that a
# symbol the module forgot to define fails the build, named, rather than the
# host's dlopen at run time.
#
# vonex_install_module(<target> [DESTINATION <folder>] [COMPONENT <name>])
#
# Installs a module into <folder>, by default lib/vekhost/modules under the
# install prefix: the folder an installed vekhost searches beside its bin/,
# so a module installed with vekhost's prefix is found without -m.
set(VONEX_MODULE_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/vonex-module.map")
set(VONEX_MODULES_SUBDIR lib/vekhost/modules)

function(vonex_add_module target)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PRIVATE vonex::vonex)
    target_link_options(${target} PRIVATE
        "-Wl,--version-script=${VONEX_MODULE_EXPORTS}"
        -Wl,-Bsymbolic
        -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${VONEX_MODULE_EXPORTS}")
endfunction()

function(vonex_install_module target)
    cmake_parse_arguments(ARG "" "DESTINATION;COMPONENT" "" ${ARGN})
    if(NOT ARG_DESTINATION)
        set(ARG_DESTINATION ${VONEX_MODULES_SUBDIR})
    endif()
    if(ARG_COMPONENT)
        install(TARGETS ${target} LIBRARY DESTINATION ${ARG_DESTINATION} COMPONENT ${ARG_COMPONENT})
    else()
        install(TARGETS ${target} LIBRARY DESTINATION ${ARG_DESTINATION})
    endif()
endfunction()
