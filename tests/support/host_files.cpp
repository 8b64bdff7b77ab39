#include "support/host_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
