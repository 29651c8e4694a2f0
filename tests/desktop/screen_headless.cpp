/*
 * Forwards the test display to the headless desktop. A message-box hook answers OK and records
 * each box's text and icon at the same position in two lists, which opening the display empties.
 */
#include "screen.h"

#include <zumpley_headless.h>

namespace {
std::vector<std::string> answered;
std::vector<UINT> icons;
}  // namespace

void open_test_display() {
    zh_open(640, 480, RGB(0, 0, 0));
    answered.clear();
    icons.clear();
}
void close_test_display() { zh_close(); }
void let_time_pass(int ms) { zh_advance(static_cast<std::uint32_t>(ms)); }
COLORREF screen_pixel(int x, int y) { return zh_pixel(x, y); }

void answer_boxes() {
    zh_set_message_box_hook([](const ZhMessageBox& box) {
        answered.push_back(box.text);
        icons.push_back(box.icon);
        return ZhBoxAnswer{IDOK, 0};
    });
}

std::vector<std::string> boxes_answered() { return answered; }
std::vector<UINT> box_icons_answered() { return icons; }
