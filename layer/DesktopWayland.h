// The Wayland side of Desktop.cpp's preparation (DesktopWayland.cpp).
#pragma once

// Before Qt connects: Qt's compose input method where the compositor
// offers no input seat.
void avoidTextInputWithoutSeat();
