# What `cmake --install` puts where: vekhost and vyrgen in bin/, the plugin in
# lib/vekhost/modules/ (where vekhost looks by default, relative to itself),
# and the plugin SDK: the host interface and module system headers, the
# static vonex library and a CMake package, so that an outside project can
# find_package(vonex) and build a module with vonex_add_module.
include(CMakePackageConfigHelpers)

set(VONEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vonex)
set(VONEX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vonex)

if(TARGET vekhost)
    install(TARGETS vekhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
install(TARGETS vyrgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS vyrview LIBRARY DESTINATION lib/vekhost/modules COMPONENT runtime)

target_include_directories(vonex INTERFACE $<INSTALL_INTERFACE:${VONEX_INSTALL_INCLUDEDIR}>)
install(TARGETS vonex EXPORT vonexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
install(EXPORT vonexTargets NAMESPACE vonex:: DESTINATION ${VONEX_INSTALL_CMAKEDIR} COMPONENT sdk)
install(FILES
    ${PROJECT_SOURCE_DIR}/include/igl.h
    ${PROJECT_SOURCE_DIR}/include/iplugin.h
    ${PROJECT_SOURCE_DIR}/include/irefcount.h
    ${PROJECT_SOURCE_DIR}/include/vekplugin.h
    ${PROJECT_SOURCE_DIR}/include/vektypes.h
    ${PROJECT_SOURCE_DIR}/libs/str.h
    ${PROJECT_SOURCE_DIR}/libs/vonex.h
    DESTINATION ${VONEX_INSTALL_INCLUDEDIR} COMPONENT sdk)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vonexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vonexConfig.cmake
    INSTALL_DESTINATION ${VONEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vonexConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/vonexConfig.cmake
    ${PROJECT_BINARY_DIR}/vonexConfigVersion.cmake
    ${CMAKE_CURRENT_LIST_DIR}/VonexModule.cmake
    ${CMAKE_CURRENT_LIST_DIR}/vonex-module.map
    DESTINATION ${VONEX_INSTALL_CMAKEDIR} COMPONENT sdk)
