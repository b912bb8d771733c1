// The program's pictures and icon, carried inside the program file as the
// pixels the build decoded from resources/: shown without an image plugin and
// without decoding (start-up's figure in bench/RESULTS.md),
// shared by every window that shows them; and the label that shows one.
#pragma once

#include <QIcon>
#include <QImage>

class QLabel;
class QPoint;
class QWidget;

const QImage &mainPicture();
const QImage &smilingFace();
const QImage &sadFace();
const QIcon &programIcon();

// A picture shown at its own pixel size, whatever the display density; only
// its place follows the window's scale.
QLabel *newPicture(const QImage &picture, QPoint place, QWidget *parent);
