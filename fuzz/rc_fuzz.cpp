// The resource-script reader on arbitrary text. The bytes before the first
// NUL are the script; the bytes after it are the text every quoted #include
// finds, so #define lines from a header are read as well.
#include "fuzz_check.h"
#include "resources/rc_script.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace platform::resources;

namespace {

std::string included_text;

const std::string* any_include(const std::string&) { return &included_text; }

void check_items(const std::vector<MenuItemTemplate>& items, int depth) {
    // The reader builds each level from the text, so nesting costs text.
    FUZZ_CHECK(depth < 100000);
    for (const MenuItemTemplate& item : items) {
        if (!item.popup) FUZZ_CHECK(item.items.empty());
        check_items(item.items, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t nul = bytes.find('\0');
    const std::string script_text = bytes.substr(0, nul);
    included_text = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);
    const ResourceScript script = read_resource_script(script_text, any_include);
    for (const FileResource& file : script.files) FUZZ_CHECK(file.file.find('\\') == std::string::npos);
    for (const MenuTemplate& menu : script.menus) check_items(menu.items, 0);
    return 0;
}
