// The loader: turns the behaviour text into the action table and the dialog
// animations, checking syntax and ranges as it goes. Every list it allocates
// is zeroed and attached to the engine record at once, so engine_destroy can
// free a load that stopped halfway.
#include <new>

#include "engine/engine_internal.h"

namespace {

// A missing column and a missing cell both read as the empty text, so callers can look at the
// first character or build a std::string without a null check of their own.
const char* column_text(const char* const* column, int32_t index) {
    if (column == nullptr || column[index] == nullptr) return "";
    return column[index];
}

// ImagesMissing and ImagesNoMemory leave the caller's outputs untouched, while ImagesInvalid comes
// after the frame list has been handed out. load_behaviour therefore stops at once on the first
// two but still parses the rest of the action after the third.
enum ImageListStatus {
    ImagesOk,
    ImagesMissing,
    ImagesNoMemory,
    ImagesInvalid
};

// Reads one image list into a fresh frame list. The frame list and its count
// are handed out as soon as they exist, even when a later item is invalid.
ImageListStatus parse_image_list(const char* text, int32_t image_count, int32_t& frame_count,
                                 int16_t*& frames) {
    std::string copy = text != nullptr ? text : "";
    // Trimming has to come before splitting: split_items keeps a run of blanks as an item, so a
    // cell of blanks alone would otherwise count as one bad image instead of as no images.
    trim_spaces(copy);
    std::vector<std::string> items = split_items(copy);
    if (items.empty()) return ImagesMissing;
    int16_t* list = new (std::nothrow) int16_t[items.size()]();
    if (list == nullptr) return ImagesNoMemory;
    frames = list;
    frame_count = static_cast<int32_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        trim_spaces(item);
        to_upper(item);
        int64_t number = 0;
        // The R mark is stored as a negative number, which publish_frame later turns into a
        // flipped facing: "R5" becomes -5. number_value reads a sign too, so "-5" gives the same
        // entry.
        if (!item.empty() && item[0] == 'R') {
            number = -number_value(item.substr(1));
        } else {
            number = number_value(item);
        }
        const int64_t magnitude = number < 0 ? -number : number;
        // Image numbers run from 1 to image_count. An item without digits reads 0 and is refused
        // here too, as is a number that saturated.
        if (magnitude == 0 || magnitude > image_count) return ImagesInvalid;
        list[i] = static_cast<int16_t>(number);
    }
    return ImagesOk;
}

// Shared by both list parsers. The index counts from 0 while messages count actions from 1, hence
// the added one.
std::string syntax_message(int32_t action_index, const std::string& item) {
    return format_text("** ERROR : For action %d, syntax error for dislike action : %s", action_index + 1,
                       item.c_str());
}

// A signed offset below half of `extent`; anything else reads 0.
int32_t parse_offset(const char* text, int32_t extent) {
    // Only the outermost form "-digits" or "digits" is read, with no trimming, so "+5" and " 5"
    // both give 0. A lone "-" gives 0 as well, because is_all_digits accepts the empty rest and
    // digits_value reads it as 0.
    std::string rest = text;
    if (rest.empty()) return 0;
    bool negative = false;
    if (rest[0] == '-') {
        negative = true;
        rest.erase(0, 1);
    }
    if (!is_all_digits(rest.c_str())) return 0;
    const int64_t value = digits_value(rest);
    // Half the extent is itself excluded: with an extent of 1024, "511" and "-511" are kept, but
    // "512" and "-512" read 0.
    if (value >= extent / 2) return 0;
    return static_cast<int32_t>(negative ? -value : value);
}

