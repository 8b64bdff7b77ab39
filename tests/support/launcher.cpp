/*
 * Starts programs with fork and execve, collects their captured output through pipes and records
 * how they ended. The Process constructor resolves the program, environment, user, pipes and
 * stream plans first; the forked child then only applies them and execs. A child that fails on the
 * way sends a ChildFailure through a report pipe, and the parent turns it into a test failure.
 * Afterwards Wait alternates between asking whether the child has ended and draining its streams,
 * until the end or the deadline. Both ends of that path meet in run_, which Reap fills with the
 * ending and Drain with the output.
 */
#include "support/launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The steps of a child's start that can fail, which it reports to the parent before it ends.
enum class Step : int {
  Folder,
  OpenIn,
  OpenOut,
  OpenErr,
  Redirect,
  Limit,
  Groups,
  Group,
  User,
  Exec
};

// Sent as raw bytes through the report pipe; both sides are the same program image, so the layout
// agrees. The error is the child's errno.
struct ChildFailure {
  Step step;
  int error;
};

// "TERM=xterm" gives "TERM"; an entry without '=' is its own name, since substr then takes it
// whole.
std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// This program's environment with `launch`'s changes.
std::vector<std::string> ChildEnvironment(const Launch& launch) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  // Compares whole names, so removing PATH leaves a variable such as PATH_INFO alone.
  const auto remove = [&environment](const std::string& name) {
    std::erase_if(environment, [&name](const std::string& entry) { return NameOf(entry) == name; });
  };
  // Unsetting comes before setting, so a name in both lists ends up set. Each new entry first
  // removes the one of the same name, so that of "A=1" and "A=2" only "A=2" reaches the child.
  for (const std::string& name : launch.unset_names) remove(name);
  for (const std::string& entry : launch.environment) {
    remove(NameOf(entry));
    environment.push_back(entry);
  }
  return environment;
}

// The file that `program` names, searched in the folders of `path` when it has no slash;
// empty when there is none.
std::string FindProgram(const std::string& program, const std::string& path) {
  // A name with a slash is not checked here; if it cannot be run, the child's execve fails and
  // reports why.
  if (program.find('/') != std::string::npos) return program;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry stands for the current folder: "/usr/bin::/bin" looks in /usr/bin, then ".",
    // then /bin.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    struct stat status {};
    // Folders usually carry the execute permission too, so access alone would accept a folder of
    // the program's name.
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

// Searched when the environment has no PATH at all; a PATH that is set but empty is used as it is
// and finds nothing.
constexpr const char* kDefaultPath = "/usr/bin:/bin";

std::string PathOf(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.starts_with("PATH=")) return entry.substr(5);
  }
  return kDefaultPath;
}

