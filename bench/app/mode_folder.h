// The program reads zumpley.ini beside its executable, so a whole-program
// benchmark of one display mode runs from a copy of itself in a folder of that
// mode's own (mode-N beside the original), with the settings file written
// there: runs of different modes side by side never read each other's file.
#pragma once

// When this process does not already run from mode's folder: makes the
// folder, copies the executable and the settings into it, and executes the
// copy with the same arguments (never returns, or exits with a message when
// it cannot). When it does, returns.
void run_from_mode_folder(int mode, char** argv);
// The mode whose folder this process runs from, or -1.
int mode_of_folder();
