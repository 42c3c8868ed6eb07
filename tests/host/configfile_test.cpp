// The module configuration as vekhost takes it: a plain path to a regular
// file, read whole and parsed as it is. Standard input, URIs and compressed
// files get one clear refusal and status 1, never a hang or an inflated copy.

#include <sys/stat.h>
#include <zlib.h>

#include <string>

#include <gtest/gtest.h>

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

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ConfigContent, CompressedIsNotInflated)
{
    CTempDir dir;
    // Inflated, this would be 64 MiB of blanks inside a valid document.
    std::string path = dir.Write("vonex.xml.gz", Gzipped("<vonex>" + std::string(64 << 20, ' ') + "</vonex>"));
    CProcessResult result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-c", path, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_TRUE(EndsWith(result.err, NotParsed(path))) << result.err;
    EXPECT_EQ("", result.out);
}

} // namespace
