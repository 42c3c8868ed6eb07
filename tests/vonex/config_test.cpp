/*
 * Writes small XML configuration files into a temporary folder, lets the server read them through
 * Initialize, and checks which section it selects, which minor names it returns and what it logs.
 * The order is Use, then SelectClientConfig, then ConfigFor or Walk, since lookups and walks find
 * nothing before a selection. Later fixtures build on the same base: one passes entry tables to a
 * client's ConfigXML, another collects in g_xmlChannel what libxml2 reports. The captured log is
 * compared as a whole, so what one step logged has to be taken before the next is checked.
 */
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "server_test.h"
#include "temp_dir.h"
#include "test_client.h"

namespace
{

// The section "vyrview" stands second, so selecting it means passing over another one. The blanks
// around the first "*" have to be trimmed, and the note element between the two api elements has
// to be skipped by both lookup and walk.
const char kExample[] = R"(<?xml version="1.0"?>
<modules>
  <module name="other">
    <api name="plugin">vyrview</api>
  </module>
  <!-- a comment between sections -->
  <module name="vyrview">
    <api name="brontel">  *  </api>
    <note>skipped: not an api element</note>
    <api name="qgl">*</api>
  </module>
</modules>
)";

class Config : public ServerTest
{
protected:
    // Initializes the server with a configuration file of this content.
    void Use(const std::string& content)
    {
        std::string path = mDir.Write("vonex.xml", content);
        ASSERT_TRUE(mServer->Initialize(path.c_str(), CaptureLog));
        // Taking the log here also empties it, so a test's own TakeLog shows just what happened
        // after the file was loaded.
        EXPECT_EQ(TakeLog(), "loading vonex XML config file '" + path + "'\n");
    }
    // The whole walk of the selected section, as "name=minor" lines.
    std::string Walk()
    {
        std::string walk;
        char* name;
        char* minor;
        // The walk is used up when this loop ends; another selection is needed to start it again.
        // An entry without a name attribute comes back with a null name, hence the "(none)".
        while (mServer->GetNextConfig(&name, &minor))
            walk += std::string(name ? name : "(none)") + "=" + minor + "\n";
        return walk;
    }
    std::string ConfigFor(const char* api)
    {
        char* minor = nullptr;
        // "(none)" keeps an API that was not found apart from one that was found with an empty
        // minor name, which comes back as "".
        if (!mServer->GetConfigForAPI(api, &minor))
            return "(none)";
        return minor;
    }

    CTempDir mDir;
};

TEST_F(Config, ExampleDocument)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("vyrview"));
    EXPECT_EQ(ConfigFor("brontel"), "*");
    EXPECT_EQ(ConfigFor("qgl"), "*");
    EXPECT_EQ(ConfigFor("plugin"), "(none)");
    EXPECT_EQ(Walk(), "brontel=*\nqgl=*\n");
    char* name;
    char* minor;
    // A finished walk stays finished: asking once more gives false again and does not start over.
    EXPECT_FALSE(mServer->GetNextConfig(&name, &minor));
    // Selecting another section on the same document restarts both lookup and walk there.
    ASSERT_TRUE(mServer->SelectClientConfig("other"));
    EXPECT_EQ(ConfigFor("plugin"), "vyrview");
    EXPECT_EQ(Walk(), "plugin=vyrview\n");
}

TEST_F(Config, NothingSelectedWithoutADocument)
{
    // A null path is no error: Initialize succeeds without a document, and it is the selection
    // that fails afterwards.
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview"));
    EXPECT_EQ(ConfigFor("brontel"), "(none)");
    EXPECT_EQ(Walk(), "");
}

TEST_F(Config, SectionNameIsComparedExactlyAndAFailedSelectionKeepsTheLastOne)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("other"));
    // One name differs in case alone and the other in a trailing blank. After both failures
    // "other" is still selected, and its walk still starts at the first entry.
    EXPECT_FALSE(mServer->SelectClientConfig("VyrView"));
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview "));
    EXPECT_EQ(ConfigFor("plugin"), "vyrview");
    EXPECT_EQ(Walk(), "plugin=vyrview\n");
}

TEST_F(Config, FirstSectionAndFirstEntryWin)
{
    // The section without a name is passed over. The lookup stops at the first "a", while the walk
    // gives both entries of that section, and the second section named "c" is never entered.
    Use(R"(<m>
  <s>no name attribute</s>
  <s name="c"><api name="a">first</api><api name="a">second</api></s>
  <s name="c"><api name="a">other section</api></s>
</m>)");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "first");
    EXPECT_EQ(Walk(), "a=first\na=second\n");
}

