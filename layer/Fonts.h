// The fonts the windows name: made available where the system lacks them,
// and the windows' own font made every widget's, the menus', tool tips' and
// message box's apart.
#pragma once

#include <QFont>

// Before any window is built.
void loadFonts();
// The fonts that only the dialogs use; as the first dialog is polished.
void loadDialogFonts();

// Tahoma at a character height in pixels (without the internal leading).
QFont tahoma(int pixels, bool bold = false);
// The window font: Tahoma, 11 pixels.
QFont windowFont();
// Arial, or its metric twin where it is missing, at a character height in pixels.
QFont arial(int pixels);
