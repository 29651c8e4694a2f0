/*
 * Gives the engine tests their shared tools: a store for diagnostics, a random source with fixed
 * values, and a way from rows of text to a loaded engine. A test builds a TestTable, passes its
 * table to load_only, and steps the global engine while a ScriptedRandom, if there is one, answers
 * the draws. Engine, carry state and random source are global, so only one setup can be active at
 * a time.
 */
#include "support.h"

std::vector<std::string>& diagnostics() {
    static std::vector<std::string> texts;
    return texts;
}

void show_diagnostic(const char* text) { diagnostics().push_back(text); }

// Registers its own address as the context, so the object must stay where it is while it is the
// source.
ScriptedRandom::ScriptedRandom(std::vector<int32_t> values) : values_(values.begin(), values.end()) {
    random15_set_source(&ScriptedRandom::next, this);
}

ScriptedRandom::~ScriptedRandom() { random15_set_source(nullptr, nullptr); }

int32_t ScriptedRandom::next(void* context) {
    ScriptedRandom& self = *static_cast<ScriptedRandom*>(context);
    // Counted before the list is looked at, so draws answered by fallback count too.
    ++self.drawn_;
    if (self.values_.empty()) return self.fallback;
    const int32_t value = self.values_.front();
    self.values_.pop_front();
    return value;
}

TestTable::TestTable(std::vector<Row> rows, std::vector<std::string> animations)
    : rows_(std::move(rows)), animations_(std::move(animations)) {
    for (const Row& row : rows_) {
        // The order here must match the column numbers used below. The pointers stay valid because
        // rows_ is not changed afterwards.
        const std::string* texts[12] = {&row.images,      &row.next,        &row.dx,         &row.dy,
                                        &row.x_clearance, &row.y_clearance, &row.same_ratio, &row.x_bound,
                                        &row.y_bound,     &row.dislike,     &row.drag,       &row.drop};
        for (int c = 0; c < 12; ++c) columns_[c].push_back(texts[c]->c_str());
    }
    for (const std::string& text : animations_) animation_texts_.push_back(text.c_str());
    table_.action_count = static_cast<int32_t>(rows_.size());
    table_.images = columns_[0].data();
    table_.next = columns_[1].data();
    table_.dx = columns_[2].data();
    table_.dy = columns_[3].data();
    table_.x_clearance = columns_[4].data();
    table_.y_clearance = columns_[5].data();
    table_.same_ratio = columns_[6].data();
    table_.x_bound = columns_[7].data();
    table_.y_bound = columns_[8].data();
    table_.dislike = columns_[9].data();
    table_.drag = columns_[10].data();
    table_.drop = columns_[11].data();
    table_.dialog_animation_count = static_cast<int32_t>(animations_.size());
    table_.dialog_animations = animation_texts_.data();
}

Stage make_stage(int32_t width, int32_t height, Margins margins) {
    Stage stage;
    stage.screen_width = width;
    stage.screen_height = height;
    stage.margins = margins;
    return stage;
}

bool load_only(const DefinitionTable& table, const Stage& stage, std::string& error) {
    engine_destroy();
    behaviour_engine = new BehaviourEngine();
    BehaviourEngine& e = *behaviour_engine;
    e.stage = stage;
    e.image_count = builtin_image_count;
    e.cell_width = stage.cell_width;
    e.cell_height = stage.cell_height;
    e.action_count = table.action_count;
    e.start_action = 1;
    e.dialog_animation_count = table.dialog_animation_count;
    // The carry state lives outside the engine record, so a carry from an earlier test would
    // otherwise survive.
    carry_state = CarryState{};
    // After a failed load the new record stays in place, without a start position or empty
    // histories.
    if (!load_behaviour(table, error)) return false;
    const StageLimits limits = stage_limits(stage);
    e.x = limits.left;
    e.y = limits.top;
    for (int32_t i = 0; i < history_length; ++i) {
        e.action_history[i] = -1;
        e.facing_history[i] = 2;
    }
    sprite_view.x = e.x;
    sprite_view.y = e.y;
    return true;
}
