// The module configuration as vekhost takes it: a plain path to a regular
// file, read whole and parsed as it is. Standard input, URIs and compressed
// files get one clear refusal and status 1, never a hang or an inflated copy.

#include <sys/stat.h>
#include <zlib.h>

#include <string>

#include <gtest/gtest.h>

#include "ptyprocess.h"
#include "vekhost_run.h"

namespace
{

const char CONFIG[] = "<vonex><client name='vekhost'><api name='plugin'>vyrview</api></client></vonex>";

std::string CannotRead(const std::string& path, const std::string& why)
{
    return "vekhost: cannot read the module configuration file '" + path + "'" + why + "\n";
}

// Under -q the module system's own line is not shown.
std::string NotParsed(const std::string& path)
{
    return CannotRead(path, " (missing, or not well-formed XML)");
}

// A gzip stream of the text, which a parser that inflates would read as the
// configuration itself.
std::string Gzipped(const std::string& text)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = text.size();
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct CConfigNameCase
{
    const char* name;
    // The -c argument, given a folder with "vonex.xml" (the configuration)
    // and "vonex.xml.gz" (the same, compressed) in it.
    std::string (*path)(const CTempDir& dir);
    std::string (*err)(const std::string& path);
};

void PrintTo(const CConfigNameCase& c, std::ostream* os)
{
    *os << c.name;
}

const CConfigNameCase CONFIG_NAME_CASES[] = {
    {"StandardInput", [](const CTempDir&) { return std::string("-"); },
     [](const std::string& path) { return CannotRead(path, ": standard input is not read; name a file"); }},
    {"DevStdin", [](const CTempDir&) { return std::string("/dev/stdin"); },
     [](const std::string& path) { return CannotRead(path, ": not a regular file"); }},
    {"FileUri", [](const CTempDir& dir) { return "file://" + dir.File("vonex.xml"); }, NotParsed},
    {"FileUriOfAFifo", [](const CTempDir& dir) { return "file://" + dir.File("fifo"); }, NotParsed},
};

class ConfigName : public testing::TestWithParam<CConfigNameCase>
{
};

TEST_P(ConfigName, IsAPlainPathToARegularFile)
{
    CTempDir dir;
    dir.Write("vonex.xml", CONFIG);
    ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));
    std::string path = GetParam().path(dir);
    CProcessResult result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-c", path, "info"}, "<vonex/>");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(GetParam().err(path), result.err);
    EXPECT_EQ("", result.out);
}

INSTANTIATE_TEST_SUITE_P(Names, ConfigName, testing::ValuesIn(CONFIG_NAME_CASES),
                         [](const testing::TestParamInfo<CConfigNameCase>& info) { return info.param.name; });

TEST(ConfigContent, CompressedIsNotInflated)
{
    CTempDir dir;
    // Inflated, this would be 64 MiB of blanks inside a valid document.
    std::string path = dir.Write("vonex.xml.gz", Gzipped("<vonex>" + std::string(64 << 20, ' ') + "</vonex>"));
    CProcessResult result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-c", path, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(NotParsed(path), result.err);
    EXPECT_EQ("", result.out);
}

// A configuration libxml2 refuses, as a user at a terminal sees it: the
// reason in one line that names the file and the line, its control
// characters escaped (never the file's own line quoted), then the server's
// line and vekhost's; under -q vekhost's line alone. CONFIG stands for the
// file's path.
struct CTerminalConfigCase
{
    const char* name;
    std::string content;
    bool quiet;
    std::string shown;
};

void PrintTo(const CTerminalConfigCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string NOT_PARSED_SHOWN =
    "vekhost: cannot read the module configuration file 'CONFIG' (missing, or not well-formed XML)\r\n";
// A line that would retitle the terminal's window and clear it.
const std::string ESCAPING_LINE =
    "<?xml version=\"1.0\"?>\n<modules>\n<module name=\"a\x1b]0;PWNED\x07\x1b[2J\">\n"
    "<api name=x>y</api>\n</modules>\n";

const CTerminalConfigCase TERMINAL_CONFIG_CASES[] = {
    {"EscapesInAMalformedLine", ESCAPING_LINE, false,
     "'CONFIG' line 3: invalid character in attribute value\r\n'CONFIG' invalid/not found\r\n" + NOT_PARSED_SHOWN},
    {"EscapesInAMalformedLineQuiet", ESCAPING_LINE, true, NOT_PARSED_SHOWN},
    {"AControlInTheReason", "<m xmlns=\"\xc2\x9b\x32J\">\n<s>", false,
     "'CONFIG' line 1: xmlns: '\\u009b2J' is not a valid URI\r\n'CONFIG' line 2: Premature end of data in tag s line "
     "2\r\n'CONFIG' invalid/not found\r\n" +
         NOT_PARSED_SHOWN},
    {"Gzipped", Gzipped(CONFIG), false,
     "'CONFIG' not read: gzip-compressed, and a configuration is read as plain XML, never inflated\r\n"
     "'CONFIG' invalid/not found\r\n" +
         NOT_PARSED_SHOWN},
    {"GzippedQuiet", Gzipped(CONFIG), true, NOT_PARSED_SHOWN},
};

class TerminalConfig : public testing::TestWithParam<CTerminalConfigCase>
{
};

TEST_P(TerminalConfig, ShowsLibxml2sReasonInOneEscapedLine)
{
    CTempDir dir;
    std::string path = dir.Write("vonex.xml", GetParam().content);
    std::vector<std::string> argv = {VEKHOST_PATH, "-m", VYRVIEW_MODULE_DIR, "-c", path, "info"};
    if (GetParam().quiet)
        argv.insert(argv.begin() + 1, "-q");
    CPtyProcess vekhost(argv);
    ASSERT_TRUE(vekhost.Started());
    EXPECT_TRUE(vekhost.WaitFor("(missing, or not well-formed XML)\r\n"));
    EXPECT_EQ(1, vekhost.EndInput());
    std::string shown = GetParam().shown;
    for (size_t at; (at = shown.find("CONFIG")) != std::string::npos;)
        shown.replace(at, 6, path);
    EXPECT_EQ(shown, vekhost.Output());
}

INSTANTIATE_TEST_SUITE_P(Files, TerminalConfig, testing::ValuesIn(TERMINAL_CONFIG_CASES),
                         [](const testing::TestParamInfo<CTerminalConfigCase>& info) { return info.param.name; });

// Through a pipe the lines are the same, byte for byte, and -q leaves the
// module system's out.
TEST(ConfigContent, MalformedIsNamedInOneLineThroughAPipe)
{
    CTempDir dir;
    std::string path = dir.Write("vonex.xml", "<vonex>\n<client name='vyrview'>\x1b[2J</vonex>\n");
    CProcessResult result = RunVekhost({"-m", VYRVIEW_MODULE_DIR, "-c", path, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("'" + path + "' line 2: PCDATA invalid Char value 27\n'" + path + "' invalid/not found\n" +
                  NotParsed(path),
              result.err);
    result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-c", path, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(NotParsed(path), result.err);
}

} // namespace
