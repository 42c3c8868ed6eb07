# The Debian packages, made by CPack from the install rules in two
# components: "runtime" becomes the package vekhost (the programs, the
# plugin, man pages, bash completion) and "sdk" the package libvonex-dev
# (headers, static library, CMake package, pkg-config file, guide). Every
# install rule names its component: packaging/build-debs configures for
# /usr with the multiarch library folder and runs CPack.
set(VYR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VYR_DEB_MAINTAINER "vyrview maintainers <maintainers@users.noreply.c-seed-ac1be229.example>"
    CACHE STRING "The Maintainer field of the Debian packages")

# A rule left without a component would land in neither package.
get_cmake_property(_vyr_components COMPONENTS)
if("Unspecified" IN_LIST _vyr_components)
    message(FATAL_ERROR "an install() rule has no COMPONENT (runtime or sdk): it would be in no package")
endif()

# The man pages are made by running the programs, so not when they are built
# for another machine.
if(NOT CMAKE_CROSSCOMPILING)
    set(_vyr_manpages)
    foreach(_vyr_program vekhost vyrgen)
        if(NOT TARGET ${_vyr_program})
            continue()
        endif()
        set(_vyr_page ${PROJECT_BINARY_DIR}/man/${_vyr_program}.1)
        add_custom_command(OUTPUT ${_vyr_page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
            COMMAND ${VYR_PACKAGING_DIR}/manpage $<TARGET_FILE:${_vyr_program}> ${PROJECT_VERSION}
                    ${VYR_PACKAGING_DIR}/man/${_vyr_program}.include ${_vyr_page}
            COMMAND gzip -9nf ${_vyr_page}
            DEPENDS ${_vyr_program} ${VYR_PACKAGING_DIR}/manpage ${VYR_PACKAGING_DIR}/man/${_vyr_program}.include
            COMMENT "Writing the man page ${_vyr_program}(1)")
        list(APPEND _vyr_manpages ${_vyr_page}.gz)
    endforeach()
    add_custom_target(manpages ALL DEPENDS ${_vyr_manpages})
    install(FILES ${_vyr_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()

# One completion script serves both programs; bash-completion looks for it
# under the name of the program being completed.
foreach(_vyr_program vekhost vyrgen)
    install(FILES ${VYR_PACKAGING_DIR}/bash-completion/vekhost
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME ${_vyr_program}
        COMPONENT runtime)
endforeach()

# Each package's documentation folder: the copyright file and the changelog
# made from CHANGELOG.md (Debian wants both; a package built from its own
# upstream source, with no Debian revision, has a plain changelog.gz), and
# for vekhost the README.
include(${VYR_PACKAGING_DIR}/changelog.cmake)
foreach(_vyr_pair runtime:vekhost sdk:libvonex-dev)
    string(REPLACE ":" ";" _vyr_pair ${_vyr_pair})
    list(GET _vyr_pair 0 _vyr_component)
    list(GET _vyr_pair 1 _vyr_package)
    set(_vyr_changelog ${PROJECT_BINARY_DIR}/packaging/${_vyr_package}/changelog)
    vyr_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${_vyr_package} "${VYR_DEB_MAINTAINER}" ${PROJECT_VERSION}
        ${_vyr_changelog})
    execute_process(COMMAND gzip -9nf ${_vyr_changelog} COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${VYR_PACKAGING_DIR}/copyright ${_vyr_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_vyr_package}
        COMPONENT ${_vyr_component})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${VYR_PACKAGING_DIR}/changelog.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vekhost COMPONENT runtime)

set(CPACK_PACKAGE_NAME vyrview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vyrview developers")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime sdk)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VYR_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vekhost)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# vekhost opens Mesa's OSMesa, SDL2 and Xlib when it first draws or opens a
# window, and the mesh importer when it first reads a map, rather than linking
# them, so the shared-library scan cannot see them; the font for texts in
# pictures is a data file FreeType opens.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libosmesa6, libsdl2-2.0-0, libx11-6, libassimp5, fonts-dejavu-core")
# And FFmpeg's libraries when it writes videos (host/gl/CMakeLists.txt).
if(VYR_ANIMATE)
    string(APPEND CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS ", ${VYR_ANIMATE_DEB_DEPENDS}")
endif()
file(READ ${VYR_PACKAGING_DIR}/vekhost.description CPACK_DEBIAN_RUNTIME_DESCRIPTION)

# What building a plugin with the SDK needs besides a compiler: the module
# library's own dependencies, through pkg-config.
set(CPACK_DEBIAN_SDK_PACKAGE_NAME libvonex-dev)
set(CPACK_DEBIAN_SDK_PACKAGE_SECTION libdevel)
# The CMake package names vekhost (vonex::vekhost, which the template's test
# runs), so the SDK needs the host of its own version.
set(CPACK_DEBIAN_SDK_PACKAGE_DEPENDS "libxml2-dev, libglib2.0-dev, pkg-config, vekhost (= ${PROJECT_VERSION})")
file(READ ${VYR_PACKAGING_DIR}/libvonex-dev.description CPACK_DEBIAN_SDK_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${VYR_PACKAGING_DIR}/vekhost.description ${VYR_PACKAGING_DIR}/libvonex-dev.description)

include(CPack)
