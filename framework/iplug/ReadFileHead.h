#pragma once

#include <cstddef>
#include <string>

namespace iplug
{

/** Reads at most maxBytes from the start of a file of any kind (a regular file, a pipe, a device), so
    that no file can fill memory; `bytes` grows only with what the file gives. Gives why the file cannot
    be read, in a user's words ("there is no such file", "it is a folder"), or empty when it could. */
std::string ReadFileHead(const char* path, size_t maxBytes, std::string& bytes);

} // namespace iplug
