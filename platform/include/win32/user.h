// Windows, classes, messages, the queue, timers, painting, input, capture,
// cursors, window shapes and screen metrics of our Win32 subset: Win32's
// names, signatures and numeric values, so that the program compiles
// unchanged against either the real headers or these. Dialogs, controls, menus and message boxes are in
// win32/ui.h.
#pragma once

#include "base.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Records ------------------------------------------------------------------

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// When a WM_TIMER carries one of these in its lParam, DispatchMessageA calls it instead of the
// window procedure. The third argument is the timer id, the last a tick count in milliseconds.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// cbSize must hold sizeof(WNDCLASSEXA) before the record is passed on. hbrBackground takes a real
// brush or a system colour number plus one cast to HBRUSH: COLOR_BTNFACE is 15, so it is given as
// 16. The added one keeps COLOR_SCROLLBAR, which is 0, apart from a null brush.
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

// The older form, without cbSize and hIconSm. The missing first field shifts the rest, so a
// pointer to one form can't be cast to the other.
typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

// time and pt tell when the message was posted and where the pointer was then, not the state when
// the program gets round to handling it.
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

// BeginPaint fills this and EndPaint needs the same record back. A nonzero fErase means the
// background has not been erased and the program must do it. rcPaint is in client coordinates.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// The lParam of WM_NCCREATE and WM_CREATE points to one of these. lpCreateParams is the last
// argument of CreateWindowExA, which lets a window procedure receive its own data before the call
// returns. Sizes and positions stand as cy, cx, y, x, the reverse of the call's argument order, so
// a positional initialiser written in the call's order would swap them.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

// The lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. In the first, a window procedure may
// edit the fields to alter the move before it happens. Check flags before using the numbers: with
// SWP_NOMOVE set, x and y mean nothing, and with SWP_NOSIZE neither do cx and cy.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// The lParam of WM_STYLECHANGING and WM_STYLECHANGED, whose wParam is GWL_STYLE or GWL_EXSTYLE to
// tell which set of bits this is. Only during the first message can styleNew still be edited.
typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

// ---- Classes and windows ---------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* window_class);
ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class);
// Fails while a window of the class still exists, so destroy those first.
BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE instance);
BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR class_name, WNDCLASSEXA* out);

// parent: the parent of a WS_CHILD window, otherwise the owner. For a child,
// menu is its control id. CW_USEDEFAULT in x places a top-level window at a
// cascade position; in width it gives a default size.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Destroys the windows it owns first, then its children (each getting
// WM_DESTROY after its parent), then itself. Releases capture and focus
// held by any of them.
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
// Looks at WS_VISIBLE on the window and its parents, so a window wholly covered by others still
// counts as visible.
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
// The result is the earlier state, nonzero if the window was disabled before, and not a sign of
// success.
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsChild(HWND parent, HWND window);
// Gives the parent of a child window but the owner of an owned popup. GetAncestor with GA_PARENT
// never gives the owner.
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetWindow(HWND window, UINT relation);
HWND WINAPI GetAncestor(HWND window, UINT flags);
// Searches top-level windows only; a null name matches any.
HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);

// LONG is 32 bits in Win32, so on a 64-bit build a pointer or procedure address doesn't fit
// through this pair; use the LongPtr calls for those.
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
// Returns the previous value, which a subclass needs to keep when it replaces GWLP_WNDPROC, so
// that it can pass messages on. A result of 0 may mean failure or simply that the old value was 0.
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
// size counts the terminating null but the result does not. For a text of 5 characters,
// GetWindowTextLengthA gives 5 and the buffer needs 6.
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLengthA(HWND window);

// Does moving, sizing, restacking and showing in one step; the SWP_NO flags switch off the parts
// whose arguments should be ignored. A child's x and y are relative to its parent's client area, a
// top-level window's to the screen.
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI BringWindowToTop(HWND window);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI GetActiveWindow(void);

BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
// left and top are always 0, so right and bottom are the width and height. GetWindowRect gives
// screen coordinates instead.
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
BOOL WINAPI ClientToScreen(HWND window, POINT* point);
// Grows a wanted client rectangle in place to the window rectangle that holds it. left and top may
// become negative, so take the window size as right - left and bottom - top. Scroll bars are not
// counted.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);

int WINAPI GetSystemMetrics(int index);
DWORD WINAPI GetSysColor(int index);
// The brush belongs to the system, so the caller must not delete it.
HBRUSH WINAPI GetSysColorBrush(int index);

// Window procedures pass on what they don't handle. The default for WM_CLOSE is to destroy the
// window, and for WM_PAINT to validate it.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- The message queue -------------------------------------------------------------

// Retrieval order: sent messages first (delivered inside the call), then
// posted, then input, then WM_PAINT for an invalid window, then WM_TIMER.
// GetMessageA returns 0 for WM_QUIT, -1 for an invalid window filter.
BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last);
// Returns 0 at once when nothing matches instead of waiting. WM_QUIT gives a nonzero result here
// like other messages, so a loop built on this call has to compare message with WM_QUIT itself.
BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Returns before the message is handled, so a pointer to a local in wparam or lparam may be dead
// by then. SendMessageA waits and returns the procedure's result.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Posts a WM_CHAR for key presses that make a character and leaves the message itself as it was.
// Call it before DispatchMessageA, and dispatch the message as well.
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
// Only asks for the end: the call returns, and GetMessageA later gives 0 with exit_code in the
// message's wParam.
void WINAPI PostQuitMessage(int exit_code);

