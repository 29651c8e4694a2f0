// The engine on arbitrary behaviour tables. The input is text, one line per
// row: twelve columns separated by '|' make an action (in the order of
// DefinitionTable), a line "@TEXT" a dialog animation, and a line
// "#W,H,L,T,R,B" the screen size and margins (margins that do not leave room
// for the cell read as 0, as the settings load does). On a table that loads:
// a few hundred ticks with a carry in the middle, then the About dialog's
// animation; after every step the state must stay within the table and the
// stage.
#include "engine/engine.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Kept outside the unnamed namespace so that it has external linkage. It insists on the leading
// asterisk with which the loader's messages begin.
void show_diagnostic(const char* text) { FUZZ_CHECK(text != nullptr && text[0] == '*'); }

namespace {

constexpr int columns = 12;

// The cells are stored by column, then by row. The pointers handed to the engine lead into these
// strings, so an Input must stay alive and unchanged while its table is in use.
struct Input {
    std::vector<std::string> cells[columns];
    std::vector<std::string> animations;
    Stage stage;
    uint32_t seed = 2166136261u;
};

// Reads the next number at the given position and moves past it. A number is clamped to the range,
// so 20000 with an upper bound of 16384 gives 16384. Without digits the fallback is returned and
// the position stays put, so a stray letter or minus sign makes all later fields of the line fall
// back too.
int32_t read_number(const std::string& text, size_t& at, int32_t low, int32_t high, int32_t fallback) {
    while (at < text.size() && (text[at] == ',' || text[at] == ' ')) ++at;
    size_t end = at;
    while (end < text.size() && end - at < 9 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return fallback;
    const int32_t value = static_cast<int32_t>(std::strtol(text.substr(at, end - at).c_str(), nullptr, 10));
    at = end;
    return value < low ? low : (value > high ? high : value);
}

void read_stage(const std::string& line, Stage& stage) {
    // Starts behind the '#'.
    size_t at = 1;
    stage.screen_width = read_number(line, at, 1, 16384, 1024);
    stage.screen_height = read_number(line, at, 1, 16384, 768);
    Margins& m = stage.margins;
    m.left = read_number(line, at, 0, 16384, 0);
    m.top = read_number(line, at, 0, 16384, 0);
    m.right = read_number(line, at, 0, 16384, 0);
    m.bottom = read_number(line, at, 0, 16384, 0);
    // All four margins are dropped together, even if only one direction lacks room: on a screen
    // 100 wide, left and right margins of 60 also clear top and bottom.
    if (stage.screen_width - stage.cell_width - m.left - m.right < 0 ||
        stage.screen_height - stage.cell_height - m.top - m.bottom < 0) {
        m = Margins{};
    }
}

void read_input(const uint8_t* data, size_t size, Input& in) {
    in.stage.screen_width = 1024;
    in.stage.screen_height = 768;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The seed depends on every byte of the input, so the same input repeats the same run.
    for (unsigned char c : text) in.seed = (in.seed ^ c) * 16777619u;
    size_t at = 0;
    // The position may equal the size when the text is empty or ends in a line break. That gives
    // one empty line, which is skipped, and the next position ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        if (line[0] == '@') {
            in.animations.push_back(line.substr(1));
        } else if (line[0] == '#') {
            read_stage(line, in.stage);
        } else {
            size_t from = 0;
            for (int c = 0; c < columns; ++c) {
                size_t bar = line.find('|', from);
                if (bar == std::string::npos) bar = line.size();
                // After the last field the start lies one past the end of the line, where substr
                // would throw. Missing fields become empty cells instead, so all columns keep the
                // same number of rows.
                in.cells[c].push_back(from <= line.size() ? line.substr(from, bar - from) : std::string());
                from = bar + 1;
            }
        }
    }
}

// Fits the generator to the signature of a random source; the context is the generator local to
// the run.
int32_t next_random(void* context) { return random15_next(*static_cast<Random15Generator*>(context)); }

int32_t magnitude(int32_t n) { return n < 0 ? -n : n; }

