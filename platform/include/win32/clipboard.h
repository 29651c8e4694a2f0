// The clipboard: global memory blocks, the calls that put text on the
// clipboard and take it off, and the edit messages that use them.
//
// Only CF_TEXT is kept, in Windows-1252 with "\r\n" line ends, as a program
// on Windows sees it. Under a desktop that offers a clipboard (x11, headless)
// it is the desktop's, shared with other programs: text put there is
// offered to them as UTF-8 with "\n" line ends, and their text arrives
// converted back, a character Windows-1252 lacks as '?'. Without one, the
// clipboard lives in the process.
#pragma once

#include <cstddef>

#include "win32/base.h"

typedef std::size_t SIZE_T;

typedef HANDLE HGLOBAL;

// Global memory. A handle is the block's address, whatever the flags; a
// lock gives that address and counts nothing.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);  // null on success

#define CF_TEXT 1

// OpenClipboard fails while another window has it open. SetClipboardData
// takes only CF_TEXT with a block from GlobalAlloc, which then belongs to the
// clipboard; the block GetClipboardData returns belongs to it as well and is
// valid until the clipboard is next emptied or read.
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory);
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

// What an edit control does with the clipboard.
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
