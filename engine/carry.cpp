// The engine's side of a carry: the grab point, the drag and drop actions,
// the carried tick and the clamped move. The window owns capture and cursor.
#include "engine/engine_internal.h"

namespace {
// Both ends are allowed: a value equal to high is kept.
int32_t held_within(int32_t value, int32_t high) {
    if (value < 0) return 0;
    if (value > high) return high;
    return value;
}
}  // namespace

// Writes the position to the engine record and to the published view together, so the two cannot
// drift apart. Note that y comes first.
void engine_set_position(int32_t y, int32_t x) {
    BehaviourEngine& e = *behaviour_engine;
    e.y = y;
    e.x = x;
    sprite_view.y = y;
    sprite_view.x = x;
}

void engine_pick_up(int16_t x, int16_t y) {
    BehaviourEngine& e = *behaviour_engine;
    carry_state.carrying = true;
    carry_state.grab_x = held_within(x, e.cell_width);
    carry_state.grab_y = held_within(y, e.cell_height);
    // Saved before the drag action can replace them; engine_drop restores from these.
    e.saved_action = e.current_action;
    e.saved_facing = e.facing;
    e.drag_state = DragNone;
    const int32_t d = e.actions[e.current_action].drag_action;
    if (d == 0) return;
    // The sign of d carries the flip and its size the 1-based action: -5 means index 4 with the
    // facing reversed.
    const int32_t a = (d < 0 ? -d : d) - 1;
    // Dragging with the action already running keeps its frame and repeat count. A negative number
    // for that same action still counts as a switch, because the facing changes.
    if (d > 0 && a == e.current_action) {
        e.drag_state = DragSame;
        return;
    }
    e.current_action = a;
    if (d < 0) e.facing = 1 - e.facing;
    e.frame = 0;
    e.repeat_count = 0;
    e.drag_state = DragSwitched;
}

// Only the frame moves on, wrapping to 0 at the end; position and history stay as they are.
// Without a drag action the picture stands still.
void engine_drag_tick() {
    BehaviourEngine& e = *behaviour_engine;
    if (e.drag_state == DragNone) return;
    ++e.frame;
    if (e.frame >= e.actions[e.current_action].frame_count) e.frame = 0;
    publish_frame();
}

void engine_drag_move(int16_t x, int16_t y) {
    if (!carry_state.carrying) return;
    const StageLimits limits = stage_limits(behaviour_engine->stage);
    // The pointer is given relative to the window, which itself moves, so the window position is
    // added first. With the window at 300, a grab at 20 and the pointer at 35, the new left edge
    // is 315.
    int32_t nx = sprite_view.x + x - carry_state.grab_x;
    int32_t ny = sprite_view.y + y - carry_state.grab_y;
    // Left and top first, so that on a stage too small for the cell the
    // right and bottom limits win.
    if (nx < limits.left) nx = limits.left;
    if (ny < limits.top) ny = limits.top;
    if (nx > limits.right) nx = limits.right;
    if (ny > limits.bottom) ny = limits.bottom;
    engine_set_position(ny, nx);
}

void engine_set_stage(const Stage& stage) {
    BehaviourEngine& e = *behaviour_engine;
    e.stage = stage;
    const StageLimits limits = stage_limits(stage);
    int32_t x = sprite_view.x;
    int32_t y = sprite_view.y;
    // As for a carry: on a stage too small for the cell the right and
    // bottom limits win.
    if (x < limits.left) x = limits.left;
    if (y < limits.top) y = limits.top;
    if (x > limits.right) x = limits.right;
    if (y > limits.bottom) y = limits.bottom;
    if (x != sprite_view.x || y != sprite_view.y) engine_set_position(y, x);
}

void engine_drop() {
    if (!carry_state.carrying) return;
    BehaviourEngine& e = *behaviour_engine;
    carry_state.grab_x = 0;
    carry_state.grab_y = 0;
    carry_state.carrying = false;
    // An action without a drag action ends here, so its drop action is not consulted.
    if (e.drag_state == DragNone) return;
    // DragSame replaced nothing, so there is nothing to restore.
    if (e.drag_state == DragSwitched) {
        e.current_action = e.saved_action;
        e.frame = 0;
        e.facing = e.saved_facing;
        e.repeat_count = 0;
    }
    // The drop action belongs to the action that was picked up, not to the one shown while
    // dragging. A flip applies to the restored facing.
    const int32_t d = e.actions[e.saved_action].drop_action;
    if (d != 0) {
        const int32_t a = (d < 0 ? -d : d) - 1;
        // A drop action that names the saved action without a flip does not restart it.
        if (d < 0 || a != e.saved_action) {
            e.current_action = a;
            if (d < 0) e.facing = 1 - e.facing;
            e.frame = 0;
            e.repeat_count = 0;
        }
    }
    e.drag_state = DragNone;
}