TEST_F(Config, MinorNamesAreTrimmedOrEmpty)
{
    // Entries are direct children of the section spelled "api" in lower case, so "upper" and
    // "nested" are neither found nor walked. Blanks inside a minor name stay, and the text of a
    // child element does not count, which leaves "element" empty. The nameless entry can be
    // reached by the walk alone.
    Use("<m><s name=\"c\">"
        "<api name=\"spaces\">\n\t  name with blanks \t\n</api>"
        "<api name=\"empty\"/>"
        "<api name=\"element\"><inner>text</inner></api>"
        "<API name=\"upper\">x</API>"
        "<group><api name=\"nested\">x</api></group>"
        "<api>nameless</api>"
        "</s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("spaces"), "name with blanks");
    EXPECT_EQ(ConfigFor("empty"), "");
    EXPECT_EQ(ConfigFor("element"), "");
    EXPECT_EQ(ConfigFor("upper"), "(none)");
    EXPECT_EQ(ConfigFor("nested"), "(none)");
    EXPECT_EQ(Walk(), "spaces=name with blanks\nempty=\nelement=\n(none)=nameless\n");
}

TEST_F(Config, LookupDoesNotMoveTheWalk)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("vyrview"));
    char* name;
    char* minor;
    ASSERT_TRUE(mServer->GetNextConfig(&name, &minor));
    EXPECT_STREQ(name, "brontel");
    // This lookup finds the entry that the walk has yet to reach; the next GetNextConfig must
    // still return "qgl" and not go past it.
    EXPECT_EQ(ConfigFor("qgl"), "*");
    ASSERT_TRUE(mServer->GetNextConfig(&name, &minor));
    EXPECT_STREQ(name, "qgl");
    EXPECT_FALSE(mServer->GetNextConfig(&name, &minor));
}

TEST_F(Config, NoWalkBeforeASelection)
{
    Use(kExample);
    EXPECT_EQ(Walk(), "");
    EXPECT_EQ(ConfigFor("brontel"), "(none)");
}

TEST_F(Config, ExternalEntitiesAreNotFetched)
{
    // The entity points to a file that does exist, so an empty minor name below shows that the
    // file was not read, not that it was missing. The document itself still parses.
    std::string secret = mDir.Write("secret.txt", "secret");
    Use("<!DOCTYPE m [<!ENTITY leak SYSTEM \"" + secret + "\">]>\n<m><s name=\"c\"><api name=\"a\">&leak;</api></s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "");
}

struct BadFileCase
{
    // Also becomes part of the test's name, so it has to consist of letters and digits.
    const char* title;
    const char* content; // null: the file does not exist
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.title;
}

class ConfigBadFile : public Config, public testing::WithParamInterface<BadFileCase>
{
};

TEST_P(ConfigBadFile, FailsInitializeBeforeAnyScan)
{
    std::string path = mDir.File("vonex.xml");
    if (GetParam().content)
        mDir.Write("vonex.xml", GetParam().content);
    // With the provider's folder on the search path, a scan would load provider.so. That it is not
    // loaded at the end shows that Initialize gave up before scanning.
    AddPath(FixturePath("provider"));
    EXPECT_FALSE(mServer->Initialize(path.c_str(), CaptureLog));
    EXPECT_EQ(TakeLog(), "loading vonex XML config file '" + path + "'\n'" + path + "' invalid/not found\n");
    // The log function passed to Initialize stays installed even though the call failed.
    EXPECT_EQ(mServer->Get_Vnx_Printf(), CaptureLog);
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview"));
    EXPECT_FALSE(IsLoaded(FixturePath("provider", "provider.so")));
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigBadFile,
                         testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Malformed", "<m><s name="},
                                         BadFileCase{"Empty", ""}),
                         [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.title); });

struct CTextCase
{
    // The content is pasted as raw XML between the api tags, so it may hold markup; the minor name
    // is what must be left of it after parsing and trimming.
    const char* name;
    const char* content;
    const char* minor;
};

