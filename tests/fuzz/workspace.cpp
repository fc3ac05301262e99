/*
 * Makes one temporary directory for the process when a path is first asked for, and writes and
 * reads whole files in binary, so bytes come back untranslated.
 */
#include "workspace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vandrix::fuzz {
namespace {

// Never destroyed: the removal at exit runs after static destructors may have.
const std::string &Directory() {
  static const std::string *dir = [] {
    // mkdtemp replaces the six X's in place, so this string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrix-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    // An abort skips this handler, so the directory and its files then stay on disk.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Directory(), ignored);
    });
    return new std::string(pattern);
  }();
  return *dir;
}

}  // namespace

std::string PathOf(const char *name) { return Directory() + "/" + name; }

void WriteBytes(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace vandrix::fuzz
