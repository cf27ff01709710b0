#include "common/dialogue.h"
#include "jobset/help.h"
#include "jobset/jobset.h"

int main(int argc, char** argv) {
  return vorn::runProgram(argc, argv, {"jobset", vorn::jobset::kHelp}, vorn::jobset::run);
}
