/*
 * Builds the seed inputs for the command-line, terminal-text and validate targets and hands each
 * one to seed_write_text as a single string. Inputs for the two option targets start with a byte
 * that picks the parser, and their command lines are joined by NUL bytes. The validate command
 * lines reuse the host's joining and then replace that first byte. Terminal texts carry no such
 * byte and are written as they stand.
 */
#include <initializer_list>

#include "seeds.h"

namespace
{

// The first byte of a host-options input chooses the parser.
const char COMMAND_LINE = 0;
const char SIZE = 1;
const char CAMERA = 2;

// A command line as the fuzz target reads it: arguments between NUL bytes.
std::string arguments(std::initializer_list<std::string> parts)
{
    std::string text(1, COMMAND_LINE);
    bool first = true;
    for (const std::string& part : parts)
    {
        // The NUL goes between parts, not after the last, since a trailing one reads as a further
        // empty argument. So {"-m", ""} becomes the bytes 0, '-', 'm', 0. A flag is needed because
        // text already holds the parser byte and is never empty here.
        if (!first)
            text += '\0';
        text += part;
        first = false;
    }
    return text;
}

} // namespace

void seed_host_options(const std::string& dir)
{
    seed_write_text(dir, "render", arguments({"-m", "build/modules", "-p", "vyrview", "load", "run.dat", "-o", "out.png"}));
    seed_write_text(dir, "inline-values",
                    arguments({"--modules=m", "--plugin=vyrview", "--size=640x480", "--camera=1,2,3,45,-10", "draw"}));
    seed_write_text(dir, "actions", arguments({"load", "info", "about", "commands", "modules", "unload", "load"}));
    seed_write_text(dir, "command-answer", arguments({"answer", "cancel", "command", "LOAD...", "answer", "x.dat"}));
    seed_write_text(dir, "flags", arguments({"-h", "--version", "-q", "-v", "--gl-trace", "--keep-loaded", "--file-types"}));
    seed_write_text(dir, "keys", arguments({"--key", "game=ashfen", "--key=a=b", "--config", "modules.xml"}));
    seed_write_text(dir, "empty-value", arguments({"-m", ""}));
    seed_write_text(dir, "missing-value", arguments({"--size"}));
    seed_write_text(dir, "flag-with-value", arguments({"--quiet=yes"}));
    seed_write_text(dir, "unknown", arguments({"--colour", "frobnicate"}));
    seed_write_text(dir, "size", std::string(1, SIZE) + "1024x768");
    seed_write_text(dir, "size-limits", std::string(1, SIZE) + "16384x1");
    // One more than the width in the seed before, and a height with a leading zero.
    seed_write_text(dir, "size-too-large", std::string(1, SIZE) + "16385x0768");
    seed_write_text(dir, "size-signed", std::string(1, SIZE) + "+640x-480");
    seed_write_text(dir, "camera", std::string(1, CAMERA) + "0,-512,128,90,-30");
    seed_write_text(dir, "camera-exponents", std::string(1, CAMERA) + "1e3,-2.5E2,.5,360,-360");
    // 16777216 is 2^24; a float cannot hold 16777217, which rounds back to 2^24.
    seed_write_text(dir, "camera-limit", std::string(1, CAMERA) + "16777216,-16777217,0,0,0");
    // strtod takes each of these words as a number, 0x10 as 16.
    seed_write_text(dir, "camera-words", std::string(1, CAMERA) + "nan,inf,0x10,1,2");
    seed_write_text(dir, "camera-fields", std::string(1, CAMERA) + "1,2,3,4,5,6");
}

