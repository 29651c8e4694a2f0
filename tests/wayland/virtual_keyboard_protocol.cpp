// The request tables of zwp_virtual_keyboard_v1 and the calls that marshal them.
#include "virtual_keyboard_protocol.h"

namespace wltest {
namespace {

// Argument types per request, in the order of their signatures.
const wl_interface* create_types[] = {&wl_seat_interface, &virtual_keyboard_interface};
// Integers and file descriptors need no interface, so these entries are null. Four cover the
// longest signature that uses them, "uuuu"; shorter ones read the first few.
const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr};

const wl_message manager_requests[] = {
    {"create_virtual_keyboard", "on", create_types},
};
const wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "", no_types},
};

// A request is sent as its index in its own interface's table, so these values must follow the
// order of the arrays above. kCreate and kKeymap are both 0 because they index different tables.
enum : uint32_t {
    kCreate = 0,
    kKeymap = 0,
    kKey = 1,
    kModifiers = 2,
    kDestroy = 3
};

}  // namespace

const wl_interface virtual_keyboard_manager_interface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, manager_requests, 0, nullptr};
const wl_interface virtual_keyboard_interface = {"zwp_virtual_keyboard_v1", 1, 4,
                                                 keyboard_requests,         0, nullptr};

zwp_virtual_keyboard_v1* create_virtual_keyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat) {
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    // The null holds the new_id place of "on"; libwayland makes the new proxy and fills in its id.
    return reinterpret_cast<zwp_virtual_keyboard_v1*>(wl_proxy_marshal_flags(
        proxy, kCreate, &virtual_keyboard_interface, wl_proxy_get_version(proxy), 0, seat, nullptr));
}

// libwayland duplicates the descriptor while marshalling, so the caller still owns fd and has to
// close it.
void virtual_keyboard_keymap(zwp_virtual_keyboard_v1* keyboard, uint32_t format, int32_t fd, uint32_t size) {
    auto* proxy = reinterpret_cast<wl_proxy*>(keyboard);
    wl_proxy_marshal_flags(proxy, kKeymap, nullptr, wl_proxy_get_version(proxy), 0, format, fd, size);
}

// The request may wait in the client's buffer until the display is flushed.
void virtual_keyboard_key(zwp_virtual_keyboard_v1* keyboard, uint32_t time, uint32_t key, uint32_t state) {
    auto* proxy = reinterpret_cast<wl_proxy*>(keyboard);
    wl_proxy_marshal_flags(proxy, kKey, nullptr, wl_proxy_get_version(proxy), 0, time, key, state);
}

void virtual_keyboard_modifiers(zwp_virtual_keyboard_v1* keyboard, uint32_t depressed, uint32_t latched,
                                uint32_t locked, uint32_t group) {
    auto* proxy = reinterpret_cast<wl_proxy*>(keyboard);
    wl_proxy_marshal_flags(proxy, kModifiers, nullptr, wl_proxy_get_version(proxy), 0, depressed, latched,
                           locked, group);
}

void virtual_keyboard_destroy(zwp_virtual_keyboard_v1* keyboard) {
    auto* proxy = reinterpret_cast<wl_proxy*>(keyboard);
    // The flag frees the proxy along with sending the request, so keyboard must not be used
    // afterwards.
    wl_proxy_marshal_flags(proxy, kDestroy, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

void virtual_keyboard_manager_destroy(zwp_virtual_keyboard_manager_v1* manager) {
    // The manager's table has no destroy request, so nothing is sent; just the client's proxy is
    // freed.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
}

}  // namespace wltest
