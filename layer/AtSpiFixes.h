// Qt's AT-SPI bridge mended where it reads the windows wrongly to a screen
// reader: places on a scaled display, numbers in line edits, read-only
// boxes. Checked on Qt 6.4.2 and 6.8.2, whose bridge and widget interfaces
// do the same here; a later Qt is left as it is until its tests
// (test_screenreader_scaled, test_orca_reading, test_screenreader) show
// whether it still needs this.
#pragma once

// Before any window is built, and after the program's own interfaces are
// installed: they are wrapped too.
void installAtSpiFixes();
