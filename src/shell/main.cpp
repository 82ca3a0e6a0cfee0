/*
 * Hands the process arguments to mossfern::run; main then returns 0.
 */
#include "run.hpp"

int main(int argc, char** argv) { mossfern::run(argc, argv); }
