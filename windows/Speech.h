// What a screen reader needs to speak the drills as a child hears them,
// beyond roles and names: number boxes that read back whole, the answer box
// announced anew after each verdict, the main window's links reachable with
// Tab while a screen reader listens, places in the screen's own pixels at
// any density, and Qt's bridge switched on when a screen reader starts after
// the program.
#pragma once

class QLineEdit;
class TLinkLabel;

// Before any window is built: the accessible interfaces in the screen's
// pixels, which read the line edits whole, and the watch for a screen reader
// that starts later.
void InstallSpeech();

// While an assistive technology is active the link takes the focus with Tab,
// and Enter or Space clicks it; otherwise it takes no focus.
void ListenedLink(TLinkLabel *link);

// After the answer box was emptied, before the new exercise is described
// and the box takes the focus back: the focus is news to a screen reader,
// whatever it made of the emptying.
void AnnounceFocusAnew(QLineEdit *box);
