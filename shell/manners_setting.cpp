/*
 * Reads one flag from settings.file, which settings_path must have filled first; any nonzero
 * number gives true.
 */
#include "shell/manners_setting.h"

#include "shell/settings.h"

bool above_fullscreen = false;

void load_manners_setting() {
    above_fullscreen = GetPrivateProfileIntA("Setup", "Above Fullscreen", 0, settings.file) != 0;
}

void manners_setting_reset() { above_fullscreen = false; }
