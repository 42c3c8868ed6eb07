// This test host is linked with -rdynamic, as editors often are: it exports
// Vnx_Printf and the module library's classes. A module must keep using its
// own copy of them all the same.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"

namespace
{

using Isolation = ServerTest;

TEST_F(Isolation, HostExportsTheLibrarysNames)
{
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "Vnx_Printf"), reinterpret_cast<void*>(&Vnx_Printf));
    EXPECT_NE(dlsym(RTLD_DEFAULT, "Set_Vnx_Printf"), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_ZN12CVonexClient6AddAPIEPKcS1_i8EAPITypePv"), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_ZTV12CVonexClient"), nullptr);
}

TEST_F(Isolation, ModuleLogsToStandardOutputUntilItAdoptsTheHostsSink)
{
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string path = FixturePath("isolation", "isolation.so");
    testing::internal::CaptureStdout();
    Load(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fixture isolation before adoption\n");
    EXPECT_EQ(MaskPointers(TakeLog()), "Enumerate interfaces on '" + path +
                                           "'\nfixture isolation after adoption\n"
                                           "AddAPI: VNX_PROVIDE <ptr> 'fixture' 'isolation' from 'fixture isolation', "
                                           "size " +
                                           std::to_string(sizeof(_FixtureTable)) + "\n");
}

} // namespace