// The ratio is stored times ten, like the weights of the choice lists: "25" becomes 250. The
// product is formed in 64 bits, where even a saturated value fits, so "214748365" is seen to
// exceed 32 bits and reads 0 instead of wrapping.
int32_t parse_same_ratio(const char* text) {
    if (text[0] == '\0' || !is_all_digits(text)) return 0;
    const int64_t value = digits_value(text) * 10;
    return value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

// An action reference, bounded by the table's own actions as well, so that
// no drag or drop action can name an action that does not exist.
int32_t parse_reference(const char* text, int32_t action_count) {
    std::string rest = text;
    if (rest.empty()) return 0;
    bool negative = false;
    // A leading r is kept as a negative sign: "r12" gives -12. A lone "r" gives 0.
    if (rest[0] == 'r' || rest[0] == 'R') {
        negative = true;
        rest.erase(0, 1);
    }
    if (!is_all_digits(rest.c_str())) return 0;
    const int64_t value = digits_value(rest);
    // Both bounds apply. In a table of 20 actions "25" reads 0, and in a table of 100 actions "40"
    // reads 0 because it exceeds reference_limit.
    if (value > reference_limit || value > action_count) return 0;
    return static_cast<int32_t>(negative ? -value : value);
}

// Strips at most one mark from the text in place, so the caller can demand that the remainder is
// digits. "r12" gives FacingReversed and leaves "12"; "r*12" leaves "*12", which then fails the
// caller's digit check.
uint8_t take_facing_mark(std::string& text) {
    if (text.empty()) return FacingSame;
    if (text[0] == 'r' || text[0] == 'R') {
        text.erase(0, 1);
        return FacingReversed;
    }
    if (text[0] == '*') {
        text.erase(0, 1);
        return FacingAny;
    }
    return FacingSame;
}

const char* const allocation_message = "** ERROR : Fail to allocate memory ...";

}  // namespace

// Parses items of the form "action-ratio", with an optional r before the action: "r3-25" becomes
// action 3, mirror 1, weight 250. It returns 0 on success, or 1 with error set. The list must hold
// at least one item, which is why load_behaviour skips the call for empty bound cells.
int parse_choice_list(const char* text, int32_t action_index, std::string& error, int32_t& count,
                      ActionChoice*& list) {
    std::string copy = text != nullptr ? text : "";
    trim_spaces(copy);
    std::vector<std::string> items = split_items(copy);
    if (items.empty()) {
        error = format_text("** ERROR : Invalid next action list syntax for action %d", action_index + 1);
        return 1;
    }
    count = static_cast<int32_t>(items.size());
    // The zeroing also clears the tried mark of each entry, which nothing below sets and which the
    // successor search in engine_step relies on.
    ActionChoice* entries = new (std::nothrow) ActionChoice[items.size()]();
    if (entries == nullptr) {
        error = allocation_message;
        return 1;
    }
    list = entries;
    // The engine record must exist and carry its action count before any list is parsed. Targets
    // are checked against that count only, so an action may name one further down the table that
    // has not been read yet.
    const int32_t action_count = behaviour_engine->action_count;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        trim_spaces(item);
        // The first minus divides the item, and the digit check on the ratio then refuses a second
        // one, as in "3-2-5". Blanks are trimmed only around the whole item, so "3 - 25" is a
        // syntax error.
        const size_t minus = item.find('-');
        if (minus == std::string::npos) {
            error = syntax_message(action_index, item);
            return 1;
        }
        std::string left = item.substr(0, minus);
        const std::string ratio = item.substr(minus + 1);
        if (left.empty() || ratio.empty() || !is_all_digits(ratio.c_str())) {
            error = syntax_message(action_index, item);
            return 1;
        }
        uint8_t mirror = 0;
        if (left[0] == 'r' || left[0] == 'R') {
            mirror = 1;
            left.erase(0, 1);
        }
        // is_all_digits accepts the empty text, so emptiness needs its own test. It is repeated
        // here because removing the mark from "r-5" leaves nothing.
        if (left.empty() || !is_all_digits(left.c_str())) {
            error = syntax_message(action_index, item);
            return 1;
        }
        const int64_t action = digits_value(left);
        // The factor of ten makes 3276 the largest ratio that passes: it gives 32760, while 3277
        // gives 32770, above INT16_MAX.
        const int64_t weight = digits_value(ratio) * 10;
        // A weight that does not fit its 16 bits is out of range, not wrapped.
        if (weight <= 0 || weight > INT16_MAX || action <= 0 || action > action_count) {
            // The weight is multiplied by appending a zero to its text, so that a number too wide
            // for 64 bits is still quoted exactly. "007" is shown as 70, and zero stays "0" rather
            // than becoming "00".
            const std::string shown_ratio = decimal_text(ratio);
            const std::string shown_weight = shown_ratio == "0" ? shown_ratio : shown_ratio + "0";
            error = format_text("** ERROR : For action %d, invalid ratio %s, or next action %s",
                                action_index + 1, shown_weight.c_str(), decimal_text(left).c_str());
            return 1;
        }
        entries[i].weight = static_cast<int16_t>(weight);
        entries[i].action = static_cast<int16_t>(action);
        entries[i].mirror = mirror;
    }
    return 0;
}

