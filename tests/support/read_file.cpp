/*
 * Binary mode keeps bytes unchanged; a failed open yields no bytes.
 */
#include "read_file.h"

#include <fstream>
#include <iterator>

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
