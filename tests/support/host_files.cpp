/*
 * Reads and writes whole host files, waits for one by polling, and swaps XDG_STATE_HOME for as
 * long as an object lives.
 */
#include "support/host_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::error_code error;
  // A folder can be opened as a stream on Linux and fails only when read, so it is turned away
  // first.
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffered bytes, so a late write error shows in the stream's state tested
  // next.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write the test file " << path;
}

bool WaitForHostFile(const std::string& path, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::error_code error;
  while (!std::filesystem::exists(path, error)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

StateHome::StateHome(const std::string& folder) {
  // An unset variable leaves old_ without a value, and the destructor then unsets it; one set to
  // an empty text is put back as empty.
  if (const char* old = std::getenv("XDG_STATE_HOME")) old_ = old;
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

StateHome::~StateHome() {
  if (old_) {
    setenv("XDG_STATE_HOME", old_->c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}
