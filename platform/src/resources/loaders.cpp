// Stubs until the resource reader lands: every resource is missing.
#include "resources/resource_data.h"

ResourceId resource_id_from(LPCSTR) { return {}; }
const MenuTemplate* find_menu_template(LPCSTR) { return nullptr; }
const DialogTemplate* find_dialog_template(LPCSTR) { return nullptr; }
void resources_use_files(const EmbeddedFile*, size_t) {}
const EmbeddedFile* find_embedded_file(const char*) { return nullptr; }
HBITMAP decode_bmp_file(const unsigned char*, size_t) { return nullptr; }
HBITMAP decode_packed_dib(const unsigned char*, size_t) { return nullptr; }
HICON decode_icon_file(const unsigned char*, size_t, bool) { return nullptr; }
HBITMAP WINAPI LoadBitmapA(HINSTANCE, LPCSTR) { return nullptr; }
HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { return nullptr; }
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }
BOOL WINAPI DestroyCursor(HCURSOR) { return FALSE; }
BOOL WINAPI DestroyIcon(HICON) { return FALSE; }
