// The film-strip animation of the About dialog, on the engine's fields only.
#include "engine/engine_internal.h"

void dialog_anim_pick() {
    BehaviourEngine& e = *behaviour_engine;
    // The remainder keeps the index within the table; the animation count must not be zero.
    e.dialog_animation_index = random15() % e.dialog_animation_count;
    e.dialog_animation_frame = 0;
}

void dialog_anim_advance() {
    BehaviourEngine& e = *behaviour_engine;
    ++e.dialog_animation_frame;
    // Wraps to the first frame, so the strip loops until another is picked.
    if (e.dialog_animation_frame >= e.dialog_animations[e.dialog_animation_index].frame_count) {
        e.dialog_animation_frame = 0;
    }
}

// Reads the current frame without advancing, so repeated calls give the same image.
int32_t dialog_anim_image() {
    const BehaviourEngine& e = *behaviour_engine;
    return e.dialog_animations[e.dialog_animation_index].frames[e.dialog_animation_frame];
}
