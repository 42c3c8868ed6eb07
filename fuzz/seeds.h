#ifndef SEEDS_H
#define SEEDS_H

#include <string>
#include <vector>

// The seed corpora of the fuzz targets, written by the project's own
// builders: one directory per target, one file per case.

// Writes one seed into the directory; stops the program when it cannot.
void seed_write(const std::string& dir, const std::string& name, const std::vector<unsigned char>& bytes);
void seed_write_text(const std::string& dir, const std::string& name, const std::string& text);

// Every layout of a recording and every way of refusing one, each behind
// the byte that chooses what the record held before.
void seed_vyr_load(const std::string& dir);

// Module configuration files: the documented structure and its edge cases,
// and documents that do not parse.
void seed_vonex_config(const std::string& dir);

// API-manager patterns: match and list patterns, blanks, and the lengths
// either side of each limit.
void seed_api_manager(const std::string& dir);

// vekhost's command lines (arguments between NUL bytes), sizes and camera
// poses, each behind the byte that chooses its parser.
void seed_host_options(const std::string& dir);

// vekhost validate's command lines and --include expressions, each behind
// the byte that says which it is.
void seed_validate_options(const std::string& dir);

// Console texts with terminal controls: escape sequences, C1 controls bare
// and in UTF-8, and well-formed and cut UTF-8.
void seed_terminal_text(const std::string& dir);

// Module files: ELF headers of both classes with their program headers and
// loadable segments inside the file, cut short, or placed far in.
void seed_module_file(const std::string& dir);

// Configurations behind each naming byte of fuzz_config_path.
void seed_config_path(const std::string& dir);

#endif