void check_state() {
    const BehaviourEngine& e = *behaviour_engine;
    FUZZ_CHECK(e.current_action >= 0 && e.current_action < e.action_count);
    const ActionDef& a = e.actions[e.current_action];
    FUZZ_CHECK(e.frame >= 0 && e.frame < a.frame_count);
    FUZZ_CHECK(e.facing == 0 || e.facing == 1);
    FUZZ_CHECK(sprite_view.cell >= 0 && sprite_view.cell < e.image_count);
    FUZZ_CHECK(sprite_view.mirrored == 0 || sprite_view.mirrored == 1);
    const StageLimits limits = stage_limits(e.stage);
    // A cell larger than the screen makes the limits cross even without margins, and then no
    // position could satisfy both, so the test applies only when they are in order.
    if (limits.right >= limits.left) FUZZ_CHECK(e.x >= limits.left && e.x <= limits.right);
    if (limits.bottom >= limits.top) FUZZ_CHECK(e.y >= limits.top && e.y <= limits.bottom);
    FUZZ_CHECK(sprite_view.x == e.x && sprite_view.y == e.y);
}

void check_dialog_animation() {
    const BehaviourEngine& e = *behaviour_engine;
    FUZZ_CHECK(e.dialog_animation_index >= 0 && e.dialog_animation_index < e.dialog_animation_count);
    const DialogAnimation& d = e.dialog_animations[e.dialog_animation_index];
    FUZZ_CHECK(e.dialog_animation_frame >= 0 && e.dialog_animation_frame < d.frame_count);
    // The image number may be negative for a mirrored frame, so only its magnitude is compared
    // with the image count.
    const int32_t image = magnitude(dialog_anim_image());
    FUZZ_CHECK(image >= 1 && image <= e.image_count);
}

// The pointers stay valid only while the strings are neither changed nor destroyed, so the
// argument must outlive the result.
std::vector<const char*> pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> out;
    for (const std::string& t : texts) out.push_back(t.c_str());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in;
    read_input(data, size, in);
    std::vector<const char*> column[columns];
    for (int c = 0; c < columns; ++c) column[c] = pointers(in.cells[c]);
    const std::vector<const char*> animations = pointers(in.animations);
    DefinitionTable table{};
    // Any column could supply the row count, since read_input adds a cell to each of them for
    // every action line.
    table.action_count = static_cast<int32_t>(in.cells[0].size());
    table.images = column[0].data();
    table.next = column[1].data();
    table.dx = column[2].data();
    table.dy = column[3].data();
    table.x_clearance = column[4].data();
    table.y_clearance = column[5].data();
    table.same_ratio = column[6].data();
    table.x_bound = column[7].data();
    table.y_bound = column[8].data();
    table.dislike = column[9].data();
    table.drag = column[10].data();
    table.drop = column[11].data();
    table.dialog_animation_count = static_cast<int32_t>(animations.size());
    table.dialog_animations = animations.data();

    Random15Generator generator{in.seed};
    // Installed before the engine is created so that any draw made there comes from the seed as
    // well. The generator is a local variable, so both ways out of this function must remove the
    // source again.
    random15_set_source(next_random, &generator);
    if (!engine_create_from(in.stage, 150, table)) {
        // A refused table must leave no engine record behind.
        FUZZ_CHECK(behaviour_engine == nullptr);
        random15_set_source(nullptr, nullptr);
        return 0;
    }
    check_state();
    for (int tick = 0; tick < 150; ++tick) {
        engine_step();
        check_state();
    }
    // A carry: picked up anywhere in the cell (or outside it), moved about
    // for a few ticks, dropped.
    const int16_t grab_x = static_cast<int16_t>(int32_t(in.seed % 80) - 10);
    const int16_t grab_y = static_cast<int16_t>(int32_t(in.seed / 80 % 120) - 10);
    engine_pick_up(grab_x, grab_y);
    for (int tick = 0; tick < 20; ++tick) {
        // The offsets range over -120 to 120 and -100 to 100. Their periods of 7 and 5 have no
        // common factor, so the 20 ticks visit 20 different points.
        engine_drag_move(static_cast<int16_t>(grab_x + (tick % 7) * 40 - 120),
                         static_cast<int16_t>(grab_y + (tick % 5) * 50 - 100));
        engine_drag_tick();
        check_state();
    }
    engine_drop();
    check_state();
    for (int tick = 0; tick < 150; ++tick) {
        engine_step();
        check_state();
    }
    for (int pick = 0; pick < 3; ++pick) {
        dialog_anim_pick();
        for (int step = 0; step < 12; ++step) {
            // Checking before the advance covers the first frame of a fresh pick, and twelve steps
            // let a shorter animation run past its last frame.
            check_dialog_animation();
            dialog_anim_advance();
        }
    }
    engine_destroy();
    random15_set_source(nullptr, nullptr);
    return 0;
}
