// Checks of a loaded table: the fatal dead-lock check, and the advisory
// diagnostics for definitions that run but look unintended.
#include "engine/engine_internal.h"

namespace {

// An action that moves along no axis for which it has a bound list: its first
// frame can never turn into a bound event once clearance is no longer tested.
bool is_safe_target(const ActionDef& a) {
    // With dx 5 and no X list the action passes; with dx 5 and an X list it fails, whatever dy is.
    return (a.dx == 0 || a.x_bound_count == 0) && (a.dy == 0 || a.y_bound_count == 0);
}

// A frame number may be negative and still refers to the same image: -3 counts as a use of image
// 3.
bool frames_use_image(const ActionDef& a, int32_t image) {
    for (int32_t f = 0; f < a.frame_count; ++f) {
        if (a.frames[f] == image || a.frames[f] == -image) return true;
    }
    return false;
}

void show(const std::string& text) { show_diagnostic(text.c_str()); }

}  // namespace

// One safe entry is enough. An empty list gives false, and a target outside the table is skipped
// before it can be used as an index.
bool list_has_safe_target(const ActionChoice* list, int32_t count) {
    const BehaviourEngine& e = *behaviour_engine;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t target = list[i].action - 1;
        if (target >= 0 && target < e.action_count && is_safe_target(e.actions[target])) {
            return true;
        }
    }
    return false;
}

// Weights are per mille and should add up to 1000. Entries of 500, 300 and 100 are reported with
// the sum 900, and an empty list is reported with 0. The message is advisory; the weights are not
// altered.
void check_ratio_sum(int32_t action_index, const ActionChoice* list, int32_t count) {
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += list[i].weight;
    if (count > 0 && sum == 1000) return;
    show(format_text("** Sum of ratio for action:%d = %lld", action_index + 1, static_cast<long long>(sum)));
}

// Takes a 0-based index, while the entries are 1-based. The mirror flag is ignored.
bool list_names_action(int32_t action_index, const ActionChoice* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].action - 1 == action_index) return true;
    }
    return false;
}

// Takes a 1-based number, unlike list_names_action. The mirror flag can be compared directly with
// the facing spec because FacingSame is 0 and FacingReversed is 1, the same values as the flag.
bool list_leads_to(int32_t action_number, uint8_t facing_spec, const ActionChoice* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].action != action_number) continue;
        if (facing_spec == FacingAny || list[i].mirror == facing_spec) return true;
    }
    return false;
}

// Stops at the first failing action and leaves its message in error. engine_create_from treats
// false as fatal and destroys the engine, so the actions must be loaded before this runs.
bool check_behaviour(std::string& error) {
    const BehaviourEngine& e = *behaviour_engine;
    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        const int32_t n = i + 1;
        // There is no test of the count here, unlike the bound lists below: an empty next list
        // fails, whereas an empty bound list is allowed.
        if (!list_has_safe_target(a.next, a.next_count)) {
            error = format_text("** ERROR : For action %d, may have dead lock actions ...", n);
            return false;
        }
        if (a.x_bound_count != 0 && !list_has_safe_target(a.x_bound, a.x_bound_count)) {
            error = format_text("** ERROR : For action %d, may have dead lock (x_bound) ...", n);
            return false;
        }
        if (a.y_bound_count != 0 && !list_has_safe_target(a.y_bound, a.y_bound_count)) {
            error = format_text("** ERROR : For action %d, may have dead lock (y_bound) ...", n);
            return false;
        }
    }
    return true;
}

// Reports through show_diagnostic and changes nothing in the engine. Each pass walks the whole
// table, so one action can give rise to several messages.
void diagnose_behaviour() {
    const BehaviourEngine& e = *behaviour_engine;

    // Images are numbered from 1, so the loop includes image_count itself.
    for (int32_t m = 1; m <= e.image_count; ++m) {
        bool used = false;
        for (int32_t i = 0; i < e.action_count && !used; ++i) {
            used = frames_use_image(e.actions[i], m);
        }
        if (!used) show(format_text("** Image [%d] have not been referenced", m));
    }

    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        // The next list is checked even when empty; the bound lists only when they exist.
        check_ratio_sum(i, a.next, a.next_count);
        if (a.x_bound_count != 0) check_ratio_sum(i, a.x_bound, a.x_bound_count);
        if (a.y_bound_count != 0) check_ratio_sum(i, a.y_bound, a.y_bound_count);
    }

    for (int32_t k = 0; k < e.action_count; ++k) {
        // The start action is entered without being chosen from a list, so it needs no reference.
        if (k + 1 == e.start_action) continue;
        bool referenced = false;
        for (int32_t i = 0; i < e.action_count && !referenced; ++i) {
            // A reference from the action to itself does not count, since it cannot bring the
            // character there in the first place. Drag and drop actions are not looked at either.
            if (i == k) continue;
            const ActionDef& a = e.actions[i];
            referenced = list_names_action(k, a.next, a.next_count) ||
                         (a.x_bound_count != 0 && list_names_action(k, a.x_bound, a.x_bound_count)) ||
                         (a.y_bound_count != 0 && list_names_action(k, a.y_bound, a.y_bound_count));
        }
        if (!referenced) show(format_text("** Action [%d] have not been referenced", k + 1));
    }

    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        // The X list is meant for a move that meets a horizontal limit, and an action with dx 0
        // makes no such move. The Y test below works in the same way.
        if (a.dx == 0 && a.x_bound_count > 0) {
            show(
                format_text("** Action [%d] have defined X bounding action list but have no "
                            "horizontal movement",
                            i + 1));
        }
        if (a.dy == 0 && a.y_bound_count > 0) {
            show(
                format_text("** Action [%d] have defined Y bounding action list but have no "
                            "vertical movement",
                            i + 1));
        }
    }

    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        // candidate_weight applies the same ratio only when an action follows itself unmirrored,
        // so the setting has an effect only if the next list holds such an entry. The first one
        // found is used.
        if (a.same_ratio == 0) continue;
        const ActionChoice* self = nullptr;
        for (int32_t j = 0; j < a.next_count && self == nullptr; ++j) {
            if (a.next[j].action == i + 1 && a.next[j].mirror == 0) self = &a.next[j];
        }
        if (self == nullptr) {
            show(format_text("** Action [%d] have defined <same_ratio> that is no use", i + 1));
        } else if (self->weight < a.same_ratio) {
            // With weight 300 and same ratio 400, a repeat count of 1 already takes the weight
            // below zero, where candidate_weight raises it to 1.
            show(format_text("** The same ratio (%d) for action [%d] is too large", a.same_ratio, i + 1));
        }
    }

    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        const int32_t n = i + 1;
        for (int32_t r = 0; r < a.dislike_count; ++r) {
            const DislikeRule& rule = a.dislike[r];
            // A rule without a previous action has no condition that could be impossible.
            if (rule.previous_action <= 0) continue;
            const ActionDef& p = e.actions[rule.previous_action - 1];
            const uint8_t turn = rule.previous_facing_spec;
            // The rule needs this action to follow the previous one with the given turn, so one of
            // the previous action's three lists must offer that step.
            const bool can_occur =
                list_leads_to(n, turn, p.next, p.next_count) ||
                (p.x_bound_count != 0 && list_leads_to(n, turn, p.x_bound, p.x_bound_count)) ||
                (p.y_bound_count != 0 && list_leads_to(n, turn, p.y_bound, p.y_bound_count));
            if (!can_occur) {
                show(
                    format_text("** Action [%d] have defined dislike action [%d] with previous "
                                "action [%d], which will not occur",
                                n, rule.action, rule.previous_action));
            }
        }
    }
}
