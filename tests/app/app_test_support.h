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
// Where the About dialog's film panel stands from the corner of its client
// area (client: that area on the screen): 194 x 57 of the template's
// 251 x 159 dialog units.
POINT film_panel(const RECT& client);
// Presses the left button on the character and holds it: the carry begins.
bool grab_character(POINT* at);
// Chooses a menu entry by its place among the four commands, by its mnemonic (0: Continue,
// 1: Option, 2: About, 3: Exit).
void choose_menu_entry(int command_place);
std::optional<SeenWindow> open_dialog(int command_place, const char* title);

// One read of the sprite window: its place, its shape (nullopt: a plain
// rectangle) and its pixels.
struct Frame {
    RECT rect = {};
    std::optional<std::vector<RECT>> shape;
    std::vector<COLORREF> pixels;
};
Frame read_frame();
// A frame read twice gap_ms apart with nothing changed between: in real
// time a read can fall between a tick's shape, move and paint.
std::optional<Frame> settled_frame(int gap_ms);
// Whether the frame reads the same once more gap_ms later. On a loaded
// machine the program can be held up for a whole gap between a tick's shape
// and its paint: a settled frame that shows no picture is judged only once
// it reads the same again.
bool reads_the_same_later(const Frame& frame, int gap_ms);
// Every picture (cell, mirrored) the frame can be showing: in the region
// modes the shape is the cell's silhouette and the pixels inside it are the
// cell's; in the normal mode the window is the cell over the wallpaper.
// Empty when the screen shows no picture of the sheet. A cell that looks
// the same mirrored is both.
struct Shown {
    int cell;
    bool mirrored;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> pictures_shown(const Picture& sheet, const Picture& mask, bool region_mode,
                                  const Frame& frame);
