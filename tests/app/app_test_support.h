// Helpers shared by the whole-program tests: the sprite window, what it
// shows, the menu, and settings texts.
#pragma once

#include "driver.h"
#include "sheet_file.h"

#include <optional>
#include <string>

std::string ini_with(const std::string& setup_lines);

SeenWindow sprite();
bool sprite_shown();
// Where to press to grab the character: a pixel of its silhouette, in screen
// coordinates.
POINT grab_point();

// The picture a cell must show on screen at the window's place: sheet pixels
// where the cell is drawn, the wallpaper where it is key colour.
struct Match {
    int cell = -1;
    bool mirrored = false;
    int wrong = 6000;  // pixels that differ from the best candidate
    int green = 0;     // pure key-colour pixels on screen
};
Match match_normal_frame(const Picture& sheet, const RECT& rect, const std::vector<COLORREF>& screen);
// The silhouette cells whose shape equals the given window shape.
Match match_shape(const Picture& mask, const std::vector<RECT>& shape);

// Right-presses on the character and returns the menu window that opened.
std::optional<SeenWindow> open_menu_at(POINT point);
// Opens the menu on the character wherever it walks.
std::optional<SeenWindow> open_menu();
// Presses the left button on the character and holds it: the carry begins.
bool grab_character(POINT* at);
// Chooses a menu entry by its place among the four commands, by its mnemonic (0: Continue,
// 1: Option, 2: About, 3: Exit).
void choose_menu_entry(int command_place);
std::optional<SeenWindow> open_dialog(int command_place, const char* title);
