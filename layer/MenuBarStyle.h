// The platform's own style with two changes to the menu bar: a menu whose
// caption is a sign a screen reader would not speak ("?") is named in words
// and still shows its sign, and the bar's extension button has no icon (the
// main window's menu bar is always wide enough for its menus, and looking
// that icon up would load every image plugin at start-up).
#pragma once

#include <QProxyStyle>

class QMenu;

// The menu is named spokenName, and the menu bar shows caption in its place.
void spokenMenu(QMenu *menu, const QString &caption, const QString &spokenName);

class MenuBarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};
