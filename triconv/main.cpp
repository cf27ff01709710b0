#include "common/dialogue.h"
#include "triconv.h"
#include "triconv/help.h"

int main(int argc, char** argv) {
  return vorn::runProgram(argc, argv, {"triconv", vorn::triconv::kHelp}, vorn::triconv::run);
}
