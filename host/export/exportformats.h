#ifndef VEKHOST_EXPORTFORMATS_H
#define VEKHOST_EXPORTFORMATS_H

#include <string>
#include <vector>

#include "exportsink.h"
#include "recordedpath.h"

// One format that vekhost export writes: the parser, the help and the
// choice by a file's extension read the same row.
struct CExportFormat
{
    // As --format takes it.
    const char* name;
    // The output's extension that chooses it, and that an output written
    // beside its recording gets.
    const char* extension;
    // Its line in the help.
    const char* help;
    void (*write)(CExportSink& out, const CRecordedPath& path);
};

// Every format, in the order the help lists them.
const std::vector<CExportFormat>& ExportFormats();
// The format of a name, or null.
const CExportFormat* ExportFormatNamed(const std::string& name);
// The format a file's extension (in any case) chooses, or null.
const CExportFormat* ExportFormatOfFile(const std::string& path);
// "csv, json, ply, obj, gltf or glb".
std::string ExportFormatNames();

// The writers, one per format.
void WriteCsv(CExportSink& out, const CRecordedPath& path);
void WriteJson(CExportSink& out, const CRecordedPath& path);
void WritePly(CExportSink& out, const CRecordedPath& path);
void WriteObj(CExportSink& out, const CRecordedPath& path);
void WriteGltf(CExportSink& out, const CRecordedPath& path);
void WriteGlb(CExportSink& out, const CRecordedPath& path);

#endif
