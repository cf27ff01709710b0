#include "common/dialogue.h"
#include "levadj.h"

int main() { return vorn::runProgram("levadj", levadj::run); }
