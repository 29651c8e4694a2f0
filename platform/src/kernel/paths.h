// Path conventions of the kernel piece (see win32/kernel.h): Win32-style
// paths in, Linux paths out.
#pragma once

#include <string>

namespace platform::kernel {

// name as a Linux path: one starting with '/' as it is, any other with
// every '\' turned into '/'. For profile files a bare name (no separator)
// is placed in the user's configuration directory.
std::string native_path(const char* name, bool profile_file);
// The user's configuration directory: $XDG_CONFIG_HOME when absolute, else
// $HOME/.config, the passwd entry's home standing in for a HOME that is
// empty or relative; empty when none can be found.
std::string config_directory();
// Creates directory and its parents (mode 0700); false when it cannot.
bool make_directories(const std::string& directory);

}  // namespace platform::kernel
