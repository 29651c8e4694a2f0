// The trace tool: option parsing, the random sources (seeded or replayed
// from a file), the scripted carries, and the tick loop.
#include "trace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// Where trace_diagnostic writes. run_trace points it at its own err for one run, and SourceGuard
// puts it back.
std::ostream* error_stream = &std::cerr;

const char* const usage =
    "usage: zumpley-trace --screen WIDTHxHEIGHT [--margins LEFT,TOP,RIGHT,BOTTOM]\n"
    "                     [--seed N] [--random FILE] [--ticks N]\n"
    "                     [--carry T,X,Y,U,X2,Y2]...\n"
    "Prints tick,x,y,cell,mirrored,action,frame,facing after creation (tick 0)\n"
    "and after every tick. --random takes the random values from FILE, one\n"
    "integer from 0 to 32767 a line, in place of the seeded generator. --carry\n"
    "picks the character up at tick T at client point X,Y, moves the pointer to\n"
    "X2,Y2 and drops it at tick U.\n";

// One scripted carry. parse_options ensures 1 <= pick_tick < drop_tick and that each coordinate
// fits 16 bits, so the casts in the tick loop lose nothing.
struct CarryPlan {
    int64_t pick_tick;
    int32_t x, y;
    int64_t drop_tick;
    int32_t x2, y2;
};

// With neither a seed nor a file, the engine keeps its own random source. The carries are in tick
// order and do not overlap, which lets the tick loop walk them with a single index.
struct Options {
    Stage stage;
    bool seeded = false;
    uint32_t seed = 0;
    std::string random_file;
    int64_t ticks = 100;
    std::vector<CarryPlan> carries;
};

// A whole decimal integer within [low, high]; nothing else is accepted.
bool parse_integer(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign with no digits after it is refused.
    if (i == text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit, so the next multiplication by 10 cannot overflow 64 bits
        // however long the text is. The limit lies well above the largest bound used here,
        // 4294967295.
        if (magnitude > (int64_t{1} << 40)) return false;
    }
    // The value is stored even when it is out of range, so callers must look at the result first.
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

// Splits `text` at `separator` into exactly `count` integers within range.
bool parse_fields(const std::string& text, char separator, size_t count, int64_t low, int64_t high,
                  std::vector<int64_t>& values) {
    values.clear();
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        int64_t value = 0;
        // Empty fields fail in parse_integer, so "1,,2" and a trailing separator are both refused.
        // "640x480" gives 640 and then 480, the last field running to the end of the text.
        if (!parse_integer(text.substr(start, end == std::string::npos ? end : end - start), low, high,
                           value)) {
            return false;
        }
        values.push_back(value);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values.size() == count;
}

// Returns false so that parse_options can report a problem and give up in one statement.
bool fail_usage(std::ostream& err, const std::string& problem) {
    err << "zumpley-trace: " << problem << "\n" << usage;
    return false;
}

// Each option takes exactly one value. A repeated option replaces the earlier value, except
// --carry, which adds to the list.
bool parse_options(int argc, const char* const* argv, Options& options, std::ostream& err) {
    bool have_screen = false;
    std::vector<int64_t> v;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return fail_usage(err, "missing value after " + option);
        const std::string value = argv[++i];
        if (option == "--screen") {
            // The upper bound lets four such values be added without leaving the 32-bit range.
            if (!parse_fields(value, 'x', 2, 1, INT32_MAX / 4, v)) {
                return fail_usage(err, "--screen wants WIDTHxHEIGHT, two positive integers: " + value);
            }
            options.stage.screen_width = static_cast<int32_t>(v[0]);
            options.stage.screen_height = static_cast<int32_t>(v[1]);
            have_screen = true;
        } else if (option == "--margins") {
            if (!parse_fields(value, ',', 4, 0, INT32_MAX / 4, v)) {
                return fail_usage(err,
                                  "--margins wants LEFT,TOP,RIGHT,BOTTOM, four integers "
                                  "from 0: " +
                                      value);
            }
            options.stage.margins = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                                     static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
        } else if (option == "--seed") {
            int64_t seed = 0;
            if (!parse_integer(value, 0, UINT32_MAX, seed)) {
                return fail_usage(err, "--seed wants an integer from 0 to 4294967295: " + value);
            }
            options.seeded = true;
            options.seed = static_cast<uint32_t>(seed);
        } else if (option == "--random") {
            options.random_file = value;
        } else if (option == "--ticks") {
            // 0 is allowed and prints only the state after creation.
            if (!parse_integer(value, 0, INT32_MAX, options.ticks)) {
                return fail_usage(err, "--ticks wants an integer from 0: " + value);
            }
        } else if (option == "--carry") {
            // The six fields share one wide range because ticks and points are mixed; the tests
            // after it narrow each one. They may index v only because parse_fields has already
            // made sure of six values.
            if (!parse_fields(value, ',', 6, INT16_MIN, INT32_MAX, v) || v[0] < 1 || v[3] <= v[0] ||
                v[1] > INT16_MAX || v[2] > INT16_MAX || v[4] > INT16_MAX || v[5] > INT16_MAX) {
                return fail_usage(err,
                                  "--carry wants T,X,Y,U,X2,Y2: ticks 1 <= T < U, points "
                                  "from -32768 to 32767: " +
                                      value);
            }
            const CarryPlan plan = {v[0], static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                                    v[3], static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5])};
            // Equal ticks are allowed: after a drop at tick 30 the next carry may start at 30, but
            // not at 29.
            if (!options.carries.empty() && plan.pick_tick < options.carries.back().drop_tick) {
                return fail_usage(err,
                                  "each --carry must start at or after the drop of the one "
                                  "before: " +
                                      value);
            }
            options.carries.push_back(plan);
        } else {
            return fail_usage(err, "unknown option " + option);
        }
    }
    if (!have_screen) return fail_usage(err, "--screen is required");
    return true;
}

