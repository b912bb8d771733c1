// What every control and window stands on: the fonts the windows name, sizes
// at 96 dpi, the program's style, and whether a control takes input now.
#pragma once

#include <QFont>
#include <QProxyStyle>
#include <QRect>

class QKeyEvent;
class QMenu;

// Makes the fonts the windows name available where the system lacks them,
// and the window font every widget's but the menus' and the message box's.
void LoadFonts();
// Makes the fonts that only the dialogs use available where the system lacks
// them; called as a dialog is first polished, before its controls are.
void LoadDialogFonts();

// Tahoma at a character height in pixels (without the internal leading).
QFont Tahoma(int pixels, bool bold = false);
// The window font: Tahoma, 11 pixels.
QFont WindowFont();
// Arial, or its metric twin where it is missing, at a character height in pixels.
QFont Arial(int pixels);

// Sizes and places in pixels at 96 dpi, as a window's layout gives them.
struct Bounds {
    int left, top, width, height;
    constexpr QRect rect() const { return {left, top, width, height}; }
};

// Whether a control takes input now: no modal window stands above its own.
// A screen reader can press a control of a window that a modal window
// covers; that press must do what a click there does, nothing.
bool TakesInput(const QWidget *control);

// Whether Enter was pressed, the main key or the keypad's.
bool IsEnter(const QKeyEvent *event);

// A menu whose caption is a sign that a screen reader would not speak ("?"):
// it is named spokenName, and the menu bar shows caption in its place.
void SpokenMenu(QMenu *menu, const QString &caption, const QString &spokenName);

// The platform's own style, less the icon of the menu bar's extension button
// (the main window's menu bar is always wide enough for its menus, and
// looking that icon up would load every image plugin at start-up), and with
// the captions of spoken menus.
class TStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};
