// What the engine tests share: the recorded diagnostics, a scripted random
// source, and tables written row by row.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine.h"

// Every text given to show_diagnostic since the last clear.
std::vector<std::string>& diagnostics();

// Feeds random15 from a fixed list while alive; counts what was drawn.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int32_t> values = {});
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    void push(int32_t value) { values_.push_back(value); }
    int32_t drawn() const { return drawn_; }
    size_t left() const { return values_.size(); }
    // Values are repeated from `fallback` once the list is used up.
    int32_t fallback = 0;

private:
    static int32_t next(void* context);
    std::deque<int32_t> values_;
    int32_t drawn_ = 0;
};

// One action written as its twelve column texts.
struct Row {
    std::string images = "1";
    std::string next = "1-100";
    std::string dx, dy, x_clearance, y_clearance, same_ratio;
    std::string x_bound, y_bound, dislike, drag, drop;
};

// Owns the texts and the column arrays of a DefinitionTable.
class TestTable {
public:
    explicit TestTable(std::vector<Row> rows, std::vector<std::string> animations = {"1"});
    const DefinitionTable& table() const { return table_; }

private:
    std::vector<Row> rows_;
    std::vector<std::string> animations_;
    std::vector<const char*> columns_[12];
    std::vector<const char*> animation_texts_;
    DefinitionTable table_{};
};

Stage make_stage(int32_t width, int32_t height, Margins margins = {});

// A bare engine record on `stage` with the counts of `table`, then
// load_behaviour alone: no checks, no diagnostics, no start state. The
// start state (action 1, frame 0, facing 0, empty histories, position at
// the left and top limits) is set when the load succeeds.
bool load_only(const DefinitionTable& table, const Stage& stage, std::string& error);
