// The look of every window: the platform's own style, less the icon of the
// menu bar's extension button.
#pragma once

#include <QProxyStyle>

// The main window's menu bar is always wide enough for its menus, so its
// extension button never shows. Looking up that button's icon would load
// every image plugin at start-up (about half a megabyte); it gets none.
class TStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    // A menu with a spoken name shows its caption in the menu bar.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};
