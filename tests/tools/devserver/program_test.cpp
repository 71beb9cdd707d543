// The aerolark-devserver program itself: its help, its refusal of a bad
// command line, and a run on ephemeral ports that a script would do (read the
// port line, talk to the ports, stop it with SIGTERM).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/tools/devserver/dev_client.h"

extern char** environ;

namespace aero::devserver::test {
namespace {

std::string ProgramPath() {
  return AEROLARK_DEVSERVER;
}

// A child process with its stdout on a pipe.
class Program {
 public:
  // Starts the program with its stdout on the pipe and its stderr discarded, so a test reads
  // nothing but stdout. A failed pipe or spawn leaves pid_ at -1, which Started reports.
  explicit Program(std::vector<std::string> args) {
    args.insert(args.begin(), ProgramPath());
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the new program. The copy that dup2 places on stdout
    // loses the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers lead into the strings of args, so the program path has to be inserted before
    // this and args left alone until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now. If it stayed open, read would not report the end of
    // the stream after the child exits.
    out_ = fds[0];
  }
  // Wait sets pid_ to -1 once it has reaped the child, so a process number the system may have
  // reused is not killed here.
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  bool Started() const { return pid_ > 0; }
  // The next line of stdout, or nullopt at its end or after `timeout`.
  std::optional<std::string> Line(std::chrono::milliseconds timeout = kWait) {
    // One deadline covers the whole call, so a line that arrives in pieces does not extend the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // One read can bring several lines. The surplus stays in buffer_ and is served first by the
      // next call, without polling.
      if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      // The time left is tested before poll, because a negative time-out would make poll wait
      // without limit.
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Everything left on stdout up to its end.
  std::string Rest() {
    // Line leaves an unterminated last line in buffer_, so it is added after the loop.
    std::string all;
    while (auto line = Line()) all += *line + "\n";
    return all + buffer_;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  // The exit code, or -1 when it did not exit normally within `timeout`.
  int Wait(std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // WNOHANG keeps a child that hangs from blocking the test. A child killed by a signal also
    // gives -1.
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

TEST(DevServerProgram, HelpSaysWhatItIsAndListsTheOptions) {
  Program help({"--help"});
  ASSERT_TRUE(help.Started());
  // Stdout is drained before the wait, as a child with more text than the pipe holds could not
  // exit until someone reads it.
  const std::string text = help.Rest();
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_NE(text.find("not a game server"), std::string::npos) << text;
  for (const char* option :
       {"--balance-port", "--logic-port", "--host", "--notice", "--code", "--accounts"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }

  Program bad({"--balance-port", "99999"});
  ASSERT_TRUE(bad.Started());
  // 99999 is above 65535, the highest port, and has to end the program with code 2.
  EXPECT_EQ(bad.Wait(), 2);
}

TEST(DevServerProgram, PrintsItsEphemeralPortsServesThemAndStopsOnSigterm) {
  TempDir dir;
  const std::string accounts = (dir.Path() / "accounts.tsv").string();
  Program run(
      {"--balance-port", "0", "--logic-port", "0", "--code", "5678", "--accounts", accounts});
  ASSERT_TRUE(run.Started());
  const std::optional<std::string> line = run.Line();
  ASSERT_TRUE(line) << "no port line";
  int balancePort = 0, logicPort = 0, line1 = 0, line2 = 0, line3 = 0, used = 0;
  // %n stores how many characters were read and does not count as a conversion, hence 5 and not 6.
  // Comparing it with the line's size shows that nothing follows the last port.
  ASSERT_EQ(std::sscanf(line->c_str(), "devserver balance=%d logic=%d lines=%d,%d,%d%n",
                        &balancePort, &logicPort, &line1, &line2, &line3, &used),
            5)
      << *line;
  EXPECT_EQ(static_cast<size_t>(used), line->size()) << *line;
  EXPECT_GT(balancePort, 0);
  EXPECT_GT(logicPort, 0);
  EXPECT_EQ(line1, logicPort) << "the first line is the logic port";
  EXPECT_TRUE(line2 > 0 && line3 > 0 && line2 != line3 && line2 != logicPort) << *line;

  DevClient balance(balancePort);
  ASSERT_TRUE(balance.Send(proto::CSServerInfo{}));
  const auto info = balance.Expect<proto::SCServerInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->port, logicPort);
  DevClient logic(logicPort);
  ASSERT_TRUE(logic.Send(proto::CSGetVerificationNum{"13900000000"}));
  EXPECT_EQ(run.Line(), "devserver sms mobile=13900000000 code=5678");
  ASSERT_TRUE(logic.Send(Register(2)));
  const auto reg = logic.Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->result, 1);
  EXPECT_TRUE(std::filesystem::exists(accounts));

  // Wait gives -1 for a death by signal, so 0 shows that the program handled SIGTERM and exited by
  // itself.
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), 0);
}

}  // namespace
}  // namespace aero::devserver::test
