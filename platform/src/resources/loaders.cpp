// The embedded resources: finding files, reading the script once, and
// LoadBitmapA, LoadCursorA, LoadIconA and the template look-ups.
#include "gdi/objects.h"
#include "gdi/nibbles.h"
#include "resources/dib_decode.h"
#include "resources/rc_script.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

using namespace platform::resources;

extern const EmbeddedFile zumpley_embedded_files[];
extern const size_t zumpley_embedded_file_count;

namespace {

struct Catalog {
    const EmbeddedFile* files = zumpley_embedded_files;
    size_t count = zumpley_embedded_file_count;
    bool read = false;
    ResourceScript script;
    std::map<std::string, std::string> texts;      // included headers, by name
    std::vector<std::unique_ptr<HICON__>> loaded;  // shared cursors and icons
    std::map<std::string, HICON__*> by_key;
};

Catalog& catalog() {
    static Catalog c;
    return c;
}

std::string normal_name(const char* name) {
    std::string s = name ? name : "";
    for (char& ch : s)
        if (ch == '\\') ch = '/';
    return s;
}

const std::string* include_text(const std::string& name) {
    Catalog& c = catalog();
    auto found = c.texts.find(name);
    if (found != c.texts.end()) return &found->second;
    const EmbeddedFile* f = find_embedded_file(name.c_str());
    if (f == nullptr) return nullptr;
    return &(c.texts[name] = std::string(reinterpret_cast<const char*>(f->data), f->size));
}

// The program's own files are read once each, at start-up for the most
// part, and their pages would then stay in its resident set though nothing
// reads them again. They are never written, so the whole pages they span may
// be handed back after each read: the kernel keeps them in its page cache,
// and a later read maps them again from the program's file. Test files
// (resources_use_files) are left alone.
void release_embedded_pages() {
    Catalog& c = catalog();
    if (c.files != zumpley_embedded_files || c.count == 0) return;
    // The whole pages between the first file's start and the last file's end.
    static const std::array<uintptr_t, 2> span = [] {
        const long page = sysconf(_SC_PAGESIZE);
        if (page <= 0) return std::array<uintptr_t, 2>{0, 0};
        uintptr_t first = UINTPTR_MAX, last = 0;
        for (size_t i = 0; i < zumpley_embedded_file_count; ++i) {
            const auto at = reinterpret_cast<uintptr_t>(zumpley_embedded_files[i].data);
            first = std::min(first, at);
            last = std::max(last, at + zumpley_embedded_files[i].size);
        }
        const uintptr_t low = uintptr_t(page) - 1;
        return std::array<uintptr_t, 2>{(first + low) & ~low, last & ~low};
    }();
    if (span[1] > span[0]) madvise(reinterpret_cast<void*>(span[0]), span[1] - span[0], MADV_DONTNEED);
}

const ResourceScript& script() {
    Catalog& c = catalog();
    if (!c.read) {
        c.read = true;
        const EmbeddedFile* rc = find_embedded_file("zumpley.rc");
        if (rc)
            c.script = read_resource_script(std::string(reinterpret_cast<const char*>(rc->data), rc->size),
                                            include_text);
        release_embedded_pages();
    }
    return c.script;
}

const FileResource* find_file_resource(FileResourceKind kind, LPCSTR name) {
    ResourceId id = resource_id_from(name);
    for (const FileResource& f : script().files)
        if (f.kind == kind && same_resource(f.id, id)) return &f;
    return nullptr;
}

bool decode_to_indices = true;

// The nearer of black (0) and white (1).
uint8_t nearer_white(uint32_t p) {
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384 ? 1 : 0;
}

// Takes the decoded pixels: a bitmap keeps them as they are, without a
// zeroed block of its own to copy them into; a picture of indices stays
// indices (a 1-bit one its bit rows) until something draws with it.
HBITMAP bitmap_from(DibImage& img) {
    bool mono = img.bits_per_pixel == 1;
    HBITMAP__* b = platform::gdi::new_bitmap(0, 0, mono);
    if (b == nullptr) return nullptr;
    b->width = img.width;
    b->height = img.height;
    if (mono && !img.bits.empty()) {
        // Each of the two entries to the nearer of black and white, whatever
        // the table's order: the rows as they are, inverted, or all one.
        const uint8_t zero = nearer_white(img.palette[0]), one = nearer_white(img.palette[1]);
        if (zero != 0 || one != 1) {
            const size_t row_bytes = (size_t(img.width) + 7) / 8;
            const uint8_t tail = img.width % 8 ? uint8_t(0xFF00 >> (img.width % 8)) : 0xFF;
            for (size_t at = 0; at < img.bits.size(); at += row_bytes) {
                uint8_t* row = img.bits.data() + at;
                for (size_t i = 0; i < row_bytes; ++i)
                    row[i] = zero == one ? uint8_t(zero ? 0xFF : 0) : uint8_t(~row[i]);
                row[row_bytes - 1] &= tail;
            }
        }
        b->bit_rows = std::move(img.bits);
    } else if (mono) {
        b->bits.resize(img.pixels.size());
        uint32_t last = img.pixels.empty() ? 0 : ~img.pixels[0];
        uint8_t bit = 0;
        for (size_t i = 0; i < img.pixels.size(); ++i) {
            const uint32_t p = img.pixels[i];
            if (p != last) {  // a 1-bit picture has two colours: each is weighed once
                last = p;
                bit = nearer_white(p);
            }
            b->bits[i] = bit;
        }
    } else if (!img.index.empty()) {
        b->index = std::move(img.index);
        b->palette = std::move(img.palette);
        platform::gdi::pack_nibbles(b);
    } else {
        b->colour = std::move(img.pixels);
        // A picture of a palette file keeps its indices until drawn into.
        if (img.bits_per_pixel <= 8) platform::gdi::pack_bitmap(b);
    }
    return b;
}

DibForm bitmap_form() { return decode_to_indices ? DibForm::Indices : DibForm::Colours; }

HICON shared_icon(FileResourceKind kind, LPCSTR name) {
    const FileResource* f = find_file_resource(kind, name);
    if (f == nullptr) return nullptr;
    Catalog& c = catalog();
    std::string key = std::to_string(int(kind)) + ":" + f->file;
    auto found = c.by_key.find(key);
    if (found != c.by_key.end()) return found->second;
    const EmbeddedFile* file = find_embedded_file(f->file.c_str());
    if (file == nullptr) return nullptr;
    HICON icon = decode_icon_file(file->data, file->size, kind == FileResourceKind::Cursor);
    release_embedded_pages();
    if (icon == nullptr) return nullptr;
    c.loaded.emplace_back(icon);
    c.by_key[key] = icon;
    return icon;
}

HICON system_icon(int id, bool cursor) {
    Catalog& c = catalog();
    std::string key = std::string(cursor ? "cursor:" : "icon:") + std::to_string(id);
    auto found = c.by_key.find(key);
    if (found != c.by_key.end()) return found->second;
    auto* icon = new HICON__;
    icon->system_id = id;
    icon->cursor = cursor;
    c.loaded.emplace_back(icon);
    c.by_key[key] = icon;
    return icon;
}

}  // namespace

