#include "screen.h"

#include <zumpley_headless.h>

void open_test_display() { zh_open(640, 480, RGB(0, 0, 0)); }
void close_test_display() { zh_close(); }
