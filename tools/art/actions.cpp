// The frames and movement come from the engine's built-in table, the one
// the program plays; what each action shows is the art tool's own.
#include "actions.h"

#include "engine/engine.h"

#include <cstdlib>

namespace art {

namespace {

// clang-format off
const char* const action_shows[] = {
    "stands about, shifting from foot to foot",                          // 1
    "glances right and shades its eyes",                                 // 2
    "peers into the distance on tiptoe",                                 // 3
    "scratches its head, then looks again",                              // 4
    "swivels round to look the other way",                               // 5
    "shrugs and gives up looking",                                       // 6
    "waves hello",                                                       // 7
    "puts its skateboard down and hops on",                              // 8
    "ollies, turning in the air",                                        // 9
    "rides left",                                                        // 10
    "crouches, spins in the air and lands facing right",                 // 11
    "rides right",                                                       // 12
    "steps off and picks the board up",                                  // 13
    "brakes hard and turns round",                                       // 14
    "cruises right",                                                     // 15
    "pumps and winds up",                                                // 16
    "cruises, pumps and winds up",                                       // 17
    "shoots ahead in a speed tuck",                                      // 18
    "coasts, balancing",                                                 // 19
    "comes to a stop, balancing",                                        // 20
    "starts rolling back, looking behind",                               // 21
    "rides hard back the other way",                                     // 22
    "slows, steps off and picks the board up",                           // 23
    "kick-pushes along",                                                 // 24
    "cruises fast",                                                      // 25
    "stops",                                                             // 26
    "hops off and catches the board",                                    // 27
    "glides with its arms spread",                                       // 28
    "cruises",                                                           // 29
    "pumps and winds up",                                                // 30
    "shoots ahead in a speed tuck",                                      // 31
    "coasts, balancing",                                                 // 32
    "jumps for joy, clicking its heels",                                 // 33
    "lands and says ta-da",                                              // 34
    "dances on the spot",                                                // 35
    "ends the dance with a ta-da",                                       // 36
    "dances along",                                                      // 37
    "walks towards you",                                                 // 38
    "walks away from you",                                               // 39
};
// clang-format on

// clang-format off
const char* const animation_shows[] = {
    "shifts from foot to foot",                                          // 1
    "looks out, peers and wonders",                                      // 2
    "looks out one way, then the other",                                 // 3
    "waves",                                                             // 4
    "waves with one hand, then the other",                               // 5
    "skateboard tricks",                                                 // 6
    "rides back and forth",                                              // 7
    "pumps, speeds, pushes and glides",                                  // 8
    "jumps for joy",                                                     // 9
    "dances",                                                            // 10
};
// clang-format on

int number(const char* const* column, int row) {
    // An absent column, a null cell and an empty cell all read as 0. The tests run left to right,
    // each guarding the read after it. The row itself is not checked here: callers keep it below
    // the table's count.
    return column && column[row] && *column[row] ? std::atoi(column[row]) : 0;
}

}  // namespace

// The lambda runs on the first call and its result stays in a function-local static, so later
// calls return the same vector and references to it hold until the program ends.
const std::vector<ActionFrames>& action_frames() {
    static const std::vector<ActionFrames> frames = [] {
        const DefinitionTable& table = builtin_definition_table();
        std::vector<ActionFrames> out;
        // The engine's count sets the length of the list, not the number of descriptions. The two
        // are matched by position alone, so an action inserted in the table needs its line
        // inserted at the same place in action_shows.
        for (int a = 0; a < table.action_count; ++a) {
            // The index is tested before the read: with 39 lines, a = 38 takes the last one, and a
            // = 39 would get an empty string instead of reading past the array.
            const char* shows = std::size_t(a) < std::size(action_shows) ? action_shows[a] : "";
            // The image list is kept as a pointer, not copied, so the entry relies on the table's
            // string staying in place for as long as the list is used.
            out.push_back({table.images[a], number(table.dx, a), number(table.dy, a), shows});
        }
        return out;
    }();
    return frames;
}

// Built once on first use, like action_frames, but from the table's dialog animations.
const std::vector<ActionFrames>& about_animations() {
    static const std::vector<ActionFrames> frames = [] {
        const DefinitionTable& table = builtin_definition_table();
        std::vector<ActionFrames> out;
        for (int n = 0; n < table.dialog_animation_count; ++n) {
            const char* shows = std::size_t(n) < std::size(animation_shows) ? animation_shows[n] : "";
            // Movement is fixed at 0, 0: unlike an action, an animation takes no dx or dy from the
            // table.
            out.push_back({table.dialog_animations[n], 0, 0, shows});
        }
        return out;
    }();
    return frames;
}

// Each pass of the loop reads one item and appends one number. With "12,r5" the first pass gathers
// 1, then 1 * 10 + 2 = 12, and steps over the comma; the second steps past the r, gathers 5 and
// appends -5. Empty text gives an empty list.
std::vector<int> parse_images(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool mirrored = text[i] == 'r';
        if (mirrored) ++i;
        int n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
        // The sign carries the mirroring, which works for image numbers from 1 up: "r0" comes out
        // as plain 0. An item without digits also gives 0, as the middle one of "1,,2" does.
        out.push_back(mirrored ? -n : n);
        // The comma belongs to the item before it, so one at the end adds nothing: "1," gives just
        // {1}.
        if (i < text.size() && text[i] == ',') ++i;
    }
    return out;
}

}  // namespace art
