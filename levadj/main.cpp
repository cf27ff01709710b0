#include "common/dialogue.h"
#include "help.h"
#include "levadj.h"

int main(int argc, char** argv) { return vorn::runProgram(argc, argv, {"levadj", vorn::levadj::kHelp}, vorn::levadj::run); }