// Values replayed from a file; running out is reported by the tick loop.
struct Replay {
    std::vector<int32_t> values;
    size_t next = 0;
    // Set when a value is asked for beyond the end, not when the last one is taken, so a file of
    // exactly the right length passes.
    bool ran_out = false;
};

int32_t from_replay(void* context) {
    Replay& replay = *static_cast<Replay*>(context);
    if (replay.next >= replay.values.size()) {
        // A random source can only return a number, so the shortage is noted here and 0 lets the
        // engine finish its step. run_trace looks at the flag before it prints, so no row built on
        // that 0 comes out.
        replay.ran_out = true;
        return 0;
    }
    return replay.values[replay.next++];
}

int32_t from_seed(void* context) { return random15_next(*static_cast<Random15Generator*>(context)); }

bool read_replay(const std::string& path, Replay& replay, std::ostream& err) {
    std::ifstream file(path);
    if (!file) {
        err << "zumpley-trace: cannot open the random values file " << path << "\n";
        return false;
    }
    std::string line;
    int64_t number = 0;
    // Blank lines are counted too, so the number in the message matches the line in the file.
    for (size_t line_number = 1; std::getline(file, line); ++line_number) {
        // getline leaves the '\r' of a CRLF ending on the line, and parse_integer would refuse it,
        // as it would any blank.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        // A blank line holds no value: editors leave them at the end of a file.
        if (first == std::string::npos) continue;
        line.erase(0, first);
        if (!parse_integer(line, 0, 32767, number)) {
            err << "zumpley-trace: " << path << " line " << line_number
                << ": expected one integer from 0 to 32767, found \"" << line << "\"\n";
            return false;
        }
        replay.values.push_back(static_cast<int32_t>(number));
    }
    // A file without values is accepted; the first draw then counts as running out.
    return true;
}