void seed_terminal_text(const std::string& dir)
{
    seed_write_text(dir, "plain", "vyrview: loaded vyr_version 3\n");
    seed_write_text(dir, "tab", "map\tashfen\n");
    seed_write_text(dir, "csi", "\x1b[31mred\x1b[0m");
    seed_write_text(dir, "title", "\x1b]0;owned\x07");
    // The literal is split because a hex escape takes every hex digit after it, so "31" would join
    // \x9b. The two bytes decode to 0x9b: 2 << 6 | 0x1b.
    seed_write_text(dir, "c1-csi-utf8", "\xc2\x9b" "31m");
    seed_write_text(dir, "c1-csi-bare", "\x9b" "31m");
    // Both ends of the C1 range in UTF-8, then U+00A0 just past it, then the same two ends as bare
    // bytes.
    seed_write_text(dir, "c1-edges", "\xc2\x80\xc2\x9f\xc2\xa0\x80\x9f");
    seed_write_text(dir, "utf8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82");
    // The first two bytes of a three-byte sequence.
    seed_write_text(dir, "utf8-cut", "\xe2\x82");
    // The length is given because the text holds a NUL, where the constructor would otherwise stop
    // after five bytes.
    seed_write_text(dir, "del-cr-nul", std::string("a\x7f" "b\rc\0d", 7));
}

namespace
{

// The first byte of a validate-options input says what the rest is.
const char VALIDATE_COMMAND_LINE = 0;
// These values follow the order of EInput in the fuzz target, which takes the first byte modulo
// INPUT_COUNT.
const char VALIDATE_INCLUDE = 1;

// A validate command line as the fuzz target reads it.
std::string validate_arguments(std::initializer_list<std::string> parts)
{
    std::string text = arguments(parts);
    text[0] = VALIDATE_COMMAND_LINE;
    return text;
}

} // namespace

void seed_validate_options(const std::string& dir)
{
    seed_write_text(dir, "plain", validate_arguments({"build/modules/vyrview.so"}));
    seed_write_text(dir, "values",
                    validate_arguments({"--timeout", "3", "-j", "4", "--slow=200", "--seed", "7", "--repeat", "2",
                                        "--strict", "--only-failed", "a.so", "b.so"}));
    seed_write_text(dir, "choose",
                    validate_arguments(
                        {"--include", "^(load|gl)\\.", "--exclude=exports|errors", "--skip", "module.leaks", "a.so"}));
    seed_write_text(dir, "reports", validate_arguments({"--json", "report.json", "--junit", "report.xml", "a.so"}));
    // Two spellings of one file; the target itself compares the names only as text.
    seed_write_text(dir, "same-report", validate_arguments({"--json", "r", "--junit", "./r", "a.so"}));
    seed_write_text(dir, "report-is-module", validate_arguments({"--json", "a.so", "a.so"}));
    seed_write_text(dir, "empty-json", validate_arguments({"--json", "", "a.so"}));
    seed_write_text(dir, "twice", validate_arguments({"--json", "a", "--json=b", "a.so"}));
    seed_write_text(dir, "options-ended", validate_arguments({"--", "--strict", "-j"}));
    seed_write_text(dir, "list", validate_arguments({"--list", "--help"}));
    seed_write_text(dir, "flag-with-value", validate_arguments({"--strict=yes", "a.so"}));
    seed_write_text(dir, "missing-value", validate_arguments({"a.so", "--timeout"}));
    seed_write_text(dir, "include", std::string(1, VALIDATE_INCLUDE) + "^commands\\.(dispatch|unknown)$");
    seed_write_text(dir, "include-brackets", std::string(1, VALIDATE_INCLUDE) + "[[:alpha:]]+\\.[^x]{2,5}");
    seed_write_text(dir, "include-nested",
                    std::string(1, VALIDATE_INCLUDE) + std::string(40, '(') + "a" + std::string(40, ')'));
    // Nested counts multiply: 9 * 9 * 9 asks for 729 letters from a short expression.
    seed_write_text(dir, "include-counts", std::string(1, VALIDATE_INCLUDE) + "((a{9}){9}){9}");
    // Stars inside and beside each other give a backtracking matcher many ways to split a name
    // before it finds no final x.
    seed_write_text(dir, "include-backtracking", std::string(1, VALIDATE_INCLUDE) + "(.*)*(.*)*(.*)*(.*)*x");
    seed_write_text(dir, "include-bad", std::string(1, VALIDATE_INCLUDE) + "a{2,1}(");
}
