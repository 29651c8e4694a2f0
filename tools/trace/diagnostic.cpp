// The engine's diagnostic seam for the trace tool: every message goes to the
// tool's error stream instead of a message box.
#include "engine/engine.h"
#include "trace.h"

void show_diagnostic(const char* text) { trace_diagnostic(text); }
