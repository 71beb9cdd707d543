// The script runner as a program: a passing script exits 0, a failing one
// exits 1 and names its line, bad arguments exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// A status of -1 means that the program did not start or did not exit normally; it matches none of
// the exit codes tested here.
struct ProgramRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

ProgramRun RunProgram(const std::string& arguments) {
  // Only the program's path is quoted here. The arguments go to the shell as they are, so that it
  // splits them, and a path among them must bring its own quotes, as Script() does.
  const std::string command = std::string("'") + AEROLARK_UI_SCRIPT + "' " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n = 0;
  // The output is read to its end before pclose, because closing the pipe earlier would cut off a
  // program that is still writing.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string Script(const char* name) {
  return std::string("'") + AEROLARK_DEMO_ASSETS + "/scripts/" + name + "'";
}

TEST(ScriptProgramTest, PassingScriptExitsZero) {
  const ProgramRun run = RunProgram("--headless --unpaced --script " + Script("login.script"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The dump went to stdout, the password masked.
  EXPECT_NE(run.output.find("Canvas/Panel/DemoPanel(Clone)/Status active=true text=\"paid 6\""),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("s3cret"), std::string::npos);
}

TEST(ScriptProgramTest, FailingScriptExitsOneAndNamesTheLine) {
  const ProgramRun run =
      RunProgram("--headless --unpaced --dt 0.25 --script " + Script("login_fail.script"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("line 5: expect-text DemoPanel/Status \"欢迎, bob\": expected \"欢迎, "
                            "bob\", saw \"欢迎, alice\""),
            std::string::npos)
      << run.output;
}

TEST(ScriptProgramTest, BadArgumentsExitTwo) {
  // The program returns 2 both when its options do not parse and when --headless or the script is
  // absent, and prints an error or the usage text in either case.
  for (const char* args : {"--headless", "--headless --script", "--script x.script",
                           "--headless --dt 0 --script x", "--headless --fly"}) {
    const ProgramRun run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
    EXPECT_FALSE(run.output.empty()) << args;
  }
  // These options are valid, so the run gets as far as the script itself. An unreadable file then
  // counts as a failed script, with exit code 1 rather than 2.
  const ProgramRun missing = RunProgram("--headless --unpaced --script /nonexistent.script");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("expected a readable file"), std::string::npos);
}

}  // namespace
