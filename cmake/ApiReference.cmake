# The SDK's API reference: Doxygen over the installed headers, into
# docs/html in the build folder, installed as share/doc/vonex/html. Made with
# the build when Doxygen is there (scripts/install-deps installs it) and
# VYR_DOCS is on; `make docs` asks for it, and a warning fails it.
option(VYR_DOCS "Make the SDK's API reference with Doxygen" ON)
if(NOT VYR_DOCS)
    return()
endif()
find_program(DOXYGEN_PROGRAM doxygen)
if(NOT DOXYGEN_PROGRAM)
    message(STATUS "doxygen not found: no API reference (scripts/install-deps installs it)")
    return()
endif()

set(VONEX_DOCS_HEADERS ${VONEX_SDK_HEADERS})
set(VONEX_DOCS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/api-reference.md)
set(VONEX_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
list(JOIN VONEX_DOCS_HEADERS " " VONEX_DOCS_INPUT)
string(APPEND VONEX_DOCS_INPUT " ${VONEX_DOCS_MAINPAGE}")
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/docs/Doxyfile @ONLY)
add_custom_command(OUTPUT ${VONEX_DOCS_OUTPUT}/html/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VONEX_DOCS_OUTPUT}/html
    COMMAND ${DOXYGEN_PROGRAM} ${PROJECT_BINARY_DIR}/docs/Doxyfile
    DEPENDS ${VONEX_DOCS_HEADERS} ${VONEX_DOCS_MAINPAGE} ${PROJECT_BINARY_DIR}/docs/Doxyfile
    COMMENT "Writing the API reference with Doxygen"
    VERBATIM)
add_custom_target(docs ALL DEPENDS ${VONEX_DOCS_OUTPUT}/html/index.html)
install(DIRECTORY ${VONEX_DOCS_OUTPUT}/html DESTINATION ${VONEX_INSTALL_DOCDIR} COMPONENT sdk)
