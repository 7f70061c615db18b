/*
 * Hands the arguments to Program::Main and returns its result as the process exit code.
 */
#include "Application/Program.h"

int main(int argc, char* argv[]) {
    return Tarnwick::Program::Main(argc, argv);
}
