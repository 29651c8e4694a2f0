// Menus loaded from the resource script's templates.
#include "ui/menu.h"

#include <memory>
#include <unordered_set>

#include "resources/resource_data.h"

namespace platform::ui {

namespace {

// Handles that build has made and destroy has not yet deleted. menu_valid looks up only the
// pointer value here, so a handle can be tested without reading the record behind it.
std::unordered_set<HMENU> live_menus;

// Builds submenus by recursion, handing each one its holder as parent; the top call from LoadMenuA
// passes null. Each level registers its handle before its items are filled in.
HMENU build(const std::vector<platform::resources::MenuItemTemplate>& items, HMENU parent) {
    HMENU menu = new HMENU__;
    menu->parent = parent;
    live_menus.insert(menu);
    for (const platform::resources::MenuItemTemplate& t : items) {
        HMENU__::Item item;
        item.text = t.text;
        item.id = t.id;
        item.flags = t.flags;
        if (t.separator) item.flags |= MF_SEPARATOR;
        if (t.popup) {
            item.flags |= MF_POPUP;
            item.submenu = build(t.items, menu);
        }
        menu->items.push_back(std::move(item));
    }
    return menu;
}

void destroy(HMENU menu) {
    // Submenus go first, while the item list that names them still exists.
    for (auto& item : menu->items)
        if (item.submenu && live_menus.count(item.submenu)) destroy(item.submenu);
    live_menus.erase(menu);
    delete menu;
}

}  // namespace

bool menu_valid(HMENU menu) { return menu && live_menus.count(menu) != 0; }

// An entry holding a submenu gives false whatever its flags, so only leaf entries can yield a
// command.
bool menu_item_enabled(const HMENU__::Item& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && !item.submenu;
}

}  // namespace platform::ui

using namespace platform::ui;

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR menu_name) {
    const platform::resources::MenuTemplate* t = platform::resources::find_menu_template(menu_name);
    if (!t) return nullptr;
    return build(t->items, nullptr);
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    if (!menu_valid(menu) || position < 0 || position >= int(menu->items.size())) return nullptr;
    return menu->items[size_t(position)].submenu;
}

int WINAPI GetMenuItemCount(HMENU menu) { return menu_valid(menu) ? int(menu->items.size()) : -1; }

// A bad handle, a bad position and a submenu entry all give UINT(-1); a separator gives 0 whatever
// id its template had.
UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    if (!menu_valid(menu) || position < 0 || position >= int(menu->items.size())) return UINT(-1);
    const auto& item = menu->items[size_t(position)];
    if (item.submenu) return UINT(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    if (!menu_valid(menu)) return FALSE;
    // Detach from a holding menu so that it does not destroy it twice.
    if (menu->parent && menu_valid(menu->parent))
        for (auto& item : menu->parent->items)
            if (item.submenu == menu) item.submenu = nullptr;
    destroy(menu);
    return TRUE;
}
