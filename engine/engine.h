// The behaviour engine: the character's mind, with no window in sight.
//
// The host fills a Stage and calls the operations below; the engine answers
// through `sprite_view` (where the window stands and which cell it shows).
// Everything the engine needs from outside comes through two seams:
// `show_diagnostic`, which the program (or a test) defines, and the
// `random15` source, which a test or the trace tool can replace with an exact
// sequence. This header never pulls in a platform header.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Shared records

// The margins the character's cell stays out of, in screen pixels.
struct Margins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the engine is played on: measured at start-up, and again only when
// the screen itself changes (engine_set_stage).
struct Stage {
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    int32_t cell_width = 60;
    int32_t cell_height = 100;
    Margins margins;
};

// Bounds of the cell's top-left corner, derived from a Stage.
struct StageLimits {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

StageLimits stage_limits(const Stage& stage);

// One entry of a next, X-bound or Y-bound list.
struct ActionChoice {
    int16_t weight;  // per mille, always positive once loaded
    int16_t action;  // 1-based target
    uint8_t mirror;  // 1: the successor faces the other way
    uint8_t tried;   // scratch mark of the successor search
};

enum FacingSpec : uint8_t {
    FacingSame = 0,
    FacingReversed = 1,
    FacingAny = 2,
};

// For a while after the owning action was done, discourage `action`.
struct DislikeRule {
    int16_t action;                // 1-based discouraged successor
    uint8_t facing_spec;           // FacingSpec
    int16_t level;                 // history places over which it fades; >= 1
    int16_t previous_action;       // 0: no condition; else 1-based
    uint8_t previous_facing_spec;  // FacingSpec
};

// One action of the behaviour table. It owns its frames and its four lists.
struct ActionDef {
    int32_t frame_count;
    int16_t* frames;
    int32_t dx;
    int32_t dy;
    int32_t x_clearance;
    int32_t y_clearance;
    int32_t next_count;
    ActionChoice* next;
    int32_t x_bound_count;
    ActionChoice* x_bound;
    int32_t y_bound_count;
    ActionChoice* y_bound;
    int32_t dislike_count;
    DislikeRule* dislike;
    int32_t drag_action;  // 0 none; +n action n; -n action n facing flipped
    int32_t drop_action;  // same encoding
    int32_t same_ratio;   // per mille; 0 none
};

// One film-strip animation of the About dialog.
struct DialogAnimation {
    int32_t frame_count;
    int16_t* frames;
};

enum DragState : int32_t {
    DragNone = 0,
    DragSame = 1,
    DragSwitched = 2,
};

enum MotionResult : int32_t {
    MotionContinue = 0,
    MotionFinished = 1,
    MotionXBound = 2,
    MotionYBound = 3,
};

constexpr int32_t history_length = 30;

// The one engine record: the whole state of the character.
struct BehaviourEngine {
    Stage stage;  // the Stage given to engine_create
    int32_t image_count;
    int32_t cell_height;
    int32_t cell_width;
    int32_t tick_interval;
    int32_t action_count;
    ActionDef* actions;
    int32_t dialog_tick_interval;
    int32_t dialog_animation_count;
    DialogAnimation* dialog_animations;
    int32_t scratch_count;
    int32_t* scratch_weights;
    int32_t start_action;  // 1-based
    int32_t start_y;
    int32_t start_x;
    int32_t current_action;  // 0-based
    int32_t frame;
    int32_t y;
    int32_t x;
    int32_t facing;
    int32_t repeat_count;
    int32_t action_history[history_length];  // 0-based, newest first; -1 empty
    uint8_t facing_history[history_length];  // 2 empty
    int32_t saved_action;
    int32_t saved_facing;
    int32_t drag_state;  // DragState
    int32_t dialog_animation_index;
    int32_t dialog_animation_frame;
};

// What the window shows; written only by engine operations.
struct SpriteView {
    int32_t x;
    int32_t y;
    int32_t cell;
    int32_t mirrored;
};

// The carry, kept beside the engine record; the window reads `carrying`.
struct CarryState {
    bool carrying;
    int32_t grab_x;
    int32_t grab_y;
};

// The program-wide engine reference: null until engine_create succeeds and
// again after engine_destroy. The window, the About dialog and the engine
// operations all go through it.
extern BehaviourEngine* behaviour_engine;
extern SpriteView sprite_view;
extern CarryState carry_state;

// ---------------------------------------------------------------------------
// Behaviour definitions as text

// The twelve columns of the table, each an array of one text per action in
// action order, plus the texts of the dialog animations. A null column reads
// as empty texts throughout.
struct DefinitionTable {
    int32_t action_count;
    const char* const* images;
    const char* const* next;
    const char* const* dx;
    const char* const* dy;
    const char* const* x_clearance;
    const char* const* y_clearance;
    const char* const* same_ratio;
    const char* const* x_bound;
    const char* const* y_bound;
    const char* const* dislike;
    const char* const* drag;
    const char* const* drop;
    int32_t dialog_animation_count;
    const char* const* dialog_animations;
};

// The character's built-in behaviour: 39 actions, 10 dialog animations.
const DefinitionTable& builtin_definition_table();

constexpr int32_t builtin_image_count = 43;
constexpr int32_t builtin_start_action = 1;

// ---------------------------------------------------------------------------
// Seams

// Shows one message in an error box and returns when it is closed. Declared
// here, defined by the program (a message box) or by a test (which records).
void show_diagnostic(const char* text);

// The one pseudo-random source: 0..32767.
int32_t random15();
// Seeds the built-in generator (engine_create seeds it from the time).
void random15_seed(uint32_t seed);
// Replaces the generator: every random15 call then returns source(context).
// A null source restores the built-in generator.
using Random15Source = int32_t (*)(void* context);
void random15_set_source(Random15Source source, void* context);

// The built-in generator as a value, for hosts that want the same sequence
// from their own seed (the trace tool's --seed).
struct Random15Generator {
    uint32_t state;
};
int32_t random15_next(Random15Generator& generator);

// ---------------------------------------------------------------------------
// Creation and destruction

// Builds the engine on the built-in table: seeds random15 from the time,
// draws the start position, loads and checks the table, loads the dialog
// animations. On false every message has been shown through show_diagnostic
// and there is no engine.
bool engine_create(const Stage& stage, int32_t tick_interval);
// The same on a table of the caller's (tests, authors' tools).
bool engine_create_from(const Stage& stage, int32_t tick_interval, const DefinitionTable& table);
// Frees everything the loader made and the record; clears the reference.
void engine_destroy();
// engine_destroy, and the published frame as at process start.
void engine_reset();

// ---------------------------------------------------------------------------
// Loader (fills the engine record from text; error text out)

bool load_behaviour(const DefinitionTable& table, std::string& error);
bool load_dialog_animations(const DefinitionTable& table, std::string& error);
int parse_choice_list(const char* text, int32_t action_index, std::string& error, int32_t& count,
                      ActionChoice*& list);
int parse_dislike_list(const char* text, int32_t action_index, std::string& error, int32_t& count,
                       DislikeRule*& list);
int size_weight_scratch(std::string& error);

void trim_spaces(std::string& text);
void to_upper(std::string& text);
bool is_all_digits(const char* text);

// ---------------------------------------------------------------------------
// Checks and diagnostics

bool check_behaviour(std::string& error);
void diagnose_behaviour();
bool list_has_safe_target(const ActionChoice* list, int32_t count);
void check_ratio_sum(int32_t action_index, const ActionChoice* list, int32_t count);
bool list_names_action(int32_t action_index, const ActionChoice* list, int32_t count);
bool list_leads_to(int32_t action_number, uint8_t facing_spec, const ActionChoice* list, int32_t count);

// ---------------------------------------------------------------------------
// Next-action choice

struct NextChoice {
    int32_t index;   // entry of the list
    int32_t action;  // 0-based target
    int32_t facing;  // facing it would have
};

NextChoice choose_next(ActionChoice* list, int32_t count);
bool has_clearance(int32_t action, int32_t facing);
bool repeats_pattern(int32_t action, int32_t facing);

// ---------------------------------------------------------------------------
// Tick step

struct FrameMotion {
    MotionResult result;
    int32_t dx;
    int32_t dy;
};

struct ChoiceList {
    ActionChoice* list;
    int32_t count;
};

void engine_step();
FrameMotion frame_motion(int32_t action, int32_t frame, int32_t facing, bool strict);
ChoiceList list_for_event(MotionResult event, int32_t action);
void publish_frame();

// ---------------------------------------------------------------------------
// Carry (client coordinates, signed 16-bit as the mouse messages give them)

void engine_pick_up(int16_t x, int16_t y);
void engine_drag_move(int16_t x, int16_t y);
void engine_drop();
void engine_drag_tick();
void engine_set_position(int32_t y, int32_t x);

// ---------------------------------------------------------------------------
// A new screen

// Plays on from now on the given stage (a screen that changed size) and
// brings the character back inside its limits when it stands outside,
// nearest to where it stood. Its action, frame and facing stay.
void engine_set_stage(const Stage& stage);

// ---------------------------------------------------------------------------
// About-dialog animation

void dialog_anim_pick();
void dialog_anim_advance();
int32_t dialog_anim_image();
