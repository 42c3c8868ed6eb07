# vonex_add_module(<target> <sources>...)
#
# Builds a Vonex module: a shared object without the "lib" prefix that links
# its own copy of the module library. It exports only the module system's
# names and binds every internal reference to its own copy, so a host that
# exports the same names (an editor linked with -rdynamic) cannot take over
# the module's log sink or classes.
set(VONEX_MODULE_EXPORTS "${CMAKE_CURRENT_LIST_DIR}/vonex-module.map")

function(vonex_add_module target)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PRIVATE vonex::vonex)
    target_link_options(${target} PRIVATE
        "-Wl,--version-script=${VONEX_MODULE_EXPORTS}"
        -Wl,-Bsymbolic)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${VONEX_MODULE_EXPORTS}")
endfunction()
