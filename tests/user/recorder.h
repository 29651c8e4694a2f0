// A test window class whose procedure records every message it sees, and a
// fixture that opens a fresh headless desktop for each test.
#pragma once

#include <windows.h>
#include <zumpley_headless.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Seen {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Messages the recorder keeps (the rest pass unrecorded to DefWindowProcA).
extern std::vector<UINT> recorded_messages;
extern std::vector<Seen> seen;
// Called for every message before the default handling; return true to
// swallow it (the procedure then returns 0).
extern std::function<bool(HWND, UINT, WPARAM, LPARAM)> on_message;

// Registers "Recorder" (no background brush) and "RecorderDbl" (CS_DBLCLKS,
// white background brush) once per desktop.
void register_recorder_classes();
HWND make_window(const char* cls, int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
                 DWORD ex_style = 0, HWND parent = nullptr);
// Pumps every message due now, dispatching each; returns how many.
int pump();
std::vector<UINT> messages_for(HWND window);

// Paints the whole client area in one colour on WM_PAINT.
void paint_solid(HWND window, COLORREF colour);

class Desktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
