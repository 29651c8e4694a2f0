// The numbers of Zumpley's resources, menu commands and dialog controls, in
// one place for the resource script (zumpley.rc includes it; windres and the
// platform layer's reader both read it) and for the program's code. Only
// #define lines of plain numbers, so that every reader of it understands it.
#pragma once

// Pictures, cursors and the icon.
#define IDI_ZUMPLEY 101
#define IDB_SPRITE_SHEET 103
#define IDB_MASK_SHEET 107
#define IDC_POINTER 108
#define IDC_GRAB 109
#define IDB_LOGO 110
#define IDB_FILM_PANEL 111
#define IDB_SPROCKET 112
#define IDB_PICTURE 115

// The popup menu and its commands.
#define IDR_POPUP_MENU 105
#define IDM_EXIT 40004
#define IDM_ABOUT 40005
#define IDM_CONTINUE 40006
#define IDM_OPTION 40007

// The dialogs and the Options dialog's controls.
#define IDD_ABOUT 104
#define IDD_OPTIONS 113
#define IDC_RADIO_CACHE 1000
#define IDC_RADIO_LIVE 1001
#define IDC_EDIT_TOP 1002
#define IDC_EDIT_LEFT 1003
#define IDC_EDIT_BOTTOM 1004
#define IDC_EDIT_RIGHT 1005
#define IDC_RADIO_NORMAL 1006
#define IDC_EDIT_SPEED 1007
