// The command line's parsers: sizes, cameras and presets, the action table
// as the parser reads it, "--" and repeated options.

#include <string.h>

#include <set>

#include <gtest/gtest.h>

#include "cli/options.h"

namespace
{

struct CSizeCase
{
    const char* text;
    // When false, the width and height of the row are not compared.
    bool ok;
    int width, height;
};

TEST(ParseSize, TakesPlainDecimalsWithinTheLimits)
{
    // Both sides run from 1 to 16384 inclusive. Signs, spaces, a capital X and anything after the
    // second number are refused rather than skipped.
    const CSizeCase cases[] = {
        {"640x480", true, 640, 480}, {"1x16384", true, 1, 16384}, {"0x10", false, 0, 0},   {"16385x2", false, 0, 0},
        {"640", false, 0, 0},        {"x480", false, 0, 0},       {"+6x4", false, 0, 0},   {" 6x4", false, 0, 0},
        {"6x4x2", false, 0, 0},      {"6X4", false, 0, 0},
    };
    for (const CSizeCase& c : cases)
    {
        // No accepted size is -1, so it shows whether the parser wrote to the outputs.
        int w = -1, h = -1;
        EXPECT_EQ(c.ok, ParseSize(c.text, w, h)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.width, w) << c.text;
            EXPECT_EQ(c.height, h) << c.text;
        }
        else
            EXPECT_EQ(-1, w) << c.text << ": a refused size leaves the old one";
    }
}

struct CCameraCase
{
    const char* text;
    bool ok;
    bool hasPose;
    // Compared only for accepted texts; the refused rows just fill the field.
    ECameraPreset preset;
};

TEST(ParseCameraOption, TakesAPoseOrAPresetWord)
{
    // Words must match in full and in lower case, and a pose needs exactly five numbers. A
    // well-formed number can still be refused for its size, as 361 and 1e30 are. A pose leaves the
    // preset at perspective.
    const CCameraCase cases[] = {
        {"top", true, false, PRESET_TOP},
        {"front", true, false, PRESET_FRONT},
        {"side", true, false, PRESET_SIDE},
        {"perspective", true, false, PRESET_PERSPECTIVE},
        {"1,2,3,45,-30", true, true, PRESET_PERSPECTIVE},
        {"Top", false, false, PRESET_PERSPECTIVE},
        {"top,1", false, false, PRESET_PERSPECTIVE},
        {"1,2,3,4", false, false, PRESET_PERSPECTIVE},
        {"0,0,0,361,0", false, false, PRESET_PERSPECTIVE},
        {"1e30,0,0,0,0", false, false, PRESET_PERSPECTIVE},
        {"", false, false, PRESET_PERSPECTIVE},
    };
    for (const CCameraCase& c : cases)
    {
        bool hasPose = false;
        CCameraPose pose;
        // PRESET_COUNT is expected by no row, so a parser that accepts a text without setting the
        // preset fails the comparison.
        ECameraPreset preset = PRESET_COUNT;
        EXPECT_EQ(c.ok, ParseCameraOption(c.text, hasPose, pose, preset)) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.hasPose, hasPose) << c.text;
        EXPECT_EQ(c.preset, preset) << c.text;
    }
    bool hasPose;
    CCameraPose pose;
    ECameraPreset preset;
    // The order is x, y, z, yaw, pitch. Fractions, signs and exponents are allowed, so 3e2 is 300.
    ASSERT_TRUE(ParseCameraOption("-1.5,2,3e2,45,-30", hasPose, pose, preset));
    EXPECT_FLOAT_EQ(-1.5f, pose.origin[0]);
    EXPECT_FLOAT_EQ(300, pose.origin[2]);
    EXPECT_FLOAT_EQ(45, pose.yaw);
    EXPECT_FLOAT_EQ(-30, pose.pitch);
}

