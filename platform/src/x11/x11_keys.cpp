// Key symbols to virtual keys: letters and digits are their upper-case ASCII
// codes, the rest comes from a table of the keys a dialog or menu uses.
#include "x11/x11_keys.h"

#include <X11/keysym.h>

namespace platform::x11 {
namespace {

// One row of the table below. Several symbols may share a code, as Return and the keypad Enter
// both give 0x0D, so a code can't be turned back into one symbol.
struct KeyName {
    KeySym keysym;
    uint32_t vk;
};

// keysym          virtual key
// clang-format off
const KeyName key_table[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09},        {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},  {XK_Shift_L, 0x10},    {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},      {XK_Alt_R, 0x12},        {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B},     {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},      {XK_End, 0x23},        {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},        {XK_Right, 0x27},      {XK_Down, 0x28},         {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},    {XK_KP_Left, 0x25},    {XK_KP_Up, 0x26},        {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},   {XK_KP_Home, 0x24},    {XK_KP_End, 0x23},       {XK_KP_Prior, 0x21},
    {XK_KP_Next, 0x22},   {XK_KP_Delete, 0x2E},  {XK_KP_Insert, 0x2D},    {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},   {XK_KP_Subtract, 0x6D},  {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F}, {XK_minus, 0xBD},      {XK_plus, 0xBB},         {XK_equal, 0xBB},
    {XK_comma, 0xBC},     {XK_period, 0xBE},     {XK_semicolon, 0xBA},    {XK_slash, 0xBF},
};
// clang-format on

}  // namespace

// Tries the contiguous ranges by arithmetic first, then the table. No table symbol lies inside a
// range, so a row added for one would never be reached.
uint32_t virtual_key_of(KeySym keysym) {
    // Both cases of a letter give one code: XK_q is 0x71, less 0x61 plus 0x41 makes 0x51, 'Q'.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint32_t>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint32_t>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint32_t>(keysym);
    // Keypad digits stay distinct from the top row: XK_KP_7 gives 0x67, XK_7 gives 0x37.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<uint32_t>(keysym - XK_KP_0 + 0x60);
    // XK_F5 is four past XK_F1, so it gives 0x74.
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<uint32_t>(keysym - XK_F1 + 0x70);
    for (const KeyName& k : key_table)
        if (k.keysym == keysym) return k.vk;
    // No row holds code 0, so 0 can only mean an unknown symbol.
    return 0;
}

}  // namespace platform::x11
