// What a surveyor meets on the first day with the suite, across the
// programs: the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/job_folder.h"

#ifndef VORN_VERSION
#error "VORN_VERSION must name the suite's version"
#endif

namespace vorn::testing {
namespace {

const char* const kPrograms[] = {"trired", "triconv", "digconv", "jobset"};
// ---- The command line ----

TEST(CommandLine, HelpVersionAndUsageTouchNothing) {
  struct Case {
    const char* id;
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {"help", {"--help"}, 0},
      {"version", {"--version"}, 0},
      {"a job name", {"SURVEY"}, 2},
      {"short option", {"-h"}, 2},
      {"help and more", {"--help", "x"}, 2},
      {"two options", {"--version", "--help"}, 2},
      {"empty argument", {""}, 2},
  };
  for (const char* program : kPrograms) {
    for (const Case& c : cases) {
      const std::string id = std::string(program) + ", " + c.id;
      JobFolder folder;
      ChildOptions options(folder.path(), "SURVEY\n\n\n");
      options.arguments = c.arguments;
      RunResult r = runChild(programPath(program), options);
      EXPECT_EQ(r.status, c.status) << id;
      EXPECT_EQ(folder.files(), std::vector<std::string>{}) << id;
      if (c.status == 2) {
        EXPECT_EQ(r.console, "") << id;
        EXPECT_EQ(r.errors, "usage: " + std::string(program) +
                                " [--help | --version] (the program asks its questions on the console)\n")
            << id;
      } else if (c.arguments[0] == "--version") {
        EXPECT_EQ(r.console, std::string(program) + " " + VORN_VERSION + "\n") << id;
        EXPECT_EQ(r.errors, "") << id;
      } else {
        EXPECT_EQ(r.console.rfind(std::string(program) + " - ", 0), 0u) << id << r.console;
        EXPECT_NE(r.console.find("\nReads:  TEMP.JOB"), std::string::npos) << id;
        EXPECT_NE(r.console.find("\nWrites: "), std::string::npos) << id;
        // The page of the source tree for a program run from its build.
        EXPECT_NE(r.console.find("\nThe manual page: man " + std::string(program) + " (/"), std::string::npos) << id;
        EXPECT_NE(r.console.find("/man/" + std::string(program) + ".1)\n"), std::string::npos) << id;
        EXPECT_EQ(r.errors, "") << id;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::testing