// Runs the parser on a command line made from the list. The list is taken by value because the
// parser wants writable strings, and the program's name goes in first as it would in main.
bool Parse(std::vector<std::string> args, CHostOptions& options, std::string& error)
{
    args.insert(args.begin(), "vekhost");
    std::vector<char*> argv;
    // By reference, since pointers into copies would dangle after each turn. The list must not
    // change from here on, or the pointers in argv could become invalid.
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    return ParseOptions((int)argv.size(), argv.data(), options, error);
}

TEST(ParseOptions, ReadsEachActionsArgumentAsItsTableSays)
{
    CHostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"load", "a.dat", "load", "info", "load", "-q", "answer", "cancel", "command", "-", "stats"},
                      options, error))
        << error;
    // Eleven words make seven actions: a.dat, cancel and the dash are arguments, and -q is an
    // option.
    ASSERT_EQ(7u, options.actions.size());
    EXPECT_STREQ("load", options.actions[0].def->word);
    EXPECT_EQ("a.dat", options.actions[0].argument);
    // An action word or an option after load is no file for it.
    EXPECT_FALSE(options.actions[1].hasArgument);
    EXPECT_STREQ("info", options.actions[2].def->word);
    EXPECT_FALSE(options.actions[3].hasArgument);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ("cancel", options.actions[4].argument);
    // A lone dash is an argument, not an option.
    EXPECT_EQ("-", options.actions[5].argument);
    EXPECT_STREQ("stats", options.actions[6].def->word);
}

TEST(ParseOptions, DashDashEndsTheOptions)
{
    CHostOptions options;
    std::string error;
    // After the double dash, load is still read as an action, but -q is now an ordinary word and
    // becomes its file.
    ASSERT_TRUE(Parse({"-q", "--", "load", "-q"}, options, error)) << error;
    ASSERT_EQ(1u, options.actions.size());
    EXPECT_EQ("-q", options.actions[0].argument);
    // Just the first double dash ends the options. The second is then in the place of an action,
    // and no action has that name.
    EXPECT_FALSE(Parse({"--", "--", "x"}, options, error));
    EXPECT_EQ("unknown action '--'", error);
}

TEST(ParseOptions, AValueTakenOnceIsAnErrorTwiceAndAListGrows)
{
    CHostOptions options;
    std::string error;
    // Module paths and keys add up, and a repeated -q is harmless because it sets the same flag
    // again.
    ASSERT_TRUE(Parse({"-m", "a/", "-m", "b/", "--key", "a=1", "--key", "b=2", "-q", "-q"}, options, error)) << error;
    EXPECT_EQ(2u, options.modulePaths.size());
    EXPECT_EQ(2u, options.keys.size());
    for (const char* option : {"-o", "-p", "-c", "--size", "--camera", "--mark"})
    {
        // Fresh options for each turn, so that an earlier option's value cannot cause the failure.
        CHostOptions again;
        // The value has to be valid for its option, or the parser would fail over the value
        // instead of the repetition.
        const char* value = std::string(option) == "--size" ? "4x4" : std::string(option) == "--camera" ? "top"
                            : std::string(option) == "--mark"  ? "3"
                                                               : "x.png";
        EXPECT_FALSE(Parse({option, value, option, value}, again, error)) << option;
        EXPECT_NE(std::string::npos, error.find("is given more than once")) << error;
    }
}

TEST(CheckPictureName, WantsAPngEnding)
{
    std::string error;
    EXPECT_TRUE(CheckPictureName("a.png", error));
    EXPECT_TRUE(CheckPictureName("dir/A.PNG", error));
    // The ending alone, with no name before it, is refused. The case of the ending does not
    // matter.
    EXPECT_FALSE(CheckPictureName(".png", error));
    EXPECT_FALSE(CheckPictureName("a.jpg", error));
    EXPECT_EQ("'a.jpg' does not end in .png: -o writes PNG pictures only", error);
}