// Parses items of the form "action-level" or "action-level:previous", where either action may
// carry a facing mark. "r4-2:*7" becomes action 4 with FacingReversed, level 2, previous action 7
// with FacingAny. Unlike a choice list, a list without items succeeds and leaves count and list as
// they were.
int parse_dislike_list(const char* text, int32_t action_index, std::string& error, int32_t& count,
                       DislikeRule*& list) {
    std::string copy = text != nullptr ? text : "";
    trim_spaces(copy);
    std::vector<std::string> items = split_items(copy);
    if (items.empty()) return 0;
    count = static_cast<int32_t>(items.size());
    DislikeRule* rules = new (std::nothrow) DislikeRule[items.size()]();
    if (rules == nullptr) {
        error = allocation_message;
        return 1;
    }
    list = rules;
    const int32_t action_count = behaviour_engine->action_count;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        trim_spaces(item);
        const size_t minus = item.find('-');
        if (minus == std::string::npos) {
            error = syntax_message(action_index, item);
            return 1;
        }
        std::string head = item.substr(0, minus);
        const std::string rest = item.substr(minus + 1);
        const size_t colon = rest.find(':');
        const std::string level_text = colon == std::string::npos ? rest : rest.substr(0, colon);
        // A missing colon and a colon with nothing after it both leave the tail empty, so "4-2:"
        // loads exactly like "4-2".
        std::string tail = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (head.empty() || level_text.empty() || !is_all_digits(level_text.c_str())) {
            error = syntax_message(action_index, item);
            return 1;
        }
        const uint8_t facing_spec = take_facing_mark(head);
        if (head.empty() || !is_all_digits(head.c_str())) {
            error = syntax_message(action_index, item);
            return 1;
        }
        const int64_t action = digits_value(head);
        const int64_t level = digits_value(level_text);
        // Zero stands for no previous action. The range check below lets it pass, so "4-2:0" gives
        // the same rule as "4-2", whereas a zero for the disliked action itself is refused.
        int64_t previous = 0;
        uint8_t previous_spec = FacingSame;
        if (!tail.empty()) {
            previous_spec = take_facing_mark(tail);
            if (tail.empty() || !is_all_digits(tail.c_str())) {
                error = syntax_message(action_index, item);
                return 1;
            }
            previous = digits_value(tail);
        }
        // A level too wide for its 16 bits is out of range, not wrapped.
        if (level <= 0 || level > INT16_MAX || action <= 0 || action > action_count ||
            previous > action_count) {
            error =
                format_text("** ERROR : For action %d, invalid level %s, or dislike action %s",
                            action_index + 1, decimal_text(level_text).c_str(), decimal_text(head).c_str());
            return 1;
        }
        rules[i].action = static_cast<int16_t>(action);
        rules[i].facing_spec = facing_spec;
        rules[i].level = static_cast<int16_t>(level);
        rules[i].previous_action = static_cast<int16_t>(previous);
        rules[i].previous_facing_spec = previous_spec;
    }
    return 0;
}

// Allocates one weight buffer as long as the longest list that list_for_event can return, so it
// must run after all actions are loaded. Lists of 3, 5 and 2 entries give a buffer of 5.
int size_weight_scratch(std::string& error) {
    BehaviourEngine& e = *behaviour_engine;
    int32_t longest = 0;
    for (int32_t i = 0; i < e.action_count; ++i) {
        const ActionDef& a = e.actions[i];
        if (a.next_count > longest) longest = a.next_count;
        if (a.x_bound_count > longest) longest = a.x_bound_count;
        if (a.y_bound_count > longest) longest = a.y_bound_count;
    }
    // Each loaded action has at least one successor, so a longest length of 0 means that the table
    // has no actions.
    if (longest == 0) {
        error = "** ERROR : Invalid format";
        return 1;
    }
    e.scratch_weights = new (std::nothrow) int32_t[static_cast<size_t>(longest)]();
    if (e.scratch_weights == nullptr) {
        error = allocation_message;
        return 1;
    }
    e.scratch_count = longest;
    return 0;
}

