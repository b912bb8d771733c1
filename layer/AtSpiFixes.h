// Qt's AT-SPI bridge mended where it reads the windows wrongly to a screen
// reader: places on a scaled display, numbers in line edits, read-only
// boxes. Each fault is still present in Qt 6.8.2 (tested); on a newer Qt the
// mends stay and the build warns once that they are untested there, until
// test_screenreader_scaled, test_orca_reading and test_screenreader show
// whether Qt fixed them.
#pragma once

// Before any window is built, and after the program's own interfaces are
// installed: they are wrapped too.
void installAtSpiFixes();
