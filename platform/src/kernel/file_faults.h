// A seam in the kernel piece's file calls for tests: a function that may fail
// any read of a profile file, write of a new file's bytes, or replacement of
// a file by rename, as a full disk or a failing device would.
#pragma once

#include <string>

namespace platform::kernel {

enum class FileStep {
    Read,     // the bytes of a profile file, for a lookup (CopyFileA's source too)
    Write,    // the bytes of a new file, into its temporary
    Replace,  // the rename that puts a file in another's place
};

// Called before each step with the file it concerns (the target of a write
// or a replacement); a non-zero result is that step's errno. Null: no faults.
using FileFault = int (*)(FileStep step, const std::string& path);
void set_file_fault(FileFault fault);

// 0, or the errno the installed fault gives this step.
int file_fault(FileStep step, const std::string& path);

}  // namespace platform::kernel
