// The successor draw and its two tests: room for the candidate, and whether
// taking it would double the latest block of choices.
#include "engine/engine_internal.h"

namespace {

// Does a dislike rule of the action at history place j discourage the
// candidate t, taken with mirror flag m?
bool rule_applies(const BehaviourEngine& e, const DislikeRule& rule, int32_t j, int32_t t, uint8_t m) {
    if (rule.action - 1 != t) return false;
    if (rule.facing_spec != FacingAny) {
        // Compares the facing the candidate would have with the facing at place j. If the
        // character has turned since then and the candidate turns again, the two turns cancel and
        // the facing counts as the same.
        const bool same_facing = e.facing_history[j] == e.facing;
        const bool same = same_facing == (m == 0);
        if (rule.facing_spec == FacingSame && !same) return false;
        if (rule.facing_spec == FacingReversed && same) return false;
    }
    if (rule.previous_action > 0) {
        // History runs newest first, so the action done before place j is at j + 1. The oldest
        // place has no predecessor to test, and the rule cannot apply there.
        if (j + 1 >= history_length) return false;
        const int32_t before = e.action_history[j + 1];
        if (before == -1 || before != rule.previous_action - 1) return false;
        if (rule.previous_facing_spec == FacingSame && e.facing_history[j] != e.facing_history[j + 1]) {
            return false;
        }
        if (rule.previous_facing_spec == FacingReversed && e.facing_history[j] == e.facing_history[j + 1]) {
            return false;
        }
    }
    // Place 0 is the latest, so a rule of level 3 works at places 0, 1 and 2.
    return j < rule.level;
}

// An unmirrored repeat of the current action is weakened by its same ratio alone; any other
// candidate is weakened by dislike rules from the history. The result is at least 1, so an untried
// entry always keeps some chance.
int32_t candidate_weight(const BehaviourEngine& e, const ActionChoice& entry) {
    const int32_t w0 = entry.weight;
    const int32_t t = entry.action - 1;
    int64_t w = w0;
    if (t == e.current_action && entry.mirror == 0) {
        // Wide arithmetic: a large same ratio times a long run must not wrap.
        const int64_t penalty = static_cast<int64_t>(e.actions[e.current_action].same_ratio) * e.repeat_count;
        // Weight 500 with same ratio 100 and repeat count 3 leaves 200; at count 5 it reaches 0
        // and is returned as 1.
        if (penalty > 0) w = w0 - penalty;
    } else {
        for (int32_t j = 0; j < history_length; ++j) {
            const int32_t h = e.action_history[j];
            if (h == -1) continue;
            const ActionDef& done = e.actions[h];
            for (int32_t r = 0; r < done.dislike_count; ++r) {
                const DislikeRule& rule = done.dislike[r];
                if (!rule_applies(e, rule, j, t, entry.mirror)) continue;
                // The penalty fades with age. For weight 400 and level 4, places 0 to 3 give 0,
                // 100, 200 and 300. When several rules apply the lowest value wins; they do not
                // add up.
                const int32_t c = (j * w0) / rule.level;
                if (c < w) w = c;
            }
        }
    }
    return w > 0 ? static_cast<int32_t>(w) : 1;
}

}  // namespace

// Draws by weight among the entries not yet marked as tried, and leaves the marking to the caller.
// If all are marked, entry 0 is returned, so count must be at least 1. scratch_weights needs room
// for count values.
NextChoice choose_next(ActionChoice* list, int32_t count) {
    BehaviourEngine& e = *behaviour_engine;
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        e.scratch_weights[i] = 0;
        if (list[i].tried != 0) continue;
        e.scratch_weights[i] = candidate_weight(e, list[i]);
        total += e.scratch_weights[i];
    }
    int32_t chosen = 0;
    if (total > 0) {
        // Scales the draw to 0 up to total - 1. With weights 300, 0 and 700, a draw of 16384 gives
        // 500, which entry 2 covers. The strict comparison below means a zero weight is never
        // picked.
        const int64_t r = (static_cast<int64_t>(random15()) * total) / 32768;
        int64_t sum = 0;
        for (int32_t i = 0; i < count; ++i) {
            sum += e.scratch_weights[i];
            if (r < sum) {
                chosen = i;
                break;
            }
        }
    }
    NextChoice result;
    result.index = chosen;
    result.action = list[chosen].action - 1;
    result.facing = list[chosen].mirror != 0 ? 1 - e.facing : e.facing;
    return result;
}

bool has_clearance(int32_t action, int32_t facing) {
    const BehaviourEngine& e = *behaviour_engine;
    const StageLimits limits = stage_limits(e.stage);
    const ActionDef& a = e.actions[action];
    // The clearance is written for facing 0 and is mirrored for facing 1: 40 then tests x - 40
    // against the left limit. A clearance of zero is not tested, and landing exactly on a limit is
    // allowed.
    const int32_t cx = facing == 1 ? -a.x_clearance : a.x_clearance;
    const int32_t cy = a.y_clearance;
    if (cx < 0 && e.x + cx < limits.left) return false;
    if (cx > 0 && e.x + cx > limits.right) return false;
    if (cy < 0 && e.y + cy < limits.top) return false;
    if (cy > 0 && e.y + cy > limits.bottom) return false;
    return true;
}

bool repeats_pattern(int32_t action, int32_t facing) {
    const BehaviourEngine& e = *behaviour_engine;
    int32_t i = 0;
    // Finds the latest time this action was done with this facing; the i choices after it, plus
    // the candidate, form the block to test.
    while (i < history_length && !(e.action_history[i] == action && e.facing_history[i] == facing)) {
        ++i;
    }
    // An immediate repeat, i == 0, is not treated as a pattern.
    if (i == history_length || i == 0) return false;
    for (int32_t k = 0; k < i; ++k) {
        // Both copies must lie within the history. After B, A, B the candidate A gives i = 1, and
        // place 0 matches place 2, so B, A would be doubled and the result is true.
        if (k + i + 1 > history_length - 1) return false;
        if (e.action_history[k] != e.action_history[k + i + 1] ||
            e.facing_history[k] != e.facing_history[k + i + 1]) {
            return false;
        }
    }
    return true;
}