// Expects the engine record to hold the action count, image count and stage already, since the
// cells are checked against them. A table without actions skips both the allocation and the loop
// and is refused by size_weight_scratch.
bool load_behaviour(const DefinitionTable& table, std::string& error) {
    BehaviourEngine& e = *behaviour_engine;
    if (e.action_count > 0) {
        e.actions = new (std::nothrow) ActionDef[static_cast<size_t>(e.action_count)]();
        if (e.actions == nullptr) {
            error = allocation_message;
            return false;
        }
    }
    for (int32_t i = 0; i < e.action_count; ++i) {
        ActionDef& a = e.actions[i];
        const int32_t n = i + 1;
        // After an invalid cell the remaining columns of the same action are still parsed. Each
        // later failure overwrites error, so the message reported is that of the last bad column.
        bool failed = false;

        switch (parse_image_list(column_text(table.images, i), e.image_count, a.frame_count, a.frames)) {
        case ImagesOk: break;
        case ImagesMissing:
            error = format_text("** ERROR : Not define images for animation action : %d ...", n);
            return false;
        case ImagesNoMemory:
            error = format_text("** ERROR : Fail to allocate memory for animation action : %d ...", n);
            return false;
        case ImagesInvalid:
            error = format_text("** ERROR : Invalid image no. for animation action : %d ...", n);
            failed = true;
            break;
        }

        if (parse_choice_list(column_text(table.next, i), i, error, a.next_count, a.next) != 0) {
            failed = true;
        }
        // Offsets, ratio and references have no error path: an unusable cell becomes 0 and the
        // load goes on.
        a.dx = parse_offset(column_text(table.dx, i), e.stage.screen_width);
        a.dy = parse_offset(column_text(table.dy, i), e.stage.screen_height);
        a.x_clearance = parse_offset(column_text(table.x_clearance, i), e.stage.screen_width);
        a.y_clearance = parse_offset(column_text(table.y_clearance, i), e.stage.screen_height);
        a.same_ratio = parse_same_ratio(column_text(table.same_ratio, i));
        const char* x_bound = column_text(table.x_bound, i);
        // An empty cell means no reaction to this limit. A cell of blanks is not empty and fails,
        // because parse_choice_list finds no items in it.
        if (x_bound[0] != '\0' && parse_choice_list(x_bound, i, error, a.x_bound_count, a.x_bound) != 0) {
            failed = true;
        }
        const char* y_bound = column_text(table.y_bound, i);
        if (y_bound[0] != '\0' && parse_choice_list(y_bound, i, error, a.y_bound_count, a.y_bound) != 0) {
            failed = true;
        }
        const char* dislike = column_text(table.dislike, i);
        if (dislike[0] != '\0' && parse_dislike_list(dislike, i, error, a.dislike_count, a.dislike) != 0) {
            failed = true;
        }
        a.drag_action = parse_reference(column_text(table.drag, i), e.action_count);
        a.drop_action = parse_reference(column_text(table.drop, i), e.action_count);
        // Loading ends with the first action that had a bad cell, and the actions after it stay
        // zeroed.
        if (failed) return false;
    }
    return size_weight_scratch(error) == 0;
}

// Stops at the first bad animation, unlike load_behaviour, because there are no further columns to
// read. Animations after it keep a null frame list and a count of 0.
bool load_dialog_animations(const DefinitionTable& table, std::string& error) {
    BehaviourEngine& e = *behaviour_engine;
    // The About dialog draws its animation as a random value modulo this
    // count, so a table needs at least one.
    if (e.dialog_animation_count <= 0) {
        error = "** ERROR : Not define any dialog animation ...";
        return false;
    }
    e.dialog_animations = new (std::nothrow) DialogAnimation[static_cast<size_t>(e.dialog_animation_count)]();
    if (e.dialog_animations == nullptr) {
        error = allocation_message;
        return false;
    }
    for (int32_t k = 0; k < e.dialog_animation_count; ++k) {
        DialogAnimation& d = e.dialog_animations[k];
        const int32_t n = k + 1;
        switch (parse_image_list(column_text(table.dialog_animations, k), e.image_count, d.frame_count,
                                 d.frames)) {
        case ImagesOk: break;
        case ImagesMissing:
            error = format_text("** ERROR : Not define images for dialog animation action : %d ...", n);
            return false;
        case ImagesNoMemory:
            error = format_text("** ERROR : Fail to allocate memory for dialog animation action : %d ...", n);
            return false;
        case ImagesInvalid:
            error = format_text("** ERROR : Invalid image no. for dialog animation action : %d ...", n);
            return false;
        }
    }
    return true;
}
