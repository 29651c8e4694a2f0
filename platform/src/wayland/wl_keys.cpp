// Letters and digits are their upper-case ASCII codes, the rest comes from
// a table of the keys a dialog or menu uses.
#include "wayland/wl_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform::wayland {
namespace {

// A key symbol is tried against the contiguous ranges first, where the code follows by arithmetic,
// and then against a table of single keys. The results are the Windows virtual-key numbers, and
// there is no state.
struct KeyName {
    uint32_t keysym;
    uint32_t vk;
};

// clang-format off
const KeyName key_table[] = {
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Tab, 0x09},         {XKB_KEY_ISO_Left_Tab, 0x09}, {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D},  {XKB_KEY_Shift_L, 0x10},     {XKB_KEY_Shift_R, 0x10},      {XKB_KEY_Control_L, 0x11},
    {XKB_KEY_Control_R, 0x11}, {XKB_KEY_Alt_L, 0x12},       {XKB_KEY_Alt_R, 0x12},        {XKB_KEY_Pause, 0x13},
    {XKB_KEY_Caps_Lock, 0x14}, {XKB_KEY_Escape, 0x1B},      {XKB_KEY_space, 0x20},        {XKB_KEY_Prior, 0x21},
    {XKB_KEY_Next, 0x22},      {XKB_KEY_End, 0x23},         {XKB_KEY_Home, 0x24},         {XKB_KEY_Left, 0x25},
    {XKB_KEY_Up, 0x26},        {XKB_KEY_Right, 0x27},       {XKB_KEY_Down, 0x28},         {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_Delete, 0x2E},    {XKB_KEY_KP_Left, 0x25},     {XKB_KEY_KP_Up, 0x26},        {XKB_KEY_KP_Right, 0x27},
    {XKB_KEY_KP_Down, 0x28},   {XKB_KEY_KP_Home, 0x24},     {XKB_KEY_KP_End, 0x23},       {XKB_KEY_KP_Prior, 0x21},
    {XKB_KEY_KP_Next, 0x22},   {XKB_KEY_KP_Delete, 0x2E},   {XKB_KEY_KP_Insert, 0x2D},    {XKB_KEY_Menu, 0x5D},
    {XKB_KEY_KP_Multiply, 0x6A}, {XKB_KEY_KP_Add, 0x6B},    {XKB_KEY_KP_Subtract, 0x6D},  {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F}, {XKB_KEY_minus, 0xBD},       {XKB_KEY_plus, 0xBB},         {XKB_KEY_equal, 0xBB},
    {XKB_KEY_comma, 0xBC},     {XKB_KEY_period, 0xBE},      {XKB_KEY_semicolon, 0xBA},    {XKB_KEY_slash, 0xBF},
};
// clang-format on

}  // namespace

// The ranges and the table do not overlap, so their order does not affect the result.
uint32_t wl_virtual_key_of(uint32_t keysym) {
    // Both cases of a letter give one code: `a` and `A` are both 0x41.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return keysym - XKB_KEY_a + 'A';
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return keysym;
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return keysym;
    // Keypad digits stay apart from the top row: keypad 7 is 0x67, plain 7 is 0x37.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return keysym - XKB_KEY_KP_0 + 0x60;
    // F1 is 0x70, so F5 is 0x74.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return keysym - XKB_KEY_F1 + 0x70;
    // Several symbols may share a code, as both Shift keys do, so the table cannot be read
    // backwards.
    for (const KeyName& k : key_table)
        if (k.keysym == keysym) return k.vk;
    // 0 means no virtual key; on_key still reports the press if it has a character.
    return 0;
}

}  // namespace platform::wayland
