// Engine creation and destruction: the start position, the constants, the
// load and checks of the behaviour, and the start state.
#include <climits>
#include <ctime>
#include <new>

#include "engine/engine_internal.h"

namespace {

// A start coordinate between `low` and one short of `low + span`; no value is
// drawn when the span leaves no room.
int32_t draw_start(int32_t low, int64_t span) {
    if (span <= 0) return low;
    return static_cast<int32_t>(low + random15() % span);
}

// One and a half ticks, in wide arithmetic: the timer setting is taken as
// read, and a huge one must not wrap into a negative interval.
int32_t dialog_interval(int32_t tick_interval) {
    const int64_t interval = int64_t{tick_interval} * 3 / 2;
    if (interval > INT32_MAX) return INT32_MAX;
    if (interval < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(interval);
}

bool fail(const std::string& message) {
    show_diagnostic(message.c_str());
    engine_destroy();
    return false;
}

}  // namespace

bool engine_create(const Stage& stage, int32_t tick_interval) {
    return engine_create_from(stage, tick_interval, builtin_definition_table());
}

bool engine_create_from(const Stage& stage, int32_t tick_interval, const DefinitionTable& table) {
    engine_destroy();
    std::string message;
    random15_seed(static_cast<uint32_t>(std::time(nullptr)));
    BehaviourEngine* e = new (std::nothrow) BehaviourEngine();
    if (e == nullptr) {
        show_diagnostic("** ERROR : Fail to allocate memory ...");
        return false;
    }
    behaviour_engine = e;
    carry_state = CarryState{};
    sprite_view = SpriteView{};

    const Margins& m = stage.margins;
    const int64_t span_x = int64_t{stage.screen_width} - stage.cell_width - m.left - m.right;
    e->start_x = draw_start(m.left, span_x);
    const int64_t span_y = int64_t{stage.screen_height} - stage.cell_height - m.top - m.bottom;
    e->start_y = draw_start(m.top, span_y);
    sprite_view.x = e->start_x;
    sprite_view.y = e->start_y;

    e->stage = stage;
    e->tick_interval = tick_interval;
    e->image_count = builtin_image_count;
    e->action_count = table.action_count;
    e->cell_height = stage.cell_height;
    e->cell_width = stage.cell_width;
    e->start_action = builtin_start_action;
    e->dialog_tick_interval = dialog_interval(tick_interval);
    e->dialog_animation_count = table.dialog_animation_count;

    if (!load_behaviour(table, message) || !check_behaviour(message)) return fail(message);
    diagnose_behaviour();
    if (!load_dialog_animations(table, message)) return fail(message);

    e->y = e->start_y;
    e->x = e->start_x;
    e->current_action = e->start_action - 1;
    e->frame = 0;
    e->facing = 0;
    for (int32_t i = 0; i < history_length; ++i) {
        e->action_history[i] = -1;
        e->facing_history[i] = 2;
    }
    publish_frame();
    return true;
}

void engine_destroy() {
    BehaviourEngine* e = behaviour_engine;
    if (e == nullptr) return;
    if (e->dialog_animations != nullptr) {
        for (int32_t k = 0; k < e->dialog_animation_count; ++k) {
            delete[] e->dialog_animations[k].frames;
        }
        delete[] e->dialog_animations;
    }
    if (e->actions != nullptr) {
        for (int32_t i = 0; i < e->action_count; ++i) {
            ActionDef& a = e->actions[i];
            delete[] a.frames;
            delete[] a.next;
            delete[] a.x_bound;
            delete[] a.y_bound;
            delete[] a.dislike;
        }
        delete[] e->actions;
    }
    delete[] e->scratch_weights;
    delete e;
    behaviour_engine = nullptr;
}

void engine_reset() {
    engine_destroy();
    sprite_view = SpriteView{};
}
