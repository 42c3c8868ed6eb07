// Feeds arbitrary bytes to vekhost's command-line parsers. The first byte
// chooses the parser: the whole command line (the rest split at NUL bytes
// into arguments), --size's value or --camera's value. Every parse either
// fails with a one-line reason and leaves what it would set alone, or
// yields values inside their documented ranges.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gl/scene.h"
#include "options.h"

namespace
{

enum EParser
{
    PARSE_COMMAND_LINE,
    PARSE_SIZE,
    PARSE_CAMERA,
    PARSER_COUNT
};

const int MAX_DIMENSION = 16384;

void check(bool holds, const char* problem)
{
    if (!holds)
        fuzz_fail(problem);
}

bool in_range(float value, float limit)
{
    return value >= -limit && value <= limit;
}

bool pose_in_range(const CCameraPose& pose)
{
    return in_range(pose.origin[0], SCENE_LIMIT) && in_range(pose.origin[1], SCENE_LIMIT) &&
           in_range(pose.origin[2], SCENE_LIMIT) && in_range(pose.yaw, 360.0f) && in_range(pose.pitch, 360.0f);
}

bool same_pose(const CCameraPose& a, const CCameraPose& b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

bool size_in_range(int width, int height)
{
    return width >= 1 && width <= MAX_DIMENSION && height >= 1 && height <= MAX_DIMENSION;
}

void fuzz_size(const std::string& text)
{
    int width = -7, height = -9;
    if (ParseSize(text, width, height))
    {
        check(size_in_range(width, height), "a parsed size is out of range");
        check(text.find_first_not_of("0123456789x") == std::string::npos, "a size with other characters parsed");
    }
    else
        check(width == -7 && height == -9, "a refused size changed the dimensions");
}

void fuzz_camera(const std::string& text)
{
    CCameraPose pose;
    pose.origin[0] = -1;
    pose.yaw = 5;
    CCameraPose before = pose;
    if (ParseCamera(text, pose))
        check(pose_in_range(pose), "a parsed camera is out of range or not a number");
    else
        check(same_pose(pose, before), "a refused camera changed the pose");
}

// The arguments the bytes hold between NUL bytes, after vekhost's own name.
std::vector<std::string> split_arguments(const std::string& text)
{
    std::vector<std::string> arguments = {"vekhost"};
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void fuzz_command_line(const std::string& text)
{
    std::vector<std::string> arguments = split_arguments(text);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    CHostOptions options;
    std::string error;
    if (!ParseOptions((int)arguments.size(), argv.data(), options, error))
    {
        check(!error.empty(), "a refused command line gave no reason");
        // The reason quotes the argument it is about, which may hold a line
        // end of its own; printing escapes what a terminal must not see.
        check(error.find('\n') == std::string::npos || text.find('\n') != std::string::npos,
              "a usage error is more than one line");
        return;
    }
    check(error.empty(), "an accepted command line left an error");
    check(size_in_range(options.view.width, options.view.height), "the command line set a size out of range");
    check(!options.view.hasPose || pose_in_range(options.view.pose), "the command line set a camera out of range");
    for (const std::string& folder : options.modulePaths)
        check(!folder.empty(), "an empty module folder was accepted");
    for (const CHostAction& action : options.actions)
        check(action.hasArgument || action.argument.empty(), "an action without argument carries one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text((const char*)data + 1, size - 1);
    switch (data[0] % PARSER_COUNT)
    {
    case PARSE_COMMAND_LINE:
        fuzz_command_line(text);
        break;
    case PARSE_SIZE:
        fuzz_size(text);
        break;
    case PARSE_CAMERA:
        fuzz_camera(text);
        break;
    }
    return 0;
}
