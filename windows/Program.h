// Start-up: the application's title and the eight windows, built once,
// hidden, in their fixed order. The first is the main window.
#pragma once

void CreateWindowSet();
