// The program's pictures and icon, carried inside the program file and
// decoded by Qt's image plugins (JPEG and Windows icon). Each is decoded once,
// on first use, and shared by every window that shows it.
#pragma once

#include <QIcon>
#include <QImage>

const QImage &MainPicture();
const QImage &SmilingFace();
const QImage &SadFace();
const QIcon &ProgramIcon();
