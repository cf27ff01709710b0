#include "common/dialogue.h"
#include "trired.h"
#include "trired/help.h"

int main(int argc, char** argv) { return vorn::runProgram(argc, argv, {"trired", vorn::trired::kHelp}, vorn::trired::run); }