// Intervals below USER_TIMER_MINIMUM are taken as USER_TIMER_MINIMUM. At
// most one WM_TIMER per timer is ever pending.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT interval_ms, TIMERPROC procedure);
// Takes the window and id the timer was set with. For a timer set with a null window, the id is
// the one SetTimer returned.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// ---- Painting ------------------------------------------------------------------------

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT straight to the window procedure, past the queue, and does nothing if no part of
// the window is invalid.
BOOL WINAPI UpdateWindow(HWND window);
// Also validates the window. A WM_PAINT handler that skips this pair without validating otherwise
// gets WM_PAINT again and again, and since paint comes before WM_TIMER in the retrieval order,
// timers would starve.
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND window);
HDC WINAPI GetWindowDC(HWND window);
// Pairs with GetDC and GetWindowDC; a DC from BeginPaint goes back through EndPaint.
int WINAPI ReleaseDC(HWND window, HDC dc);

// Takes ownership of region (null: back to the plain rectangle) and frees
// the window's previous one. Window coordinates. Clicks outside the shape
// go to the window below.
int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the shape into a region the caller has already created and still owns. ERROR also covers
// a window that has no shape set.
int WINAPI GetWindowRgn(HWND window, HRGN region);

// ---- Input -----------------------------------------------------------------------------

HWND WINAPI SetCapture(HWND window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
// Negative while the key is down, since the high bit is the sign of a SHORT; the low bit is the
// toggle state of keys such as VK_CAPITAL. The state goes with the messages retrieved so far, not
// with the keyboard at this instant.
SHORT WINAPI GetKeyState(int virtual_key);
// Returns the cursor shown before. While a window has the capture the
// window layer never changes the cursor by itself.
HCURSOR WINAPI SetCursor(HCURSOR cursor);
BOOL WINAPI MessageBeep(UINT type);

#ifdef __cplusplus
}
#endif

// ---- Constants ----------------------------------------------------------------------------

#define CW_USEDEFAULT ((int)0x80000000)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Zero, so testing a style with & WS_OVERLAPPED can never succeed.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. Test with (style & WS_CAPTION) == WS_CAPTION, because a
// window with only WS_BORDER also gives a nonzero &.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// This bit and the next are also WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. Controls in a dialog
// read them as group and tab stop, captioned windows as the two boxes.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_SIZEBOX WS_THICKFRAME
// Adds up to 0x00CF0000.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOACTIVATE 0x08000000L

// Negative so as not to clash with offsets from 0 upwards, which address the cbWndExtra bytes of
// the window. The GWLP_ names share these numbers.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GA_PARENT 1
// Follows parents only; GA_ROOTOWNER follows owners too.
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// Mostly flags that turn something off. After a style change, SWP_NOSIZE | SWP_NOMOVE |
// SWP_NOZORDER | SWP_FRAMECHANGED (0x0027) has the frame worked out again while the window stays
// put.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400

// Special values for insert_after, not real windows. HWND_TOP equals null, so a null insert_after
// means the top unless SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// In milliseconds: a timer asked for every 1 ms runs at 10, at most 100 ticks a second.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// Messages.
#define WM_NULL 0x0000
// Returning -1 abandons the creation, and CreateWindowExA then gives null.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
// The last message a window gets, after WM_DESTROY, and so the place to free data kept for it.
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
// The answer decides what follows: HTCLIENT leads to the WM_MOUSEMOVE family, other areas such as
// HTCAPTION to the WM_NC mouse messages. lParam holds screen coordinates.
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
// The FIRST and LAST names bound a range for the first and last filters of GetMessageA and
// PeekMessageA.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// Its lParam holds screen coordinates, whereas the button and move messages above carry client
// ones.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
// From here to 0x7FFF the numbers are private to a window class, so two classes may use one number
// differently. WM_APP starts the range private to the whole program.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_SIZE, WM_ACTIVATE, WM_NCHITTEST, WM_SYSCOMMAND and WM_SETCURSOR values.
#define SIZE_RESTORED 0
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18
#define HTCLOSE 20
// The low four bits of WM_SYSCOMMAND's wParam are used by the system, so mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_CLOSE 0xF060
#define MA_ACTIVATE 1
#define MA_NOACTIVATE 3

// Mouse key-state flags in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// Letters and digits have no names here: their codes are the upper-case ASCII values, such as 'A'
// for 0x41.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
// Key messages carry the plain VK_SHIFT, VK_CONTROL or VK_MENU; the sided codes are for asking
// GetKeyState which one is down.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Screen metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
// The client area of a maximised window, not the whole screen as in SM_CXSCREEN.
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXDRAG 68
#define SM_CYDRAG 69

// System colours (GetSysColor, and COLOR_x + 1 as a class background brush).
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24

// SetWindowRgn / GetWindowRgn results share the region-kind values.
#ifndef ERROR
#define ERROR 0
#endif
#ifndef NULLREGION
// The guards on these names allow another header to have defined them first. An empty region is a
// valid result, distinct from ERROR.
#define NULLREGION 1
#endif
#ifndef SIMPLEREGION
#define SIMPLEREGION 2
#endif
#ifndef COMPLEXREGION
// More than one rectangle, as for a window shaped to a picture.
#define COMPLEXREGION 3
#endif
