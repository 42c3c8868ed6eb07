/*
 * Turns the command line of an export into recordings, a format and output paths, and builds the
 * help text from the same option and format tables that the parsing uses. Parsing comes first and
 * settles which combinations are allowed; making the targets relies on that, then picks the one
 * format that all of them share. Errors come back as text in a string of the caller's, with false
 * as the result.
 */
#include "exportoptions.h"

#include "optiontable.h"

namespace
{

typedef COption<CExportOptions> CExportOption;

const std::vector<CExportOption>& ExportOptionTable()
{
    // These strings are static and stand before the rows because the -f row keeps only
    // formatHelp's character pointer: the text must be complete by then and live as long as the
    // table.
    static const std::string formats = ExportFormatNames();
    static const std::string formatHelp =
        "the format, one of " + formats + "\n(default: the one -o's extension names, else csv)\n";
    static const std::vector<CExportOption> rows = {
        {"-f",
         "--format",
         {{"FORMAT", formatHelp.c_str()}, {}},
         false,
         0,
         [](CExportOptions& o, const std::string& v, std::string& error) {
             o.format = ExportFormatNamed(v);
             if (!o.format)
                 error = "bad format '" + v + "' (expected " + ExportFormatNames() + ")";
             return o.format != nullptr;
         }},
        {"-o",
         "--output",
         {{"FILE",
           "write the one recording's export to FILE (default: beside\n"
           "each recording, its extension replaced by the format's)\n"},
          {}},
         false,
         0,
         [](CExportOptions& o, const std::string& v, std::string&) {
             o.output = v;
             return true;
         }},
        {"-h",
         "--help",
         {{nullptr, "this text\n"}, {}},
         false,
         0,
         [](CExportOptions& o, const std::string&, std::string&) {
             o.help = true;
             return true;
         }},
    };
    return rows;
}

std::string BesideRecording(const std::string& recording, const CExportFormat& format)
{
    size_t slash = recording.find_last_of('/');
    size_t dot = recording.find_last_of('.');
    // The dot must lie past the first character of the last path component. So "runs/a.rec" (slash
    // 4, dot 6) becomes "runs/a.csv", while "a.b/run" and "runs/.rec" have no extension to replace
    // and get ".csv" appended.
    bool hasExtension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    return (hasExtension ? recording.substr(0, dot) : recording) + format.extension;
}

} // namespace

const char* const EXPORT_USAGE = "usage: vekhost export [-f FORMAT] [-o FILE] RECORDING...   (vekhost export --help)\n";

bool ParseExportOptions(int argc, char** argv, CExportOptions& options, std::string& error)
{
    static const COptionRules RULES = {true, true, true};
    std::vector<const CExportOption*> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        // Only the first "--" ends the options; a second one is taken as a recording's name, as is
        // a lone "-" wherever it stands.
        if (arg == "--" && !optionsEnded)
            optionsEnded = true;
        else if (optionsEnded || arg.size() < 2 || arg[0] != '-')
            options.recordings.push_back(arg);
        else if (ReadOption(ExportOptionTable(), RULES, argc, argv, i, given, options, error) != OPTION_TAKEN)
            return false;
    }
    // Asked before the recordings are counted, so that --help works alone. An option that is not
    // accepted has already failed in the loop, even beside --help.
    if (options.help)
        return true;
    if (options.recordings.empty())
        error = "no recording given to export";
    else if (!options.output.empty() && options.recordings.size() > 1)
        error = "-o names one file, but " + std::to_string(options.recordings.size()) +
                " recordings are given: leave -o out to write each beside its recording";
    // The result is read from error itself, so the caller must pass it in empty.
    return error.empty();
}

bool ExportTargets(const CExportOptions& options, std::vector<CExportTarget>& targets, std::string& error)
{
    const CExportFormat* format = options.format;
    // A format given by name wins, and the output's extension is then not looked at: -f ply with
    // -o path.txt writes PLY. Without one, an extension that matches no format is an error rather
    // than a fall back to csv.
    if (!format && !options.output.empty())
    {
        format = ExportFormatOfFile(options.output);
        if (!format)
        {
            error = "'" + options.output + "' does not end in a format's extension: name one with --format (" +
                    ExportFormatNames() + ")";
            return false;
        }
    }
    // Reached without a format only when neither -f nor -o was given. The name must stay a row of
    // the format table, as the pointer is dereferenced below without a check.
    if (!format)
        format = ExportFormatNamed("csv");
    targets.clear();
    // With -o every target would get the same output, which is why parsing refuses -o with more
    // than one recording.
    for (const std::string& recording : options.recordings)
        targets.push_back(
            {recording, options.output.empty() ? BesideRecording(recording, *format) : options.output, format});
    return true;
}

std::string ExportHelpText()
{
    static const COptionLayout LAYOUT = {24, 0, true};
    std::string formats;
    for (const CExportFormat& format : ExportFormats())
    {
        std::string line = std::string("  ") + format.name + " (" + format.extension + ")";
        // Pads the line to the column the option help is laid out with, so that both lists align.
        // resize would also cut a longer line: the longest now, such as "  gltf (.gltf)", take 14
        // characters.
        line.resize(LAYOUT.column, ' ');
        formats += line + format.help + "\n";
    }
    return std::string(
               "usage: vekhost export [options] RECORDING...\n"
               "\n"
               "Writes each recording's path for other tools, read with vyrview's own loader\n"
               "(every layout it accepts). Numbers are written in the fewest digits that read\n"
               "back as the very same float; header values as the file holds them. Speed is\n"
               "in units a second when the recording says it was taken at a fixed rate\n"
               "(pmove_fixed, one node every pmove_msec), else in units a node.\n"
               "\n"
               "options:\n") +
           OptionHelp(ExportOptionTable(), LAYOUT) +
           "\n"
           "formats:\n" +
           formats +
           "\n"
           "Each file is written whole beside its place and renamed over it: a failure\n"
           "leaves no part of it, and the file that was there as it was.\n"
           "\n"
           "exit status:\n"
           "  0  every recording was exported\n"
           "  1  a recording could not be read, or its export could not be written (the\n"
           "     others are still exported)\n"
           "  2  usage error: unknown option, bad format, no recording, -o with several\n"
           "     recordings or without a format's extension, an unwritable output path or\n"
           "     the recording itself\n";
}
