// The renderer and the window's libraries are opened when first used: a run
// that draws nothing opens neither, and a library that cannot be opened is
// one line.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl/glload.h"
#include "gl/lazylibrary.h"
#include "gl/offscreen.h"
#include "vekhost_run.h"

extern "C" CLazyLibrary vyr_lazy_gl;

namespace
{

struct CStartupCase
{
    const char* name;
    std::vector<std::string> actions;
    bool opensRenderer;
};

void PrintTo(const CStartupCase& c, std::ostream* os)
{
    *os << c.name;
}

const CStartupCase STARTUP_CASES[] = {
    {"Version", {"--version"}, false},
    {"Info", {"load", "RECORDING", "info"}, false},
    {"Render", {"load", "RECORDING", "-o", "PICTURE"}, true},
};

class LazyStartup : public ::testing::TestWithParam<CStartupCase>
{
};

// The dynamic loader names each library it opens when LD_DEBUG=files.
TEST_P(LazyStartup, OpensTheRendererOnlyToDrawAndTheWindowLibrariesNever)
{
    const CStartupCase& c = GetParam();
    CTempDir dir;
    std::string recording = WriteRecording(dir, "run.vyr_3.dat", VYR_V2, {{0, 0, 0}, {64, 0, 0}});
    std::vector<std::string> argv = {"/usr/bin/env", "LD_DEBUG=files", VEKHOST_PATH, "-q", "-m", VYRVIEW_MODULE_DIR};
    for (const std::string& action : c.actions)
        argv.push_back(action == "RECORDING" ? recording : action == "PICTURE" ? dir.File("run.png") : action);

    CProcessResult result = RunProcess(argv);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("file=libOSMesa.so") != std::string::npos, c.opensRenderer);
    EXPECT_EQ(result.err.find("file=libSDL2"), std::string::npos);
    EXPECT_EQ(result.err.find("file=libX11.so"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, LazyStartup, ::testing::ValuesIn(STARTUP_CASES),
                         [](const ::testing::TestParamInfo<CStartupCase>& info) { return info.param.name; });

const char* const MISSING = "libvyr-missing.so.0";
const std::string MISSING_REASON = std::string("cannot draw without Mesa's offscreen renderer: ") + MISSING +
                                   ": cannot open shared object file: No such file or directory";

// A caller that can report the failure gets the reason; the context is not
// made.
TEST(LazyRenderer, AMissingRendererIsAReasonToTheCallerThatAsks)
{
    const char* soname = vyr_lazy_gl.soname;
    vyr_lazy_gl.soname = MISSING;
    std::string loadError, createError;
    bool loaded = LoadRenderer(loadError);
    COffscreenContext context;
    bool created = context.Create(4, 4, createError);
    vyr_lazy_gl.soname = soname;

    EXPECT_FALSE(loaded);
    EXPECT_EQ(loadError, MISSING_REASON);
    EXPECT_FALSE(created);
    EXPECT_EQ(createError, MISSING_REASON);
}

// A GL call that finds the renderer missing cannot return a failure: the
// run ends with one line and status 1.
TEST(LazyRendererDeathTest, AMissingRendererAtAGLCallEndsTheRunWithOneLine)
{
    EXPECT_EXIT(
        {
            vyr_lazy_gl.soname = MISSING;
            glClear(GL_COLOR_BUFFER_BIT);
        },
        ::testing::ExitedWithCode(1), "^vekhost: " + MISSING_REASON + "\n$");
}

// Once opened, the stubs reach the real functions, arguments and results
// intact, floating-point ones among them.
TEST(LazyRenderer, CallsReachTheRendererWithTheirArguments)
{
    COffscreenContext context;
    std::string error;
    ASSERT_TRUE(context.Create(8, 8, error)) << error;
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 0.75f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
