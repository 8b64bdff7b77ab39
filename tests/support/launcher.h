// Every program a test starts is started here: its words straight to the program (no shell,
// unless a test runs one as its program), with the environment, working folder, standard
// streams, limits, ignored signals and user that the test sets, and how it ended.
//
// The child starts as from a user's shell: every signal at its default but those the test
// ignores, none blocked, whatever this test program set for its own (the system under test
// takes and ignores signals in-process). Everything the child needs is made before the fork,
// so that a test may start programs from several threads at once.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// Where a launched program's standard input, output or error goes (or comes from).
struct Stream {
  enum class Kind {
    Captured,   // output: into the result; input: `text`, through a pipe
    Null,       // /dev/null
    File,       // the file `text`, emptied first (output) or read (input); a relative name is
                // in the working folder
    Appended,   // output: the file `text`, written at its end
    Closed,     // no descriptor at all
    Inherited,  // this test program's own
    AsOutput,   // standard error: where standard output goes, as the shell's 2>&1
  };
  Kind kind = Kind::Captured;
  std::string text;

  static Stream Captured() { return {Kind::Captured, {}}; }
  static Stream Bytes(std::string bytes) { return {Kind::Captured, std::move(bytes)}; }
  static Stream Null() { return {Kind::Null, {}}; }
  static Stream File(std::string path) { return {Kind::File, std::move(path)}; }
  static Stream Appended(std::string path) { return {Kind::Appended, std::move(path)}; }
  static Stream Closed() { return {Kind::Closed, {}}; }
  static Stream Inherited() { return {Kind::Inherited, {}}; }
  static Stream AsOutput() { return {Kind::AsOutput, {}}; }
};

// What to start and how, set a part at a time:
//   RunToEnd(Launch({KVOR_PROGRAM, "--headless"}).Args(args).InFolder(dir).Errors(Stream::Null()))
struct Launch {
  // The program, a path or a name found on PATH (that of the environment given to it), and
  // its arguments.
  explicit Launch(std::vector<std::string> words) : command(std::move(words)) {}

  // The blank-separated words of `text` after the command's; no quotes, but for '', which is
  // an empty word as in a shell.
  Launch& Args(const std::string& text);
  Launch& InFolder(std::string path) {
    folder = std::move(path);
    return *this;
  }
  // "NAME=value" put over this program's environment; a later one wins.
  Launch& Set(std::string entry) {
    environment.push_back(std::move(entry));
    return *this;
  }
  Launch& Unset(std::string name) {
    unset_names.push_back(std::move(name));
    return *this;
  }
  Launch& Input(Stream stream) {
    in = std::move(stream);
    return *this;
  }
  Launch& Output(Stream stream) {
    out = std::move(stream);
    return *this;
  }
  Launch& Errors(Stream stream) {
    err = std::move(stream);
    return *this;
  }
  // setrlimit(resource), soft and hard, as `ulimit` sets it: RLIMIT_FSIZE (a write past it
  // fails, and SIGXFSZ at its default ends a program that does not ignore it), RLIMIT_AS.
  Launch& Limit(int resource, rlim_t value) {
    limits.emplace_back(resource, value);
    return *this;
  }
  // Ignored from the start, as a shell starts a background job (and nohup) with some.
  Launch& Ignore(int signal) {
    ignored_signals.push_back(signal);
    return *this;
  }
  // Run as `name`, with its group and no others, as `setpriv --reuid --regid --clear-groups`
  // does; needs root.
  Launch& AsUser(std::string name) {
    user = std::move(name);
    return *this;
  }

  std::vector<std::string> command;
  std::string folder;  // empty: this program's
  std::vector<std::string> environment;
  std::vector<std::string> unset_names;
  Stream in = Stream::Null();
  Stream out = Stream::Captured();
  Stream err = Stream::Captured();
  std::vector<std::pair<int, rlim_t>> limits;
  std::vector<int> ignored_signals;
  std::string user;  // empty: this program's
};

// The command of the blank-separated words of `text`, as Launch::Args takes them (no shell).
inline Launch CommandLine(const std::string& text) {
  return Launch({}).Args(text);
}

// How a launched program ended, and what it wrote to the streams captured.
struct ProgramRun {
  int exit_status = -1;    // its exit status; -1 when it did not exit (a signal, not started)
  int signal = 0;          // the signal that ended it, 0 when it exited
  bool timed_out = false;  // killed (SIGKILL) once its time was up
  std::string out, err;    // standard output and error, where captured
  // For failure messages: "exit status 1", "signal 15 (Terminated)", ...
  std::string Ending() const;
};

// A program that runs beside the test. A test waits for its end, or it is killed (SIGKILL) and
// waited for with the object. Captured output is read only while Wait waits: a program that
// writes more than a pipe holds (64 KiB) before then should write to a file.
class Process {
 public:
  // Starts `launch`; a program that cannot be started fails the current test, saying why.
  explicit Process(const Launch& launch);
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pid_ > 0; }
  // Sends `signal`, unless the process has ended and been waited for.
  void Signal(int signal);
  // Whether it has ended, without waiting.
  bool Ended();
  // Waits for its end, at most `timeout`, after which it is killed; gives how it ended.
  ProgramRun Wait(std::chrono::milliseconds timeout);
  // Kills it (SIGKILL) and gives how it ended: a signal, unless it had ended before.
  ProgramRun Kill();

 private:
  void Reap(int wait_status);
  void Drain(bool wait);
  void CloseStreams();

  pid_t pid_ = -1;
  bool ended_ = false;
  int out_fd_ = -1, err_fd_ = -1;  // the captured streams' pipes, while open
  ProgramRun run_;
};

// Long enough for any program a test runs to its end, under the sanitizers on a busy machine.
inline constexpr std::chrono::milliseconds kRunTimeout = std::chrono::minutes(3);

// Runs `launch` to its end, at most `timeout` (killed then).
ProgramRun RunToEnd(const Launch& launch, std::chrono::milliseconds timeout = kRunTimeout);

// Whether `program` is found on PATH, as `command -v` finds it.
bool OnPath(const std::string& program);
