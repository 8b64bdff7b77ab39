// Files of the host, as tests set them up and read what the program left.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// The bytes of the host file `path`, or nothing when it cannot be read (missing, a folder).
std::optional<std::string> ReadHostFile(const std::string& path);

// Writes `bytes` as the host file `path`, making the folders on the way; fails the current
// test when it cannot.
void WriteHostFile(const std::string& path, const std::string& bytes);

// Waits until the host file `path` exists, as a program beside the test writes it, at most
// `timeout`: whether it does.
bool WaitForHostFile(const std::string& path,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The user's state folder of the test's own while the object lives: XDG_STATE_HOME names
// `folder`, so that what the program keeps there (the window's size, a text saved or a
// recovery copy kept where the current folder takes no file) is the test's alone.
class StateHome {
 public:
  explicit StateHome(const std::string& folder);
  ~StateHome();
  StateHome(const StateHome&) = delete;
  StateHome& operator=(const StateHome&) = delete;

 private:
  std::optional<std::string> old_;
};
