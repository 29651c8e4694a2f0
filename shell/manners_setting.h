// The one setting of the character's manners: "Above Fullscreen" in the
// "Setup" section, 1 to keep the character above another program's
// fullscreen window instead of stepping aside. Read at start-up with the
// other keys; no save writes it, so it is in the file only when the user
// put it there.
#pragma once

extern bool above_fullscreen;

// Reads the key from the settings file (settings.file); absent or 0: false.
void load_manners_setting();
void manners_setting_reset();
