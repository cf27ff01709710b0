#include "common/dialogue.h"
#include "digconv/digconv.h"
#include "digconv/help.h"

int main(int argc, char** argv) {
  return vorn::runProgram(argc, argv, {"digconv", vorn::digconv::kHelp}, vorn::digconv::run);
}
