// zumpley-trace: runs the behaviour engine on a Stage without any window and
// prints its state after creation and after every tick, one CSV line each.
#pragma once

#include <ostream>

// Runs the tool with its command-line arguments (argv[0] is the program
// name); the trace goes to `out`, every message to `err`. Returns the exit
// code: 0 on success, 1 when the engine cannot be created, 2 on a usage or
// input error.
int run_trace(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Where show_diagnostic sends its texts while run_trace runs.
void trace_diagnostic(const char* text);
