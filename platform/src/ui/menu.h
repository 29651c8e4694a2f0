// Menus as the resource script describes them: the records behind HMENU,
// made by LoadMenuA, and what TrackPopupMenu shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct HMENU__ {
    struct Item {
        std::string text;  // with its "&" marker
        UINT id = 0;
        UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
        HMENU submenu = nullptr;
    };
    std::vector<Item> items;
    HMENU parent = nullptr;  // a submenu is destroyed with the menu holding it
};

namespace platform::ui {

// True for a handle made here and not yet destroyed.
bool menu_valid(HMENU menu);
// Whether the entry can be chosen (not a separator, not greyed or disabled).
bool menu_item_enabled(const HMENU__::Item& item);

}  // namespace platform::ui
