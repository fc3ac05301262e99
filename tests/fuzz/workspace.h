// The fuzz targets' files: one private directory for the process, removed
// when it exits.
#pragma once

#include <string>
#include <string_view>

namespace vandrix::fuzz {

// The path of `name` in the process's directory.
std::string PathOf(const char *name);

void WriteBytes(const std::string &path, std::string_view bytes);
std::string ReadBytes(const std::string &path);

}  // namespace vandrix::fuzz