// Each row says what it is for, under a name no other row has.
TEST(OptionTable, EveryRowHasItsHelpAndNamesOfItsOwn)
{
    // One set for long names, short names and action words together, so an action may not share a
    // name with an option either. insert reports a duplicate by returning false in second.
    std::set<std::string> names;
    for (const CHostOption& row : HostOptionTable())
    {
        ASSERT_TRUE(row.longName);
        EXPECT_TRUE(names.insert(row.longName).second) << row.longName;
        if (row.shortName)
        {
            EXPECT_TRUE(names.insert(row.shortName).second) << row.shortName;
        }
        // An unused form has neither text nor value and is skipped. One with a value but no text
        // is an error.
        for (const COptionHelp& form : row.help)
            if (form.text || form.value)
            {
                ASSERT_TRUE(form.text) << row.longName << ": a form without help";
                // More than one character, because a text of just the closing newline would tell
                // the user nothing.
                EXPECT_GT(strlen(form.text), 1u) << row.longName;
                EXPECT_EQ('\n', form.text[strlen(form.text) - 1]) << row.longName;
            }
        ASSERT_TRUE(row.help[0].text) << row.longName << " has no help";
        EXPECT_TRUE(row.apply) << row.longName;
    }
    int count;
    const CActionDef* actions = ActionDefs(count);
    for (int i = 0; i < count; i++)
    {
        // Stops the test on a null or empty help text; the pointer is tested before it is read.
        ASSERT_TRUE(actions[i].help && *actions[i].help) << actions[i].word;
        EXPECT_TRUE(names.insert(actions[i].word).second) << actions[i].word;
    }
}

// The help's layout: a term padded to the column, or its text on the next
// line (or after a gap, where a program lays its help out so) when the term
// is too long; the text's further lines indented to the column.
TEST(OptionTable, HelpEntriesKeepTheirColumns)
{
    // The first number is the column of the text and the second the column it moves to when the
    // term is too long, with 0 meaning the next line. The last says whether a missing short name
    // leaves its space: --size is indented by 6, --nodes by 2. The --shape term ends at 32, past
    // column 21, so its text starts at 36.
    const COptionLayout breaking = {24, 0, true}, gapped = {21, 36, false};
    EXPECT_EQ("  -m, --modules DIR     one\n                        two\n",
              HelpEntry(OptionTerm("-m", "--modules", "DIR", breaking), "one\ntwo\n", breaking));
    EXPECT_EQ("      --size WxH        size\n",
              HelpEntry(OptionTerm(nullptr, "--size", "WxH", breaking), "size\n", breaking));
    EXPECT_EQ("      --camera top|front|side|perspective\n                        look\n",
              HelpEntry(OptionTerm(nullptr, "--camera", "top|front|side|perspective", breaking), "look\n", breaking));
    EXPECT_EQ("  --nodes N          number\n",
              HelpEntry(OptionTerm(nullptr, "--nodes", "N", gapped), "number\n", gapped));
    EXPECT_EQ("  --shape line|circle|helix|walk    path shape\n",
              HelpEntry(OptionTerm(nullptr, "--shape", "line|circle|helix|walk", gapped), "path shape\n", gapped));
}

// The view's own options are named together when the plain run is given one.
TEST(OptionTable, NamesTheViewsOwnOptions)
{
    EXPECT_EQ("'--watch', '--fps' and '--reload'", OptionNamesIn(HostOptionTable(), SCOPE_VIEW));
    CHostOptions options;
    std::string error;
    // Parsing accepts a view option in a plain run and records that it was given, leaving the
    // refusal to the caller.
    ASSERT_TRUE(Parse({"--fps", "info"}, options, error)) << error;
    EXPECT_TRUE(options.viewOnlyGiven);
    CHostOptions plain;
    ASSERT_TRUE(Parse({"-q", "info"}, plain, error)) << error;
    EXPECT_FALSE(plain.viewOnlyGiven);
}

} // namespace
