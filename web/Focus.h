// The page's focus where the program's is (see Focus.cpp).
#pragma once

// Called once, as the application starts.
void followFocusOnThePage();
