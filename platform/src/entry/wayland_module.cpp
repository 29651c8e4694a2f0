// Loading the Wayland backend only on Wayland. The module is looked for
// only next to the program's own file, never on a search path or in the
// current folder: it is code, and the program trusts only what was
// installed with it.
#include "entry/wayland_module.h"

#include "scale/scaled_picture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace platform::entry {
namespace {

const platform::wayland::WaylandHost host = {platform::scale::scale_watch_text,
                                             platform::scale::scaled_picture, platform::scale::scale_forget};

std::string reason;

// The folder of the program's own file, with its closing '/'; empty when
// the kernel does not say.
std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof path - 1)) return {};  // none, or cut short
    std::string folder(path, static_cast<size_t>(n));
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

const platform::wayland::WaylandModule* load_wayland_module(const char** why) {
    using platform::wayland::kModuleFile;
    const std::string folder = program_folder();
    if (folder.empty()) {
        *why =
            "the program's Wayland backend cannot be found: /proc/self/exe does not say where the program "
            "is (is /proc mounted?)";
        return nullptr;
    }
    const std::string candidates[] = {folder + kModuleFile,
                                      folder + ZUMPLEY_MODULE_FROM_BIN "/" + kModuleFile};
    void* library = nullptr;
    std::string tried;
    for (const std::string& path : candidates) {
        if (access(path.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : " nor ") + path;
            continue;
        }
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            reason = "the program's Wayland backend " + path + " cannot be loaded (" +
                     (error ? error : "no reason given") + "; reinstall Zumpley)";
            *why = reason.c_str();
            return nullptr;
        }
        tried = path;
        break;
    }
    if (!library) {
        reason = "the program's Wayland backend is missing (there is no " + tried + "; reinstall Zumpley)";
        *why = reason.c_str();
        return nullptr;
    }
    auto entry =
        reinterpret_cast<platform::wayland::ModuleEntry>(dlsym(library, platform::wayland::kModuleEntry));
    const platform::wayland::WaylandModule* module = entry ? entry(&host) : nullptr;
    if (!module || std::strcmp(module->version, ZUMPLEY_VERSION) != 0 ||
        module->backend_size != sizeof(platform::backend::Backend)) {
        reason = "the program's Wayland backend " + tried +
                 " belongs to another version of Zumpley (reinstall Zumpley)";
        *why = reason.c_str();
        dlclose(library);
        return nullptr;
    }
    // Kept loaded to the end: the backend's calls live in it.
    return module;
}

}  // namespace platform::entry
