// Giving back the pages of the program's code that only its start-up ran.
#pragma once

namespace platform::kernel {

// Drops the program's code pages from its resident set (not from the page
// cache): the next call into any of them maps it again, so what a walking
// character runs comes back and what only the start-up ran (files read,
// windows made, dialogs described) stays out. Done once; later calls do
// nothing.
void release_start_up_code();

}  // namespace platform::kernel
