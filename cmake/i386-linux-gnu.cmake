# The 32-bit x86 reference build on an x86_64 Debian machine: g++-multilib
# with -m32, and the :i386 packages of the libraries (scripts/install-deps
# i386). The programs run natively, so the tests run as in any build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries, headers and package files come from the i386 tree; the 64-bit
# tree is never searched, so nothing of it can be picked up by accident.
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH
    /usr/lib/x86_64-linux-gnu
    /lib/x86_64-linux-gnu
    /usr/lib/x86_64-linux-gnu/cmake
    /usr/lib/x86_64-linux-gnu/cmake/GTest)

# The native pkg-config hands out the 64-bit GLib configuration header
# (glibconfig.h under /usr/lib/x86_64-linux-gnu), and a build with it still
# links; the i386 one points at /usr/lib/i386-linux-gnu.
set(VYR_I386_PKG_CONFIG /usr/bin/i686-linux-gnu-pkg-config)
if(NOT EXISTS "${VYR_I386_PKG_CONFIG}")
    message(FATAL_ERROR "${VYR_I386_PKG_CONFIG} is missing: run scripts/install-deps i386")
endif()
set(PKG_CONFIG_EXECUTABLE "${VYR_I386_PKG_CONFIG}" CACHE FILEPATH "pkg-config of the i386 tree" FORCE)

# Once the whole project is configured, check what the library searches
# actually found, not only which program was asked.
function(vyr_check_i386_dependencies)
    if(NOT PKG_CONFIG_EXECUTABLE STREQUAL VYR_I386_PKG_CONFIG)
        message(FATAL_ERROR "the 32-bit build uses ${PKG_CONFIG_EXECUTABLE}, not ${VYR_I386_PKG_CONFIG}")
    endif()
    set(found "${GLIB_INCLUDE_DIRS};${GLIB_LINK_LIBRARIES};${LIBXML2_INCLUDE_DIRS};${LIBXML2_LINK_LIBRARIES};${GTest_DIR}")
    if(NOT found MATCHES "/usr/lib/i386-linux-gnu/glib-2.0/include")
        message(FATAL_ERROR "the 32-bit build did not find the i386 GLib configuration header: ${GLIB_INCLUDE_DIRS}")
    endif()
    if(found MATCHES "x86_64-linux-gnu")
        message(FATAL_ERROR "the 32-bit build picked up 64-bit dependencies: ${found}")
    endif()
    message(STATUS "32-bit build: dependencies from /usr/lib/i386-linux-gnu")
endfunction()
# CMake reads a toolchain file more than once; schedule the check once.
get_property(vyr_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
get_property(vyr_check_scheduled GLOBAL PROPERTY VYR_I386_CHECK_SCHEDULED)
if(NOT vyr_in_try_compile AND NOT vyr_check_scheduled)
    set_property(GLOBAL PROPERTY VYR_I386_CHECK_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL vyr_check_i386_dependencies)
endif()
