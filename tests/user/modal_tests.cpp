// The modal loops of popup menus and message boxes run on the same queue:
// other windows keep their timers while one is open, and what the user
// chooses arrives as it would on Windows.
#include "recorder.h"

namespace {

// Runs a program whose window opens a popup menu on a right press and a message box on a left
// press, and checks that its 150 ms timer goes on meanwhile. The window procedure writes what
// happened into the global program, which the tests reset before zh_launch and read between
// injected inputs. Both modal calls return to the procedure only after the menu or box has closed.
class Modal : public Desktop {};

// The values of -1 mean that no modal call has returned yet, which tells an open box from an
// answered one and no call from zero ticks.
struct Program {
  int ticks = 0;                  // timer 1 of the main window
  int ticks_while_open = -1;      // ticks counted when the modal call returned
  std::vector<WPARAM> commands;   // WM_COMMAND low words
  int box_result = -1;
};
Program program;

// Entered again while a modal call is waiting: the inner loop dispatches WM_TIMER here, so
// program.ticks grows between the two readings around the call.
LRESULT CALLBACK owner_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_TIMER: ++program.ticks; return 0;
    case WM_RBUTTONDOWN: {
      HMENU loaded = LoadMenuA(nullptr, MAKEINTRESOURCEA(105));
      HMENU menu = GetSubMenu(loaded, 0);
      // The press gives client coordinates and the menu wants screen ones: (10, 20) becomes (110,
      // 120) again.
      POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      ClientToScreen(w, &p);
      int before = program.ticks;
      // Without the flag that returns the choice, the chosen item arrives later as WM_COMMAND.
      TrackPopupMenu(menu, 0, p.x, p.y, 0, w, nullptr);
      program.ticks_while_open = program.ticks - before;
      // The submenu belongs to the loaded menu and is freed with it.
      DestroyMenu(loaded);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      int before = program.ticks;
      program.box_result = MessageBoxA(w, "Something failed", "Zumpley", MB_OK | MB_ICONERROR);
      program.ticks_while_open = program.ticks - before;
      return 0;
    }
    case WM_COMMAND: program.commands.push_back(LOWORD(wp)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(w, m, wp, lp);
  }
}

int owner_program(void*) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "Owner";
  RegisterClassExA(&wc);
  HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Owner", "", WS_POPUP | WS_VISIBLE,
                           100, 100, 60, 100, nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, 1, 150, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return static_cast<int>(m.wParam);
}

bool menu_open() {
  // #32768 is the class name Windows gives to popup menus.
  for (const ZhWindow& w : zh_windows())
    if (w.visible && w.class_name == "#32768") return true;
  return false;
}

TEST_F(Modal, MenuChoiceArrivesAsCommandWhileTimersKeepFiring) {
  program = Program{};
  ASSERT_TRUE(zh_launch(owner_program, nullptr));
  zh_mouse_move(110, 120);
  zh_mouse_down(ZH_RIGHT);
  ASSERT_TRUE(menu_open());
  // Letting go of the button that opened the menu must not close it.
  zh_mouse_up(ZH_RIGHT);
  zh_run(1500);  // ten ticks while the menu stays open
  EXPECT_TRUE(menu_open());
  EXPECT_EQ(program.ticks, 10);
  zh_key('O');   // "&Option"
  EXPECT_FALSE(menu_open());
  EXPECT_EQ(program.ticks_while_open, 10);
  // The command is handled within zh_key, with no further zh_run.
  EXPECT_EQ(program.commands, (std::vector<WPARAM>{40007}));
}

TEST_F(Modal, ClickElsewhereCancelsTheMenuWithoutACommand) {
  program = Program{};
  ASSERT_TRUE(zh_launch(owner_program, nullptr));
  zh_mouse_move(110, 120);
  zh_mouse_down(ZH_RIGHT);
  zh_mouse_up(ZH_RIGHT);
  ASSERT_TRUE(menu_open());
  zh_click(380, 280);
  zh_run(10);
  EXPECT_FALSE(menu_open());
  EXPECT_TRUE(program.commands.empty());
  // 10 ms is too short for a tick. Zero instead of -1 shows that the menu call did return.
  EXPECT_EQ(program.ticks_while_open, 0);
}

TEST_F(Modal, MessageBoxAnsweredByTheHookWhileTheOwnersTimerRuns) {
  program = Program{};
  zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 600}; });
  ASSERT_TRUE(zh_launch(owner_program, nullptr));
  HWND owner = zh_find("Owner");
  zh_click(110, 120);
  EXPECT_EQ(program.box_result, -1);  // still open
  zh_run(1000);
  EXPECT_EQ(program.box_result, IDOK);
  // The tick due at the moment of the answer still counts; those at 750 and 900 come after the box
  // has closed.
  EXPECT_EQ(program.ticks_while_open, 4);  // 150, 300, 450, 600
  const auto& boxes = zh_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "Something failed");
  EXPECT_EQ(boxes[0].caption, "Zumpley");
  EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
  // The log keeps the handle of a box whose window is gone.
  EXPECT_FALSE(IsWindow(boxes[0].box));
}

TEST_F(Modal, MessageBoxLeftOpenClosesOnEnter) {
  program = Program{};
  ASSERT_TRUE(zh_launch(owner_program, nullptr));
  zh_click(110, 120);
  zh_run(450);
  // With no hook to answer it, the box stays open until a key is pressed.
  ASSERT_EQ(zh_message_boxes().size(), 1u);
  EXPECT_TRUE(IsWindow(zh_message_boxes()[0].box));
  EXPECT_EQ(program.box_result, -1);
  zh_key(VK_RETURN);
  EXPECT_EQ(program.box_result, IDOK);
  EXPECT_EQ(program.ticks_while_open, 3);
}

}  // namespace
