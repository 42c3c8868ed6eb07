// The renderer and the window's libraries are opened when first used: a run
// that draws nothing opens neither, and a library that cannot be opened is
// one line.

#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>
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
    // Nor the mesh importer, without a map.
    EXPECT_EQ(result.err.find("file=libassimp.so"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, LazyStartup, ::testing::ValuesIn(STARTUP_CASES),
                         [](const ::testing::TestParamInfo<CStartupCase>& info) { return info.param.name; });

const char* const MISSING = "libvyr-missing.so.0";
const std::string MISSING_REASON = std::string("cannot draw without Mesa's offscreen renderer: ") + MISSING +
                                   ": cannot open shared object file: No such file or directory";

// A library of one function, bound from the named file.
struct CBindCase
{
    const char* name;
    const char* soname;
    const char* function;
    std::string reason;
};

void PrintTo(const CBindCase& c, std::ostream* os)
{
    *os << c.name;
}

const CBindCase BIND_CASES[] = {
    {"NoSuchLibrary", MISSING, "strlen",
     std::string("for the test: ") + MISSING + ": cannot open shared object file: No such file or directory"},
    {"LibraryWithoutTheFunction", "libc.so.6", "glClear", "for the test: libc.so.6 has no glClear"},
    {"Bound", "libc.so.6", "strlen", ""},
};

class LazyLibraryBind : public ::testing::TestWithParam<CBindCase>
{
};

// A refused library leaves its slot as it was, and says why in one line.
TEST_P(LazyLibraryBind, BindsEverySlotOrNoneWithAReason)
{
    const CBindCase& c = GetParam();
    void* unbound = &unbound;
    void* slot = unbound;
    CLazySymbol symbol = {c.function, &slot};
    CLazyLibrary library = {c.soname, "for the test", &symbol, 1, nullptr};
    std::string error;

    bool bound = LoadLazyLibrary(library, error);

    EXPECT_EQ(bound, c.reason.empty());
    EXPECT_EQ(error, c.reason);
    if (bound)
        EXPECT_EQ(slot, dlsym(library.handle, c.function));
    else
        EXPECT_EQ(slot, unbound);
    EXPECT_EQ(library.handle != nullptr, bound);
}

INSTANTIATE_TEST_SUITE_P(Cases, LazyLibraryBind, ::testing::ValuesIn(BIND_CASES),
                         [](const ::testing::TestParamInfo<CBindCase>& info) { return info.param.name; });

// The offscreen context, which can report a failure, gets the reason as its
// error and is not made.
TEST(LazyRendererDeathTest, AMissingRendererIsTheContextsError)
{
    // A fresh process: the renderer may be open in this one already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vyr_lazy_gl.soname = MISSING;
            COffscreenContext context;
            std::string error;
            bool created = context.Create(4, 4, error);
            fprintf(stderr, "%s\n", error.c_str());
            _exit(created || context.IsCreated() ? 2 : 1);
        },
        ::testing::ExitedWithCode(1), "^" + MISSING_REASON + "\n$");
}

// A GL call that finds the renderer missing cannot return a failure: the
// run ends with one line and status 1.
TEST(LazyRendererDeathTest, AMissingRendererAtAGLCallEndsTheRunWithOneLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
