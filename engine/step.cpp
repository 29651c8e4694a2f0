// One tick of the character while it is not carried: advance the frame, move
// within the stage limits, and when the action ends or runs into a limit it
// reacts to, search a successor and start it in the same tick.
#include "engine/engine_internal.h"

namespace {

void clear_marks(ActionChoice* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) list[i].tried = 0;
}

bool all_marked(const ActionChoice* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].tried == 0) return false;
    }
    return true;
}

void record_choice(BehaviourEngine& e, int32_t action, int32_t facing) {
    for (int32_t place = history_length - 1; place > 0; --place) {
        e.action_history[place] = e.action_history[place - 1];
        e.facing_history[place] = e.facing_history[place - 1];
    }
    e.action_history[0] = action;
    e.facing_history[0] = static_cast<uint8_t>(facing);
    if (action == e.current_action && facing == e.facing) {
        ++e.repeat_count;
    } else {
        e.repeat_count = 0;
    }
    e.current_action = action;
    e.frame = 0;
    e.facing = facing;
}

// Upper bound on the passes of one search over a list of `count` entries.
// A table that passed check_behaviour needs at most count + count - 1 failed
// passes and 10 retries; a table that did not still cannot hang the tick.
int64_t pass_guard(int32_t count) { return 2 * static_cast<int64_t>(count) + 16; }

}  // namespace

FrameMotion frame_motion(int32_t action, int32_t frame, int32_t facing, bool strict) {
    const BehaviourEngine& e = *behaviour_engine;
    const ActionDef& a = e.actions[action];
    FrameMotion motion = {MotionContinue, 0, 0};
    if (frame >= a.frame_count) {
        motion.result = MotionFinished;
        return motion;
    }
    const StageLimits limits = stage_limits(e.stage);
    MotionResult result = MotionContinue;
    int32_t dx = facing == 1 ? -a.dx : a.dx;
    if (dx != 0) {
        bool cut = false;
        if (dx < 0 && e.x + dx < limits.left) {
            dx = limits.left - e.x;
            cut = true;
        } else if (dx > 0 && e.x + dx > limits.right) {
            dx = limits.right - e.x;
            cut = true;
        }
        if (cut && (strict || a.x_bound_count > 0)) result = MotionXBound;
    }
    int32_t dy = a.dy;
    if (dy != 0) {
        bool cut = false;
        if (dy < 0 && e.y + dy < limits.top) {
            dy = limits.top - e.y;
            cut = true;
        } else if (dy > 0 && e.y + dy > limits.bottom) {
            dy = limits.bottom - e.y;
            cut = true;
        }
        if (cut && (strict || a.y_bound_count > 0)) result = MotionYBound;
    }
    motion.result = result;
    if (result == MotionContinue) {
        motion.dx = dx;
        motion.dy = dy;
    }
    return motion;
}

ChoiceList list_for_event(MotionResult event, int32_t action) {
    const ActionDef& a = behaviour_engine->actions[action];
    if (event == MotionXBound && a.x_bound_count > 0) return {a.x_bound, a.x_bound_count};
    if (event == MotionYBound && a.y_bound_count > 0) return {a.y_bound, a.y_bound_count};
    return {a.next, a.next_count};
}

void engine_step() {
    BehaviourEngine& e = *behaviour_engine;
    ++e.frame;
    FrameMotion motion = frame_motion(e.current_action, e.frame, e.facing, false);
    if (motion.result != MotionContinue) {
        const ChoiceList choices = list_for_event(motion.result, e.current_action);
        clear_marks(choices.list, choices.count);
        int32_t retries = 0;
        bool strict = true;
        NextChoice pick = {0, 0, 0};
        const int64_t guard = pass_guard(choices.count);
        for (int64_t pass = 0;; ++pass) {
            if (all_marked(choices.list, choices.count)) {
                clear_marks(choices.list, choices.count);
                strict = false;
            }
            pick = choose_next(choices.list, choices.count);
            if (pass >= guard) {
                // Only a table without a safe target gets here: take the last
                // draw, standing still if its first move is a bound event.
                motion = frame_motion(pick.action, 0, pick.facing, false);
                if (motion.result != MotionContinue) motion = {MotionContinue, 0, 0};
                break;
            }
            if (strict && !has_clearance(pick.action, pick.facing)) {
                choices.list[pick.index].tried = 1;
                continue;
            }
            motion = frame_motion(pick.action, 0, pick.facing, strict);
            if (motion.result != MotionContinue) {
                choices.list[pick.index].tried = 1;
                continue;
            }
            if (retries < 10 && choices.count > 1 && repeats_pattern(pick.action, pick.facing)) {
                ++retries;
                continue;
            }
            break;
        }
        record_choice(e, pick.action, pick.facing);
    }
    e.x += motion.dx;
    e.y += motion.dy;
    sprite_view.x = e.x;
    sprite_view.y = e.y;
    publish_frame();
}
