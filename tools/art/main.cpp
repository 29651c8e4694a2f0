// zumpley-art: draws every picture of the resources, and the review renders.
//   zumpley-art <resources folder>                 writes the resource files, POSES.md and
//                                                  the desktop icons (icons/zumpley-N.png)
//   zumpley-art <resources folder> --docs <folder> also writes the review renders
#include "outputs.h"
#include "review.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool write_file(const std::string& path, const art::Bytes& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zumpley-art: cannot write %s: check that the folder exists and is writable\n",
                     path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--docs") == 0)) {
        std::fprintf(stderr, "usage: zumpley-art <resources folder> [--docs <review folder>]\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const art::OutputFile& f : art::resource_files())
        if (!write_file(dir + "/" + f.name, f.bytes)) return 1;
    for (const art::OutputFile& f : art::desktop_icon_files())
        if (!write_file(dir + "/" + f.name, f.bytes)) return 1;
    const art::OutputFile notes = art::pose_notes();
    if (!write_file(dir + "/" + notes.name, notes.bytes)) return 1;
    if (argc == 4)
        for (const art::OutputFile& f : art::review_files())
            if (!write_file(std::string(argv[3]) + "/" + f.name, f.bytes)) return 1;
    return 0;
}
