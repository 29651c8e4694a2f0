/*
 * Runs the trace tool on the process's standard output and error streams.
 */
#include <iostream>

#include "trace.h"

int main(int argc, char** argv) { return run_trace(argc, argv, std::cout, std::cerr); }
