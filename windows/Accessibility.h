// What a screen reader finds beyond Qt's own accessible widgets: windows that
// are dialogs, modal while shown; links with a "press" action; the faces as
// named images. The interfaces are made only when an assistive technology asks.
#pragma once

void InstallAccessibleInterfaces();
