// A console whose output fails: standard output on a full device, or a
// pipe whose reader has gone. Every program reports it in one line on
// standard error and ends with status 2 at once, and leaves the job's
// TEMP.JOB as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/job_folder.h"

extern char** environ;

namespace vorn::testing {
namespace {

enum class Output { FullDevice, ClosedPipe };

struct OutputCase {
  const char* id;
  const char* program;
  Output output;
  const char* reason;  // the system's words for the failure
};

const OutputCase kOutputCases[] = {
    {"O1 trired full device", "trired", Output::FullDevice, "No space left on device"},
    {"O2 trired closed pipe", "trired", Output::ClosedPipe, "Broken pipe"},
    {"O3 triconv full device", "triconv", Output::FullDevice, "No space left on device"},
    {"O4 triconv closed pipe", "triconv", Output::ClosedPipe, "Broken pipe"},
    {"O5 digconv full device", "digconv", Output::FullDevice, "No space left on device"},
    {"O6 digconv closed pipe", "digconv", Output::ClosedPipe, "Broken pipe"},
    {"O7 jobset full device", "jobset", Output::FullDevice, "No space left on device"},
    {"O8 jobset closed pipe", "jobset", Output::ClosedPipe, "Broken pipe"},
};

struct Outcome {
  int status = -1;
  std::string errors;
};

// Runs the program in `folder` with `answers` on standard input, its
// standard output as the case says and its standard error into a file.
Outcome runWithFailingOutput(const std::string& folder, const std::string& program, Output output) {
  Outcome outcome;
  const std::string errorsPath = folder + "/../" + program + ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int pipeEnds[2] = {-1, -1};
  if (output == Output::FullDevice) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
  } else {
    EXPECT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);  // nobody will ever read
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  }
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string path = programPath(program);
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return outcome;
  int raw = 0;
  waitpid(pid, &raw, 0);
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  FILE* errors = std::fopen(errorsPath.c_str(), "rb");
  if (errors != nullptr) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, errors)) > 0) outcome.errors.append(buffer, n);
    std::fclose(errors);
    std::remove(errorsPath.c_str());
  }
  return outcome;
}

TEST(ConsoleOutputFails, OneLineOnStandardErrorAndStatusTwo) {
  for (const OutputCase& c : kOutputCases) {
    JobFolder folder;
    folder.write("TEMP.JOB", "SURVEY\r\n");
    Outcome outcome = runWithFailingOutput(folder.path(), c.program, c.output);
    EXPECT_EQ(outcome.status, 2) << c.id << ": " << outcome.errors;
    EXPECT_EQ(outcome.errors,
              std::string(c.program) + ": write failed on standard output: " + c.reason + "\n")
        << c.id;
    EXPECT_EQ(folder.read("TEMP.JOB"), "SURVEY\r\n") << c.id;
  }
}

}  // namespace
}  // namespace vorn::testing