// A descriptor of this program's own at 3 or above, close-on-exec: none of the child's
// standard ones is taken by it, however this program's are.
int Above2(int fd) {
  // With standard input closed in this program, a new pipe could get descriptor 0, and the child's
  // dup2 onto 0 would then destroy it. Asking for the lowest free number from 3 up prevents that;
  // -1 passes through for the caller to test.
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

bool MakePipe(int fds[2]) {
  // The close-on-exec flag is set in the same call that makes the pipe, so a fork in another
  // thread cannot carry an end into its program.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  fds[0] = Above2(fds[0]);
  fds[1] = Above2(fds[1]);
  return fds[0] >= 0 && fds[1] >= 0;
}

// Resetting the caller's variable to -1 makes a second call harmless, so close_all can run after
// some ends are already closed.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// How the child sets up one of its standard descriptors, all of it made before the fork.
struct StreamPlan {
  Stream::Kind kind = Stream::Kind::Inherited;
  // Borrowed from the Launch's text or a literal, so the Launch must stay unchanged until the
  // child has opened the file.
  const char* path = nullptr;  // a file to open
  int flags = 0;
  int pipe_fd = -1;  // the child's end of a pipe
  Step step = Step::Redirect;
};

StreamPlan PlanFor(const Stream& stream, int target, int pipe_fd) {
  StreamPlan plan;
  plan.kind = stream.kind;
  plan.pipe_fd = pipe_fd;
  // Records which open would fail, so that the message can name the right stream.
  plan.step = target == 0 ? Step::OpenIn : target == 1 ? Step::OpenOut : Step::OpenErr;
  // O_NOCTTY keeps a terminal opened by name from becoming the child's controlling terminal.
  const int write_flags = O_WRONLY | O_CREAT | O_NOCTTY;
  switch (stream.kind) {
    case Stream::Kind::Null:
      plan.path = "/dev/null";
      plan.flags = target == 0 ? O_RDONLY : O_WRONLY;
      break;
    case Stream::Kind::File:
      plan.path = stream.text.c_str();
      plan.flags = target == 0 ? O_RDONLY | O_NOCTTY : write_flags | O_TRUNC;
      break;
    case Stream::Kind::Appended:
      plan.path = stream.text.c_str();
      plan.flags = write_flags | O_APPEND;
      break;
    default:
      break;
  }
  return plan;
}

[[noreturn]] void FailChild(int report_fd, Step step) {
  // errno is copied before any other call can change it.
  const ChildFailure failure{step, errno};
  [[maybe_unused]] const ssize_t written = write(report_fd, &failure, sizeof failure);
  // _exit skips the exit handlers and the flushing of stdio buffers, which the child holds as
  // copies of the parent's and must not run or write a second time.
  _exit(127);
}

// In the child: only calls that are safe between a fork and an exec.
void SetUpStream(const StreamPlan& plan, int target, int report_fd) {
  switch (plan.kind) {
    case Stream::Kind::Inherited:
      return;
    case Stream::Kind::Closed:
      close(target);
      return;
    case Stream::Kind::AsOutput:
      // Streams are set up in the order 0, 1, 2, so standard output is already in its final place
      // when standard error copies it. If output is closed, the copy fails and error is closed as
      // well.
      if (dup2(STDOUT_FILENO, target) < 0) close(target);
      return;
    case Stream::Kind::Captured:
      // The copy made by dup2 does not inherit close-on-exec, so it survives the exec while the
      // original pipe end closes.
      if (dup2(plan.pipe_fd, target) < 0) FailChild(report_fd, Step::Redirect);
      return;
    default: {
      const int fd = open(plan.path, plan.flags, 0666);
      if (fd < 0) FailChild(report_fd, plan.step);
      // open takes the lowest free number. If input was closed, opening the output file gives 0:
      // it is copied to 1 and 0 is closed again, so input stays closed. If the number is already
      // the target, closing it would lose the stream.
      if (fd != target) {
        if (dup2(fd, target) < 0) FailChild(report_fd, Step::Redirect);
        close(fd);
      }
    }
  }
}

std::string Described(const std::vector<std::string>& command) {
  std::string text;
  for (const std::string& word : command) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string FailureText(const ChildFailure& failure, const Launch& launch,
                        const std::string& program) {
  std::string what;
  switch (failure.step) {
    case Step::Folder:
      what = "cannot change to the folder " + launch.folder;
      break;
    case Step::OpenIn:
      what = "cannot open its standard input " + launch.in.text;
      break;
    case Step::OpenOut:
      what = "cannot open its standard output " + launch.out.text;
      break;
    case Step::OpenErr:
      what = "cannot open its standard error " + launch.err.text;
      break;
    case Step::Redirect:
      what = "cannot redirect its standard streams";
      break;
    case Step::Limit:
      what = "cannot set its limits";
      break;
    // The three steps of changing user share one message; the error text after it tells what went
    // wrong.
    case Step::Groups:
    case Step::Group:
    case Step::User:
      what = "cannot become the user " + launch.user;
      break;
    case Step::Exec:
      what = "cannot run " + program;
      break;
  }
  return what + ": " + std::strerror(failure.error);
}

}  // namespace

std::string ProgramRun::Ending() const {
  // Tested before the signal, because a run killed at its deadline normally has SIGKILL recorded
  // as well.
  if (timed_out) return "killed when its time was up";
  if (signal != 0) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  if (exit_status >= 0) return "exit status " + std::to_string(exit_status);
  return "not started";
}

// Each failure returns with pid_ still -1, which the other methods take as not started: Ended is
// true, Signal does nothing, and Wait and Kill give an empty result.
Process::Process(const Launch& launch) {
  const std::string started = "cannot start `" + Described(launch.command) + "`: ";
  if (launch.command.empty()) {
    ADD_FAILURE() << started << "no program";
    return;
  }
  const std::vector<std::string> environment = ChildEnvironment(launch);
  const std::string program = FindProgram(launch.command[0], PathOf(environment));
  if (program.empty()) {
    ADD_FAILURE() << started << launch.command[0] << " is not on PATH";
    return;
  }
  std::vector<char*> argv;
  // The pointers lead into launch.command and environment, which must not change before the exec.
  // execve takes non-const pointers but does not write through them.
  for (const std::string& word : launch.command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  uid_t uid = 0;
  gid_t gid = 0;
  if (!launch.user.empty()) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // Looked up before the fork, since reading the user database is not allowed between fork and
    // exec in a program with threads. Only the two ids are kept, so the buffer may go.
    if (getpwnam_r(launch.user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
      ADD_FAILURE() << started << "there is no user " << launch.user;
      return;
    }
    uid = entry.pw_uid;
    gid = entry.pw_gid;
  }

  // The pipes: each end the child uses is put in its place by the child, every other end is
  // closed on the exec.
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1},
      report_pipe[2] = {-1, -1};
  const auto close_all = [&] {
    for (int* fds : {in_pipe, out_pipe, err_pipe, report_pipe}) {
      CloseIfOpen(fds[0]);
      CloseIfOpen(fds[1]);
    }
  };
  // Once one step fails, the later ones are skipped by the short circuit, and the single test
  // below closes whatever was made.
  bool made = MakePipe(report_pipe);
  if (launch.in.kind == Stream::Kind::Captured) {
    // The input goes into the pipe whole before the start, so that this program never writes
    // to a child that no longer reads (SIGPIPE); the pipe is made large enough.
    made = made && MakePipe(in_pipe);
    const int wanted = static_cast<int>(launch.in.text.size());
    if (made && fcntl(in_pipe[1], F_GETPIPE_SZ) < wanted) {
      // The kernel may round the size up, hence the comparison with >=. A text above what the
      // system allows makes fcntl return -1, and the start fails instead of blocking in the write.
      made = fcntl(in_pipe[1], F_SETPIPE_SZ, wanted) >= wanted;
    }
    made = made && write(in_pipe[1], launch.in.text.data(), launch.in.text.size()) ==
                       static_cast<ssize_t>(launch.in.text.size());
    // Closed before the fork, so that the child reads the end of its input right after the text.
    CloseIfOpen(in_pipe[1]);
  }
  if (launch.out.kind == Stream::Kind::Captured) made = made && MakePipe(out_pipe);
  if (launch.err.kind == Stream::Kind::Captured) made = made && MakePipe(err_pipe);
  if (!made) {
    ADD_FAILURE() << started << "cannot make its pipes: " << std::strerror(errno);
    close_all();
    return;
  }
  // The child gets the reading end for its input and the writing ends for its output and error; a
  // stream without a pipe passes -1, which its plan never uses.
  const StreamPlan plans[3] = {PlanFor(launch.in, 0, in_pipe[0]),
                               PlanFor(launch.out, 1, out_pipe[1]),
                               PlanFor(launch.err, 2, err_pipe[1])};
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigset_t none;
  sigemptyset(&none);
  const char* folder = launch.folder.empty() ? nullptr : launch.folder.c_str();
  const int report_fd = report_pipe[1];

  const pid_t pid = fork();
  if (pid == 0) {
    // Comes before the streams, so that relative file names are taken from the working folder.
    if (folder != nullptr && chdir(folder) != 0) FailChild(report_fd, Step::Folder);
    for (int target = 0; target < 3; ++target) SetUpStream(plans[target], target, report_fd);
    for (const auto& [resource, value] : launch.limits) {
      const rlimit limit{value, value};
      if (setrlimit(resource, &limit) != 0) FailChild(report_fd, Step::Limit);
    }
    // An exec resets handled signals by itself but keeps ignored ones ignored, so each is set to
    // its default explicitly. SIGKILL and SIGSTOP cannot be changed.
    for (int signal = 1; signal < NSIG; ++signal) {
      if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &by_default, nullptr);
    }
    for (const int signal : launch.ignored_signals) sigaction(signal, &ignored, nullptr);
    // The signal mask also survives an exec, so it is emptied here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!launch.user.empty()) {
      // The order matters: dropping the groups and changing the group need root's rights, which
      // setuid gives up. The files and limits above are also dealt with before those rights go.
      if (setgroups(0, nullptr) != 0) FailChild(report_fd, Step::Groups);
      if (setgid(gid) != 0) FailChild(report_fd, Step::Group);
      if (setuid(uid) != 0) FailChild(report_fd, Step::User);
    }
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails, as it does not return otherwise.
    FailChild(report_fd, Step::Exec);
  }
  if (pid < 0) {
    ADD_FAILURE() << started << "fork: " << std::strerror(errno);
    close_all();
    return;
  }
  // The parent must let go of the child's ends. A writing end kept here would hold off the end of
  // file, both for Drain and for the read of the report pipe below.
  CloseIfOpen(in_pipe[0]);
  CloseIfOpen(out_pipe[1]);
  CloseIfOpen(err_pipe[1]);
  CloseIfOpen(report_pipe[1]);
  // The report pipe closes at the exec; a child that could not get there says why first.
  ChildFailure failure{};
  ssize_t got = 0;
  do {
    // Blocks until the child execs or ends. 0 bytes mean that the exec closed the pipe without a
    // report.
    got = read(report_pipe[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  CloseIfOpen(report_pipe[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    int status = 0;
    // The failed child is waited for here, because pid_ is not set and the destructor would not do
    // it.
    waitpid(pid, &status, 0);
    ADD_FAILURE() << started << FailureText(failure, launch, program);
    close_all();
    return;
  }
  pid_ = pid;
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  for (const int fd : {out_fd_, err_fd_}) {
    // Non-blocking, so that Drain can read until nothing is left without stopping the wait for the
    // deadline.
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

Process::~Process() {
  if (pid_ > 0 && !ended_) {
    // SIGKILL cannot be caught or ignored, so the wait that follows ends and leaves no zombie.
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  CloseStreams();
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ended_(other.ended_),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)),
      run_(std::move(other.run_)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The process held until now moves into old, whose destructor kills and reaps it at the end of
    // this block, unless it had ended.
    Process old(std::move(*this));
    pid_ = std::exchange(other.pid_, -1);
    ended_ = other.ended_;
    out_fd_ = std::exchange(other.out_fd_, -1);
    err_fd_ = std::exchange(other.err_fd_, -1);
    run_ = std::move(other.run_);
  }
  return *this;
}

void Process::Signal(int signal) {
  // Ended is asked first: once a child has been waited for, its pid may belong to another process.
  // Until then the pid stays reserved, even if the child ends in between.
  if (pid_ > 0 && !Ended()) kill(pid_, signal);
}

bool Process::Ended() {
  if (pid_ <= 0) return true;
  if (!ended_) {
    int status = 0;
    // A child can be waited for only once, so its status goes to Reap at once and ended_ prevents
    // another try.
    if (waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
  }
  return ended_;
}

void Process::Reap(int wait_status) {
  ended_ = true;
  // Just one of the two applies; the other field keeps its default, so an exit with 3 leaves
  // signal at 0 and a SIGTERM leaves exit_status at -1.
  if (WIFEXITED(wait_status)) run_.exit_status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run_.signal = WTERMSIG(wait_status);
}

// Reads what the captured streams hold, waiting up to a few milliseconds for more when
// `wait`; a stream at its end is closed.
void Process::Drain(bool wait) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (wait) {
    // With no stream to poll, a short sleep keeps Wait's loop from spinning.
    if (out_fd_ < 0 && err_fd_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return;
    }
    // poll passes over a descriptor of -1, so one open stream is enough. It returns after 5 ms at
    // the latest, which lets Wait look at the child and the clock again.
    if (poll(fds, 2, 5) <= 0) return;
  }
  const auto read_all = [](int& fd, std::string& into) {
    char buffer[65536];
    for (;;) {
      if (fd < 0) return;
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        // 0 is the end of the stream. EAGAIN only means that nothing is there yet, so the
        // descriptor stays open for the next call.
        if (got == 0 || errno != EAGAIN) CloseIfOpen(fd);
        return;
      }
    }
  };
  read_all(out_fd_, run_.out);
  read_all(err_fd_, run_.err);
}

void Process::CloseStreams() {
  CloseIfOpen(out_fd_);
  CloseIfOpen(err_fd_);
}

ProgramRun Process::Wait(std::chrono::milliseconds timeout) {
  // After a finished run pid_ stays set, but Ended is true and the streams are closed, so waiting
  // again gives the same result.
  if (pid_ <= 0) return run_;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!Ended()) {
    if (Clock::now() >= deadline) {
      Kill();
      run_.timed_out = true;
      return run_;
    }
    // Reading while waiting keeps a child with much output from blocking on a full pipe and never
    // ending.
    Drain(true);
  }
  // What the program wrote before it ended is in the pipes; a process it left behind that
  // holds them is not waited for.
  Drain(false);
  CloseStreams();
  return run_;
}

ProgramRun Process::Kill() {
  if (pid_ <= 0) return run_;
  if (!ended_) {
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) Reap(status);
    // Set even if waitpid fails, so that the destructor does not signal this pid again.
    ended_ = true;
  }
  // Output still in the pipes is kept, so a run that was killed also shows what it wrote before.
  Drain(false);
  CloseStreams();
  return run_;
}

ProgramRun RunToEnd(const Launch& launch, std::chrono::milliseconds timeout) {
  // If the start failed, the test has already been failed, and Wait returns at once with a run
  // whose Ending is "not started".
  Process process(launch);
  return process.Wait(timeout);
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // Uses this program's own PATH, whereas a launch searches the one given to the child; the two
  // differ when a Launch sets or unsets PATH.
  return !FindProgram(program, path != nullptr ? path : kDefaultPath).empty();
}

// Words split at any white space: "a '' b" adds "a", an empty word and "b", while "'a b'" adds the
// two words "'a" and "b'" with their quotes.
Launch& Launch::Args(const std::string& text) {
  std::istringstream words(text);
  std::string word;
  while (words >> word) command.push_back(word == "''" ? "" : word);
  return *this;
}
