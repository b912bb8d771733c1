// What a screen reader finds beyond Qt's own accessible widgets: the main
// window as a frame and the others as its dialogs, modal while shown; links
// with a "press" action. The interfaces are made only when an assistive
// technology asks.
#pragma once

void InstallAccessibleInterfaces();
