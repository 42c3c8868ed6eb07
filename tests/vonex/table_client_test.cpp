// The SDK's client for an application's own tables: sizes from the types,
// declarations once, tables copied into requirers with their size kept.

#include <string>

#include <gtest/gtest.h>

#include "server_test.h"
#include "vonex_client.h"

namespace
{

// An application's table of its own, of a size no other table here has.
struct _ScaleTable
{
    int m_nSize;
    int (*m_pfnScale)(int value);
    const char* m_pName;
    double m_Factor;
};

int Double(int value)
{
    return 2 * value;
}

int Triple(int value)
{
    return 3 * value;
}

const _ScaleTable DOUBLE = {0, Double, "double", 2.0};
const _ScaleTable TRIPLE = {0, Triple, "triple", 3.0};

const std::string SIZE = std::to_string(sizeof(_ScaleTable));

using TableClient = ServerTest;

TEST_F(TableClient, DeclaresEachTableWithTheSizeOfItsType)
{
    _ScaleTable required = {};
    CVonexTableClient client("host", "host 1.0",
                             {VonexProvide("scale", "double", &DOUBLE), VonexRequire("scale", "*", &required)});
    EXPECT_TRUE(client.Declare());
    ASSERT_EQ(client.GetAPICount(), 2);
    EXPECT_EQ(client.GetAPIDescriptor(0)->mSize, (int)sizeof(_ScaleTable));
    EXPECT_EQ(client.GetAPIDescriptor(1)->mSize, (int)sizeof(_ScaleTable));
    EXPECT_EQ(required.m_nSize, (int)sizeof(_ScaleTable));
    EXPECT_EQ(MaskPointers(TakeLog()), "AddAPI: VNX_PROVIDE <ptr> 'scale' 'double' from 'host 1.0', size " + SIZE +
                                           "\nAddAPI: VNX_REQUIRE <ptr> 'scale' '*' from 'host 1.0', size " + SIZE +
                                           "\n");
}

TEST_F(TableClient, DeclaresOnlyOnce)
{
    _ScaleTable required = {};
    CVonexTableClient client("host", "host 1.0");
    client.Add(VonexRequire("scale", "*", &required));
    EXPECT_TRUE(client.Declare());
    EXPECT_TRUE(client.Declare());
    client.EnumerateBuiltinInterfaces(mServer.get());
    EXPECT_EQ(client.GetAPICount(), 1);
}

TEST_F(TableClient, ARefusedTableMakesDeclareFalseAndTheModuleDecline)
{
    CVonexTableClient client("host", "host 1.0", {VonexRequire("scale", "*", static_cast<_ScaleTable*>(nullptr))});
    EXPECT_EQ(client.Enumerate("3", mServer.get()), nullptr);
    EXPECT_EQ(TakeLog(),
              "ERROR: interface 'scale' '*' from 'host 1.0' is VNX_REQUIRE and doesn't provide a function "
              "table pointer\n");
    EXPECT_EQ(client.GetAPICount(), 0);
}

TEST_F(TableClient, AnotherInterfaceVersionIsDeclinedBeforeAnyDeclaration)
{
    CVonexTableClient client("m", "m 1.0", {VonexProvide("scale", "double", &DOUBLE)});
    ::testing::internal::CaptureStdout();
    Set_Vnx_Printf(nullptr);
    CVonexClient* pClient = client.Enumerate("4", mServer.get());
    Set_Vnx_Printf(CaptureLog);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: vonex API version mismatch: should be '3', got '4'\n");
    EXPECT_EQ(pClient, nullptr);
    EXPECT_EQ(client.GetAPICount(), 0);
}

// A server that hands out the capturing sink whatever this copy's is, as
// a host's server hands a module the host's.
class CSinkServer : public CVonexServer
{
public:
    PFN_VNX_PRINTF_VA Get_Vnx_Printf() override { return CaptureLog; }
};

TEST_F(TableClient, TheEntryAdoptsTheServersSinkThenDeclares)
{
    CSinkServer server;
    Set_Vnx_Printf(nullptr);
    CVonexTableClient client("m", "m 1.0", {VonexProvide("scale", "double", &DOUBLE)});
    EXPECT_EQ(client.Enumerate("3", &server), &client);
    EXPECT_EQ(MaskPointers(TakeLog()), "AddAPI: VNX_PROVIDE <ptr> 'scale' 'double' from 'm 1.0', size " + SIZE + "\n");
    server.Shutdown();
}

// Two providers of one major name in one client: the server picks the
// first that matches, and so does the client's RequestAPI.
struct RequestCase
{
    const char* name;
    const char* minor;
    int (*expected)(int);
    const char* expectedName;
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableClientRequest : public TableClient, public testing::WithParamInterface<RequestCase>
{
};

TEST_P(TableClientRequest, TheRequirerGetsTheMatchingTableWithItsOwnSize)
{
    const RequestCase& c = GetParam();
    CVonexTableClient& provider =
        Keep<CVonexTableClient>("provider", "provider 1.0",
                                std::initializer_list<CVonexTable>{VonexProvide("scale", "double", &DOUBLE),
                                                                   VonexProvide("scale", "triple", &TRIPLE)});
    _ScaleTable& required = Keep<_ScaleTable>();
    CVonexTableClient& host =
        Keep<CVonexTableClient>("host", "host 1.0",
                                std::initializer_list<CVonexTable>{VonexRequire("scale", c.minor, &required)});
    mServer->EnumerateBuiltinModule(&provider);
    mServer->EnumerateBuiltinModule(&host);
    TakeLog();
    ASSERT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(required.m_nSize, (int)sizeof(_ScaleTable));
    EXPECT_EQ(required.m_pfnScale, c.expected);
    EXPECT_STREQ(required.m_pName, c.expectedName);
    EXPECT_EQ(MaskPointers(TakeLog()), "'provider 1.0' activated\nRequestAPI 'scale' '" + std::string(c.minor) +
                                           "' from 'provider 1.0' for API <ptr>\n");
    // Both registered: a clean run ends without an ERROR line.
    EXPECT_EQ(DestroyServer().find("ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableClientRequest,
                         testing::Values(RequestCase{"AnyMinorTakesTheFirst", "*", Double, "double"},
                                         RequestCase{"NamedMinorTakesItsOwn", "triple", Triple, "triple"}),
                         [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(TableClient, AnAPIItDoesNotProvideIsRefused)
{
    CVonexTableClient client("provider", "provider 1.0", {VonexProvide("scale", "double", &DOUBLE)});
    _ScaleTable table = {(int)sizeof(_ScaleTable), nullptr, nullptr, 0.0};
    APIDescriptor_t request = {};
    strcpy(request.major_name, "other");
    request.mType = VNX_REQUIRE;
    request.mpTable = &table;
    request.mSize = (int)sizeof(_ScaleTable);
    EXPECT_FALSE(client.RequestAPI(&request));
    EXPECT_EQ(TakeLog(), "ERROR: RequestAPI( 'other' ) not found in 'provider 1.0'\n");
    EXPECT_EQ(table.m_pfnScale, nullptr);
}

} // namespace