void print_state(std::ostream& out, int64_t tick) {
    // Needs a live engine, so it is called only between a successful engine_create and
    // engine_destroy.
    const BehaviourEngine& e = *behaviour_engine;
    // Actions are printed counting from 1: current_action 0 comes out as 1.
    out << tick << ',' << sprite_view.x << ',' << sprite_view.y << ',' << sprite_view.cell << ','
        << sprite_view.mirrored << ',' << e.current_action + 1 << ',' << e.frame << ',' << e.facing << '\n';
}

// Restores the engine's own generator and message stream however the run ends.
struct SourceGuard {
    // The source set by run_trace points at its local replay or generator, and error_stream at the
    // caller's err; neither may stay in use after the run.
    ~SourceGuard() {
        random15_set_source(nullptr, nullptr);
        error_stream = &std::cerr;
    }
};

}  // namespace

void trace_diagnostic(const char* text) { *error_stream << text << '\n'; }

// Returns 0 for a finished run or for help, 1 when the engine cannot be created, and 2 for bad
// options, an unreadable values file or values that run out. Help is looked for first, so it works
// even without --screen.
int run_trace(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            out << usage;
            return 0;
        }
    }
    Options options;
    if (!parse_options(argc, argv, options, err)) return 2;

    SourceGuard guard;
    error_stream = &err;
    Replay replay;
    Random15Generator generator = {options.seed};
    // A values file takes precedence over --seed. The source is set before engine_create because
    // creation may already draw values.
    if (!options.random_file.empty()) {
        if (!read_replay(options.random_file, replay, err)) return 2;
        random15_set_source(&from_replay, &replay);
    } else if (options.seeded) {
        random15_set_source(&from_seed, &generator);
    }
    auto ran_out = [&](int64_t tick) {
        if (!replay.ran_out) return false;
        // Flushed first, so that the rows already printed come before the message when both
        // streams go to the same place.
        out.flush();
        err << "zumpley-trace: the random values of " << options.random_file << " ran out after "
            << replay.values.size() << " values, at tick " << tick << "\n";
        return true;
    };

    const bool created = engine_create(options.stage, 150);
    // Asked before the result of creation, so a shortage of values is reported as such.
    if (ran_out(0)) {
        engine_destroy();
        return 2;
    }
    if (!created) {
        err << "zumpley-trace: the engine could not be created\n";
        return 1;
    }
    out << "tick,x,y,cell,mirrored,action,frame,facing\n";
    print_state(out, 0);
    // Index of the carry in progress or, between carries, of the next one.
    size_t carry = 0;
    for (int64_t tick = 1; tick <= options.ticks; ++tick) {
        if (carry < options.carries.size()) {
            const CarryPlan& plan = options.carries[carry];
            // The pointer jumps to its target in the same tick as the pick-up and stays there
            // until the drop. Both happen before the engine moves on, so this tick's row already
            // shows them.
            if (tick == plan.pick_tick) {
                engine_pick_up(static_cast<int16_t>(plan.x), static_cast<int16_t>(plan.y));
                engine_drag_move(static_cast<int16_t>(plan.x2), static_cast<int16_t>(plan.y2));
            }
            if (tick == plan.drop_tick) {
                engine_drop();
                ++carry;
                // A carry that picks up where the last one dropped starts now.
                if (carry < options.carries.size() && options.carries[carry].pick_tick == tick) {
                    const CarryPlan& next = options.carries[carry];
                    engine_pick_up(static_cast<int16_t>(next.x), static_cast<int16_t>(next.y));
                    engine_drag_move(static_cast<int16_t>(next.x2), static_cast<int16_t>(next.y2));
                }
            }
        }
        // The engine's own state decides, not the plan: each tick is either a drag tick or a
        // normal step, never both.
        if (carry_state.carrying) {
            engine_drag_tick();
        } else {
            engine_step();
        }
        // Checked before printing, so the output ends with the last row that used only values from
        // the file.
        if (ran_out(tick)) {
            engine_destroy();
            return 2;
        }
        print_state(out, tick);
    }
    engine_destroy();
    return 0;
}
