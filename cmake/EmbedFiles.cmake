# cmake -DSOURCE_DIR=<folder> -DFILES=<name;...> -DOUTPUT=<file.cpp> -P EmbedFiles.cmake
#
# Writes a C++ source defining the files' texts as g_PluginTemplate (see
# host/plugintemplate.h), each as a raw string literal, in the order given.
set(delimiter "vekhost_template")
set(entries "")
foreach(name IN LISTS FILES)
    file(READ "${SOURCE_DIR}/${name}" text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${SOURCE_DIR}/${name} contains the embedding delimiter ${delimiter}")
    endif()
    string(APPEND entries "    {\"${name}\", R\"${delimiter}(${text})${delimiter}\"},\n")
endforeach()
list(LENGTH FILES count)
file(WRITE "${OUTPUT}.new"
    "// Generated from ${SOURCE_DIR} by cmake/EmbedFiles.cmake; do not edit.\n"
    "#include \"plugintemplate.h\"\n\n"
    "const CTemplateFile g_PluginTemplate[] = {\n${entries}};\n\n"
    "const size_t g_PluginTemplateCount = ${count};\n")
# Only a changed text touches the source, so vekhost is not rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
