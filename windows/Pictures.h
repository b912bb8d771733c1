// The program's pictures and icon, carried inside the program file as the
// pixels the build decoded from resources/: shown without an image plugin and
// without decoding, and shared by every window that shows them.
#pragma once

#include <QIcon>
#include <QImage>

const QImage &MainPicture();
const QImage &SmilingFace();
const QImage &SadFace();
const QIcon &ProgramIcon();