// Names the case in test listings.
void PrintTo(const CTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigText : public Config, public testing::WithParamInterface<CTextCase>
{
};

TEST_P(ConfigText, IsTheElementsWholeText)
{
    Use(std::string("<m><s name=\"c\"><api name=\"a\">") + GetParam().content + "</api></s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), GetParam().minor);
    EXPECT_EQ(Walk(), std::string("a=") + GetParam().minor + "\n");
}

// The text and CDATA nodes directly under the element are joined first and trimmed afterwards. In
// "MixedNodes" the pieces " a", "b", "c" and "d " give " abcd " and then "abcd", with the
// processing instruction and the comment adding nothing.
INSTANTIATE_TEST_SUITE_P(Content, ConfigText,
                         testing::Values(CTextCase{"CommentBefore", "<!-- c -->vyrview", "vyrview"},
                                         CTextCase{"CommentInside", "vyr<!-- c -->view", "vyrview"},
                                         CTextCase{"CData", "<![CDATA[ raw <text> ]]>", "raw <text>"},
                                         CTextCase{"MixedNodes", " a<![CDATA[b]]><?pi x?>c<!---->d ", "abcd"},
                                         CTextCase{"ChildElement", "<b>bold</b>after", "after"},
                                         CTextCase{"CharacterReferences", "&amp;&#x41;&lt;", "&A<"},
                                         CTextCase{"OnlyAComment", "<!-- only a comment -->", ""}),
                         [](const testing::TestParamInfo<CTextCase>& info) { return std::string(info.param.name); });

TEST_F(Config, AnEntityReferenceGivesItsDeclaredValue)
{
    // A reference is replaced by the entity's value one level deep: "x&e;y" becomes "xminory", but
    // the references inside the value of "n" stay as they are written there.
    Use("<!DOCTYPE m [<!ENTITY e \"minor\"><!ENTITY n \"&e;&e;\">]>"
        "<m><s name=\"c\"><api name=\"a\">x&e;y</api><api name=\"b\">&n;</api></s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "xminory");
    EXPECT_EQ(ConfigFor("b"), "&e;&e;");
}

// Files the server does not parse: each is named in one line before the
// usual one.
struct CRefusedFileCase
{
    const char* title;
    // Creates the file in the test's own folder and returns the path to pass to Initialize, which
    // need not be a plain path to a regular file.
    std::string (*make)(const CTempDir& dir);
    const char* reason; // after "'PATH' not read: "; null: the parser refuses it
};

void PrintTo(const CRefusedFileCase& c, std::ostream* os)
{
    *os << c.title;
}

std::string Repeated(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; i++)
        text += part;
    return text;
}

// The name attribute is part of the count, so the loop starts at 1: a count of 3 gives name, a1
// and a2. The "=" inside the values must not be taken for a further attribute; with 256 attributes
// the tag holds 511 equals signs.
std::string Attributes(size_t count)
{
    std::string text = "<m><s name=\"c\"";
    for (size_t i = 1; i < count; i++)
        text += " a" + std::to_string(i) + "='='";
    return text + "/></m>";
}

// The data holds zero bytes, so its users build the string with an explicit length. That length is
// sizeof minus 1, which leaves out the literal's own terminator.
const char GZIPPED[] = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff\xb3\xc9\xb5\xb3\x29\x56\xc8\x4b\xcc\x4d\xb5\x55\x4a"
                       "\x56\xb2\xb3\x49\x2c\xc8\x84\xf2\x12\x95\xec\x2a\x6c\xf4\x81\x7c\x3b\x1b\xfd\x62\x20\xce\xb5"
                       "\x03\x00\x7e\x8e\xf2\xa2\x2c\x00\x00\x00";

const CRefusedFileCase REFUSED_FILES[] = {
    {"Fifo",
     [](const CTempDir& dir) {
         std::string path = dir.File("fifo.xml");
         // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
         // server has to refuse it without getting stuck.
         mkfifo(path.c_str(), 0600);
         return path;
     },
     "not a regular file"},
    {"Folder", [](const CTempDir& dir) { return dir.Path(); }, "not a regular file"},
    {"LargerThan8MiB",
     [](const CTempDir& dir) {
         std::string path = dir.Write("big.xml", "<m/>");
         // Extends the small document to 8388609 bytes, one more than the limit, without writing
         // that much data.
         EXPECT_EQ(truncate(path.c_str(), (8 << 20) + 1), 0);
         return path;
     },
     "more than 8388608 bytes"},
    {"TooManyElements",
     [](const CTempDir& dir) { return dir.Write("many.xml", "<m>" + Repeated("<a/>", 100000) + "</m>"); },
     "more than 100000 elements"},
    {"TooManyAttributes", [](const CTempDir& dir) { return dir.Write("attrs.xml", Attributes(258)); },
     "an element with more than 256 attributes"},
    {"Gzipped",
     [](const CTempDir& dir) { return dir.Write("vonex.xml.gz", std::string(GZIPPED, sizeof GZIPPED - 1)); },
     nullptr},
    {"FileUri",
     [](const CTempDir& dir) { return "file://" + dir.Write("vonex.xml", "<m><s name=\"c\"/></m>"); }, nullptr},
};

class ConfigRefusedFile : public Config, public testing::WithParamInterface<CRefusedFileCase>
{
};

TEST_P(ConfigRefusedFile, FailsInitializeWithItsReason)
{
    std::string path = GetParam().make(mDir);
    AddPath(FixturePath("provider"));
    EXPECT_FALSE(mServer->Initialize(path.c_str(), CaptureLog));
    // The line with the reason stands between the two usual ones. Where the parser does the
    // refusing, the log has no such line.
    std::string reason = GetParam().reason ? "'" + path + "' not read: " + GetParam().reason + "\n" : "";
    EXPECT_EQ(TakeLog(),
              "loading vonex XML config file '" + path + "'\n" + reason + "'" + path + "' invalid/not found\n");
    EXPECT_FALSE(mServer->SelectClientConfig("c"));
    EXPECT_FALSE(IsLoaded(FixturePath("provider", "provider.so")));
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigRefusedFile, testing::ValuesIn(REFUSED_FILES),
                         [](const testing::TestParamInfo<CRefusedFileCase>& info) {
                             return std::string(info.param.title);
                         });

TEST_F(Config, TheBoundsThemselvesAreRead)
{
    // Exactly at the limit: 99997 "a" elements plus m, s and api make 100000.
    Use("<m>" + Repeated("<a/>", 100000 - 3) + "<s name=\"c\"><api name=\"a\">x</api></s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "x");
    // Initializes the same server a second time; the selection below must work on the new
    // document.
    Use(Attributes(256));
    EXPECT_TRUE(mServer->SelectClientConfig("c"));
}

TEST_F(Config, MarkupInCommentsCdataAndDeclarationsIsNotCounted)
{
    // Holds 100001 start tags, over the element limit if they were counted. The attributes use
    // single quotes so that the text can stand inside the double-quoted entity value below.
    std::string many = Repeated("<a x='1' y='2'>", 100001);
    Use("<!DOCTYPE m [<!-- " + many + " --><!ENTITY e \"" + many + "\">]><m><!--" + many + "--><s name=\"c\">" +
        "<api name=\"a\"><![CDATA[" + many + "]]></api></s><?pi " + many + "?></m>");
    EXPECT_TRUE(mServer->SelectClientConfig("c"));
}

class ConfigXML : public Config
{
protected:
    void SetUp() override
    {
        // The base has to go first, because Use needs the server and the log capture to be ready.
        Config::SetUp();
        Use(kExample);
    }
    // This name is also the section that ConfigXML selects when it is given a null section name.
    CTestClient& mClient = Keep<CTestClient>("vyrview");
    // Four ints make up the 16 bytes that the entry tables below declare as the size.
    int mBrontel[4] = {};
    int mQgl[4] = {};
};

TEST_F(ConfigXML, DeclaresEveryEntryWithItsConfiguredMinor)
{
    const XMLConfigEntry_t entries[] = {{"brontel", VNX_REQUIRE, 16, mBrontel},
                                        {"qgl", VNX_REQUIRE, 16, mQgl},
                                        {nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), nullptr, entries));
    ASSERT_EQ(mClient.GetAPICount(), 2);
    EXPECT_EQ(TakeLog(),
              "Dynamic APIs for client 'vyrview'\n" +
                  Format("AddAPI: VNX_REQUIRE %p 'brontel' '*' from 'vyrview', size 16\n",
                         static_cast<void*>(mClient.GetAPIDescriptor(0))) +
                  Format("AddAPI: VNX_REQUIRE %p 'qgl' '*' from 'vyrview', size 16\n",
                         static_cast<void*>(mClient.GetAPIDescriptor(1))) +
                  "2 dynamic interfaces parsed for 'vyrview'\n");
    EXPECT_STREQ(mClient.GetAPIDescriptor(1)->minor_name, "*");
    // The array started as zeros, so the 16 shows that declaring the API wrote the table's size
    // into its first int.
    EXPECT_EQ(mQgl[0], 16);
}

TEST_F(ConfigXML, NamedSectionAndAnEmptyTable)
{
    // The type VNX_UNKNOWN ends the table even with a name beside it: "other" has no entry
    // "ignored", so looking it up would have made the call fail. The first log line names the
    // client, the last one the section.
    const XMLConfigEntry_t entries[] = {{"ignored", VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), "other", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n0 dynamic interfaces parsed for 'other'\n");
}

TEST_F(ConfigXML, RefusedDeclarationsStillCount)
{
    // A required API without a table is refused with an error and not added. ConfigXML still
    // returns true and reports 1 parsed, so that number counts the entries gone through and not
    // the APIs declared.
    const XMLConfigEntry_t entries[] = {{"plugin", VNX_REQUIRE, 20, nullptr}, {nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), "other", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n"
                         "ERROR: interface 'plugin' 'vyrview' from 'vyrview' is VNX_REQUIRE and doesn't provide a "
                         "function table pointer\n"
                         "1 dynamic interfaces parsed for 'other'\n");
    EXPECT_EQ(mClient.GetAPICount(), 0);
}

TEST_F(ConfigXML, MissingSectionFails)
{
    const XMLConfigEntry_t entries[] = {{nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_FALSE(mClient.ConfigXML(mServer.get(), "absent", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\nFailed to select vonex client config 'absent'\n");
}

TEST_F(ConfigXML, MissingEntryFailsAfterTheEarlierOnes)
{
    const XMLConfigEntry_t entries[] = {{"brontel", VNX_REQUIRE, 16, mBrontel},
                                        {"missing", VNX_REQUIRE, 16, mQgl},
                                        {"qgl", VNX_REQUIRE, 16, mQgl},
                                        {nullptr, VNX_UNKNOWN, 0, nullptr}};
    // The call stops at the first entry the section lacks. "brontel" stays declared, "qgl" is
    // never tried, and the closing line with the count is not logged.
    EXPECT_FALSE(mClient.ConfigXML(mServer.get(), nullptr, entries));
    ASSERT_EQ(mClient.GetAPICount(), 1);
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n" +
                             Format("AddAPI: VNX_REQUIRE %p 'brontel' '*' from 'vyrview', size 16\n",
                                    static_cast<void*>(mClient.GetAPIDescriptor(0))) +
                             "GetConfigForAPI 'missing' failed - invalid XML config file?\n");
}

TEST(ConfigWithoutFile, ConfigXMLCannotSelect)
{
    // Initialize, which would install the log function, is never called here, so it is set by
    // hand.
    Set_Vnx_Printf(CaptureLog);
    {
        // The inner block destroys the client first and then the server while the log is still
        // captured. What they write on the way out is dropped by the TakeLog after the block, so
        // that it does not leak into a later test.
        CVonexServer server;
        CTestClient client("vyrview");
        const XMLConfigEntry_t entries[] = {{nullptr, VNX_UNKNOWN, 0, nullptr}};
        EXPECT_FALSE(client.ConfigXML(&server, nullptr, entries));
        EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\nFailed to select vonex client config 'vyrview'\n");
    }
    TakeLog();
    Set_Vnx_Printf(nullptr);
}

// What libxml2's generic error channel received while a test ran.
std::string g_xmlChannel;

// Has the printf-like signature libxml2 expects of a generic error handler. It appends, because a
// test may cause several messages and compares them together.
void CaptureXmlChannel(void*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    if (vasprintf(&text, format, args) >= 0)
        g_xmlChannel += text;
    va_end(args);
    free(text);
}

// The messages of a host application's own parses, in its own handler.
void CountHostError(void* count, xmlErrorPtr)
{
    // The context pointer is the int that the test registered along with this handler.
    ++*static_cast<int*>(count);
}

// A configuration that libxml2 refuses or remarks on, and what its error
// channel then shows: one line per message, PATH standing for the file.
struct CXmlMessageCase
{
    const char* name;
    // A std::string and not a char pointer, because the compressed cases contain zero bytes.
    std::string content;
    bool parsed;
    std::string channel;
};

void PrintTo(const CXmlMessageCase& c, std::ostream* os)
{
    *os << c.name;
}

// The expected lines hold a position and a reason but never a raw excerpt of the file: the control
// characters of the first case do not appear, and the bad byte of "NotUtf8" is shown in hex. A
// warning does not hide the fatal error after it, but after a fatal error nothing more is
// reported, so the unclosed tags of the last case go unmentioned.
const CXmlMessageCase XML_MESSAGE_CASES[] = {
    {"EscapesInAMalformedLine",
     "<?xml version=\"1.0\"?>\n<modules>\n<module name=\"a\x1b]0;PWNED\x07\x1b[2J\">\n<api name=x>y</api>\n</modules>\n",
     false, "'PATH' line 3: invalid character in attribute value\n"},
    {"Empty", "", false, "'PATH' not read: empty, and so no XML document\n"},
    {"NotUtf8", "<m>\n<s name=\"\xff\"/></m>", false,
     "'PATH' line 2: Input is not proper UTF-8, indicate encoding ! Bytes: 0xFF 0x22 0x2F 0x3E\n"},
    {"Gzipped", std::string(GZIPPED, sizeof GZIPPED - 1), false,
     "'PATH' not read: gzip-compressed, and a configuration is read as plain XML, never inflated\n"},
    {"Xz", std::string("\xfd\x37zXZ\0\0\x04\xe6\xd6\xb4\x46", 12), false,
     "'PATH' not read: xz-compressed, and a configuration is read as plain XML, never inflated\n"},
    {"UndeclaredPrefixInADocumentThatParses", "<m>\n<x:s name=\"c\"/></m>", true,
     "'PATH' line 2: Namespace prefix x on s is not defined\n"},
    {"WarningBeforeTheFatalError", "<m xmlns=\"rel\">\n<s>", false,
     "'PATH' line 1: xmlns: URI rel is not absolute\n'PATH' line 2: Premature end of data in tag s line 2\n"},
    {"OnlyTheFirstFatalError", "<?xml version=\"2.0\"?>\n<m>\n<s>", false,
     "'PATH' line 1: Unsupported version '2.0'\n"},
};

class ConfigXmlMessages : public Config, public testing::WithParamInterface<CXmlMessageCase>
{
protected:
    void SetUp() override
    {
        Config::SetUp();
        // The string is global and outlives a test, so it would otherwise still hold the previous
        // test's messages.
        g_xmlChannel.clear();
        xmlSetGenericErrorFunc(nullptr, CaptureXmlChannel);
    }
    void TearDown() override
    {
        // Passing null puts libxml2's default handler back, so that later tests do not write into
        // g_xmlChannel.
        xmlSetGenericErrorFunc(nullptr, nullptr);
        Config::TearDown();
    }
};

TEST_P(ConfigXmlMessages, AreOneLineEachOnLibxml2sChannelAndTheLogIsUnchanged)
{
    std::string path = mDir.Write("vonex.xml", GetParam().content);
    EXPECT_EQ(GetParam().parsed, mServer->Initialize(path.c_str(), CaptureLog));
    std::string channel = GetParam().channel;
    // A case may hold several placeholders, as the one with a warning and an error does. The
    // search starts from the front each time, so the real path must not itself contain "PATH".
    for (size_t at; (at = channel.find("PATH")) != std::string::npos;)
        channel.replace(at, 4, path);
    EXPECT_EQ(channel, g_xmlChannel);
    // The log says no more than that the file is invalid; the details go to libxml2's channel
    // alone.
    EXPECT_EQ("loading vonex XML config file '" + path + "'\n" +
                  (GetParam().parsed ? "" : "'" + path + "' invalid/not found\n"),
              TakeLog());
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigXmlMessages, testing::ValuesIn(XML_MESSAGE_CASES),
                         [](const testing::TestParamInfo<CXmlMessageCase>& info) { return info.param.name; });

TEST_F(ConfigXmlMessages, LeaveTheHostsOwnHandlerInPlace)
{
    int hostErrors = 0;
    // libxml2 prefers a structured handler over the generic one when both are set. The zero count
    // below therefore shows that the server kept its own parse away from the host's handler.
    xmlSetStructuredErrorFunc(&hostErrors, CountHostError);
    std::string path = mDir.Write("vonex.xml", "<m><s name=");
    EXPECT_FALSE(mServer->Initialize(path.c_str(), CaptureLog));
    EXPECT_EQ(0, hostErrors);
    EXPECT_EQ("'" + path + "' line 1: AttValue: \" or ' expected\n", g_xmlChannel);
    EXPECT_EQ(xmlStructuredError, CountHostError);
    EXPECT_EQ(xmlStructuredErrorContext, &hostErrors);
    const char own[] = "<own";
    // An unfinished tag makes the host's own parse fail, which proves that its handler is still
    // being called and not merely still registered.
    EXPECT_EQ(nullptr, xmlReadMemory(own, sizeof own - 1, "own.xml", nullptr, XML_PARSE_NONET));
    EXPECT_GT(hostErrors, 0);
    // The handler's context is a local variable, so it must be unregistered before the test
    // returns.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    TakeLog();
}

} // namespace
