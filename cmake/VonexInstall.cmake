# What `cmake --install` puts where: vekhost and vyrgen in bin/, the plugin in
# lib/vekhost/modules/ (where vekhost looks by default, relative to itself),
# and the plugin SDK: the host interface and module system headers, the
# static vonex library, a CMake package and a pkg-config file, so that an
# outside project can build a module with find_package(vonex) and
# vonex_add_module, or with a plain compiler command; the plugin writer's
# guide, the host writer's guide, the module system's design page, the API
# reference (html/) and the examples (examples/) in share/doc/vonex/, a plugin
# project template and valgrind and LeakSanitizer suppressions in
# share/vonex/.
include(CMakePackageConfigHelpers)

set(VONEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vonex)
set(VONEX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vonex)
set(VONEX_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(VONEX_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/vonex)
set(VONEX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vonex)

if(TARGET vekhost)
    install(TARGETS vekhost EXPORT vonexTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
install(TARGETS vyrgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
vonex_install_module(vyrview COMPONENT runtime)

target_include_directories(vonex INTERFACE $<INSTALL_INTERFACE:${VONEX_INSTALL_INCLUDEDIR}>)
install(TARGETS vonex EXPORT vonexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
install(EXPORT vonexTargets NAMESPACE vonex:: DESTINATION ${VONEX_INSTALL_CMAKEDIR} COMPONENT sdk)
set(VONEX_SDK_HEADERS
    ${PROJECT_SOURCE_DIR}/include/igl.h
    ${PROJECT_SOURCE_DIR}/include/iplugin.h
    ${PROJECT_SOURCE_DIR}/include/irefcount.h
    ${PROJECT_SOURCE_DIR}/include/vekplugin.h
    ${PROJECT_SOURCE_DIR}/include/vektypes.h
    ${PROJECT_SOURCE_DIR}/libs/str.h
    ${PROJECT_SOURCE_DIR}/libs/vonex.h
    ${PROJECT_SOURCE_DIR}/libs/vonex_plugin.h
    ${PROJECT_SOURCE_DIR}/libs/vonex_client.h
    ${PROJECT_BINARY_DIR}/libs/vonex_version.h)
install(FILES ${VONEX_SDK_HEADERS} DESTINATION ${VONEX_INSTALL_INCLUDEDIR} COMPONENT sdk)
include(${CMAKE_CURRENT_LIST_DIR}/ApiReference.cmake)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vonexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vonexConfig.cmake
    INSTALL_DESTINATION ${VONEX_INSTALL_CMAKEDIR}
    PATH_VARS VONEX_MODULES_SUBDIR VONEX_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vonexConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/vonexConfig.cmake
    ${PROJECT_BINARY_DIR}/vonexConfigVersion.cmake
    ${CMAKE_CURRENT_LIST_DIR}/VonexModule.cmake
    ${CMAKE_CURRENT_LIST_DIR}/vonex-module.map
    DESTINATION ${VONEX_INSTALL_CMAKEDIR} COMPONENT sdk)

# The pkg-config file finds its prefix from its own folder, so that the tree
# can be installed anywhere (cmake --install --prefix) and moved.
file(RELATIVE_PATH VONEX_PC_TO_PREFIX /${VONEX_INSTALL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" VONEX_PC_TO_PREFIX "${VONEX_PC_TO_PREFIX}")
# A library built with the sanitizers needs their run-time libraries in
# whatever links it.
set(VONEX_PC_LINK_FLAGS "-l${CMAKE_DL_LIBS}")
if(VYR_SANITIZE)
    string(APPEND VONEX_PC_LINK_FLAGS " -fsanitize=address,undefined")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vonex.pc.in ${PROJECT_BINARY_DIR}/vonex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vonex.pc DESTINATION ${VONEX_INSTALL_PKGCONFIGDIR} COMPONENT sdk)

install(FILES ${PROJECT_SOURCE_DIR}/docs/plugin-guide.md ${PROJECT_SOURCE_DIR}/docs/module-system.md
    ${PROJECT_SOURCE_DIR}/docs/host-guide.md
    DESTINATION ${VONEX_INSTALL_DOCDIR} COMPONENT sdk)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${VONEX_INSTALL_DOCDIR}/examples COMPONENT sdk)
list(TRANSFORM VONEX_TEMPLATE_FILES PREPEND ${VONEX_TEMPLATE_DIR}/ OUTPUT_VARIABLE VONEX_TEMPLATE_SOURCES)
install(FILES ${VONEX_TEMPLATE_SOURCES} DESTINATION ${VONEX_INSTALL_DATADIR}/templates/plugin COMPONENT sdk)
install(FILES ${PROJECT_SOURCE_DIR}/tests/valgrind.supp DESTINATION ${VONEX_INSTALL_DATADIR} RENAME vonex.supp COMPONENT sdk)
install(FILES ${PROJECT_SOURCE_DIR}/tests/lsan.supp DESTINATION ${VONEX_INSTALL_DATADIR} RENAME vonex-lsan.supp COMPONENT sdk)
