// The process-wide engine records and the published view.
#include "engine/engine.h"

BehaviourEngine* behaviour_engine = nullptr;
SpriteView sprite_view = {};
CarryState carry_state = {};

StageLimits stage_limits(const Stage& stage) {
    // The limits bound the cell's left and top edges, so right and bottom subtract the cell size.
    // They can fall below left and top on a small stage.
    StageLimits limits;
    limits.left = stage.margins.left;
    limits.right = stage.screen_width - stage.cell_width - stage.margins.right;
    limits.top = stage.margins.top;
    limits.bottom = stage.screen_height - stage.cell_height - stage.margins.bottom;
    return limits;
}

void publish_frame() {
    BehaviourEngine& e = *behaviour_engine;
    const ActionDef& action = e.actions[e.current_action];
    const int32_t n = action.frames[e.frame];
    // Frames hold image numbers from 1, negative when mirrored: -5 shows cell 4 with the facing
    // flipped.
    sprite_view.cell = (n < 0 ? -n : n) - 1;
    sprite_view.mirrored = n > 0 ? e.facing : 1 - e.facing;
}
