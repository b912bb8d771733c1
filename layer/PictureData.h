// The pictures and the icon as pixels, decoded when the program is built
// (tools/pictures.cpp) from the files in resources/.
#pragma once

#include <span>

struct RawImage {
    int width, height, bytesPerLine;
    int format; // a QImage::Format
    const unsigned char *bits;
};

extern const std::span<const RawImage> MainJpeg, SmileJpeg, SadJpeg;
// The icon file's images, largest first.
extern const std::span<const RawImage> IconFile;
