// A steady tick of a moving, repainting window allocates nothing in the
// window layer: every message, context and surface is made before.
#include "recorder.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Allocation : public Desktop {};

TEST_F(Allocation, SteadyTicksAllocateNothing) {
  HWND w = make_window("Recorder", 10, 10, 60, 100);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP frame = CreateCompatibleBitmap(mem, 60, 100);
  SelectObject(mem, frame);
  on_message = [&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_TIMER) {
      RECT r;
      GetWindowRect(h, &r);
      InvalidateRgn(h, nullptr, FALSE);
      MoveWindow(h, r.left + 1, r.top, 60, 100, TRUE);
      UpdateWindow(h);
      return true;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      BitBlt(dc, 0, 0, 60, 100, mem, 0, 0, SRCCOPY);
      EndPaint(h, &ps);
      return true;
    }
    return false;
  };
  SetTimer(w, 1, 150, nullptr);
  MSG m;
  auto tick = [&] {
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (m.message == WM_TIMER) return;
    }
  };
  for (int i = 0; i < 10; ++i) tick();
  long before = allocations.load();
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(allocations.load() - before, 0);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10 + 110);
  on_message = nullptr;
  DeleteDC(mem);
  DeleteObject(frame);
}

}  // namespace
