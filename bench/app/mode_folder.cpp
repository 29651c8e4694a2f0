/*
 * Moves a process into a folder of its own by copying and re-executing itself.
 * run_from_mode_folder copies the running executable to mode-N, writes the settings there and
 * replaces the process with the copy. The copy makes the same call again, but now mode_of_folder
 * matches and the call returns, which ends the chain.
 */
#include "mode_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

int mode_of_folder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return -1;
    const std::string folder = exe.parent_path().filename().string();
    // Exactly one digit fits: mode-2 gives 2, while mode-12 has seven characters and gives -1.
    if (folder.size() != 6 || folder.compare(0, 5, "mode-") != 0 || folder[5] < '0' || folder[5] > '9')
        return -1;
    return folder[5] - '0';
}

void run_from_mode_folder(int mode, char** argv) {
    if (mode_of_folder() == mode) return;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = exe.parent_path() / ("mode-" + std::to_string(mode));
    const fs::path copy = folder / exe.filename();
    // Copied under another name and renamed: a copy another run executes
    // right now is replaced, not written over.
    const fs::path partial = folder / (exe.filename().string() + ".new." + std::to_string(getpid()));
    // The first step that fails leaves its code in error and skips the later ones, so the message
    // names the original cause.
    if (!error) fs::create_directories(folder, error);
    if (!error) fs::copy_file(exe, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, copy, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s for mode %d: %s\n", copy.c_str(), mode, error.message().c_str());
        std::exit(1);
    }
    {
        // The enclosing block closes the stream before execv, which would discard text still in
        // its buffer.
        std::ofstream file(folder / "zumpley.ini", std::ios::binary | std::ios::trunc);
        file << "[Setup]\r\nMode=" << mode << "\r\n";
        if (!file) {
            std::fprintf(stderr, "cannot write the settings of mode %d in %s\n", mode, folder.c_str());
            std::exit(1);
        }
    }
    execv(copy.c_str(), argv);
    std::fprintf(stderr, "cannot run %s\n", copy.c_str());
    std::exit(1);
}