ResourceId platform::resources::resource_id_from(LPCSTR name) {
    ResourceId id;
    if (IS_INTRESOURCE(name)) {
        id.number = int(reinterpret_cast<uintptr_t>(name));
    } else if (name[0] == '#') {
        id.number = std::atoi(name + 1) & 0xFFFF;  // "#103" names resource 103
    } else {
        id.text = name;
    }
    return id;
}

void platform::resources::resources_use_files(const EmbeddedFile* files, size_t count) {
    Catalog& c = catalog();
    c.files = files ? files : zumpley_embedded_files;
    c.count = files ? count : zumpley_embedded_file_count;
    c.read = false;
    c.script = ResourceScript{};
    c.texts.clear();
    c.by_key.clear();  // handles given out stay valid in c.loaded
}

const EmbeddedFile* platform::resources::find_embedded_file(const char* name) {
    Catalog& c = catalog();
    std::string wanted = normal_name(name);
    for (size_t i = 0; i < c.count; ++i)
        if (c.files[i].name && strcasecmp(c.files[i].name, wanted.c_str()) == 0) return &c.files[i];
    return nullptr;
}

const MenuTemplate* platform::resources::find_menu_template(LPCSTR name) {
    ResourceId id = resource_id_from(name);
    for (const MenuTemplate& m : script().menus)
        if (same_resource(m.id, id)) return &m;
    return nullptr;
}

const DialogTemplate* platform::resources::find_dialog_template(LPCSTR name) {
    ResourceId id = resource_id_from(name);
    for (const DialogTemplate& d : script().dialogs)
        if (same_resource(d.id, id)) return &d;
    return nullptr;
}

const std::string& platform::resources::resource_script_error() { return script().error; }

HBITMAP platform::resources::decode_packed_dib(const unsigned char* data, size_t size) {
    DibImage img;
    if (data == nullptr || !decode_dib(data, size, 0, false, &img, bitmap_form())) return nullptr;
    return bitmap_from(img);
}

void platform::resources::resources_decode_indices(bool on) { decode_to_indices = on; }

HBITMAP platform::resources::decode_bmp_file(const unsigned char* data, size_t size) {
    uint32_t magic, offset;
    if (data == nullptr || !read_u16(data, size, 0, &magic) || magic != 0x4D42 ||
        !read_u32(data, size, 10, &offset))
        return nullptr;
    constexpr size_t file_header = 14;
    if (offset != 0 && (offset < file_header || offset > size)) return nullptr;
    DibImage img;
    if (!decode_dib(data + file_header, size - file_header, offset ? offset - file_header : 0, false, &img,
                    bitmap_form()))
        return nullptr;
    return bitmap_from(img);
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE, LPCSTR name) {
    if (name == nullptr) return nullptr;
    const FileResource* f = find_file_resource(FileResourceKind::Bitmap, name);
    const EmbeddedFile* file = f ? find_embedded_file(f->file.c_str()) : nullptr;
    if (file == nullptr) return nullptr;
    HBITMAP bitmap = decode_bmp_file(file->data, file->size);
    release_embedded_pages();
    return bitmap;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return nullptr;
    if (instance == nullptr)
        return IS_INTRESOURCE(name) ? system_icon(int(reinterpret_cast<uintptr_t>(name)), true) : nullptr;
    return shared_icon(FileResourceKind::Cursor, name);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return nullptr;
    if (instance == nullptr)
        return IS_INTRESOURCE(name) ? system_icon(int(reinterpret_cast<uintptr_t>(name)), false) : nullptr;
    return shared_icon(FileResourceKind::Icon, name);
}
