// The resource script as read by rc_reader.cpp: which file each bitmap,
// cursor and icon comes from, and the menu and dialog templates.
#pragma once

#include "resources/resource_data.h"

#include <string>
#include <vector>

namespace platform::resources {

enum class FileResourceKind {
    Bitmap,
    Cursor,
    Icon
};

struct FileResource {
    FileResourceKind kind;
    ResourceId id;
    std::string file;  // '/' as separator
};

struct ResourceScript {
    std::vector<FileResource> files;
    std::vector<MenuTemplate> menus;
    std::vector<DialogTemplate> dialogs;
    std::string error;  // empty when the whole script was read
};

// Reads script text. include_lookup finds the text of a quoted #include
// (null when unknown), whose #define lines then count.
ResourceScript read_resource_script(const std::string& text,
                                    const std::string* (*include_lookup)(const std::string& name) = nullptr);

bool same_resource(const ResourceId& a, const ResourceId& b);

}  // namespace platform::resources
