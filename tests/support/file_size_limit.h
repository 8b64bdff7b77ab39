// A command run as a user's shell runs it under `ulimit -f`: a real file-size limit, the one
// write fault that a test can make on any machine, root or not.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

// Runs `command` under /bin/sh in a child whose files may grow to `limit_bytes` at most, with
// SIGXFSZ at its default, as a shell has it (this test program may ignore the signal, which
// a child would inherit). Returns the exit status as a shell gives it: 128 + the signal's
// number for a command that a signal ended (153 for SIGXFSZ).
inline int RunWithFileSizeLimit(const std::string& command, rlim_t limit_bytes) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
