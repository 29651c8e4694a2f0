#include "screen.h"

void open_test_display() {}
void close_test_display() {}
