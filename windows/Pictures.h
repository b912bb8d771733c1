// The program's pictures and icon, carried inside the program file. Each is
// decoded once, on first use, and shared by every window that shows it.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

// A JPEG decoded by libjpeg; a null image when the data is not a JPEG.
QImage DecodeJpeg(const QByteArray &data);
// The 32-bit images of a Windows icon file; empty when the data is not one.
QList<QImage> DecodeIco(const QByteArray &data);

const QImage &MainPicture();
const QImage &SmilingFace();
const QImage &SadFace();
const QIcon &ProgramIcon();
