#include "Pictures.h"

#include "PictureData.h"

#include <QPixmap>

namespace {

// The pixels as they are, shared, not copied.
QImage Image(const RawImage &raw)
{
    return QImage(raw.bits, raw.width, raw.height, raw.bytesPerLine, QImage::Format(raw.format));
}

} // namespace

const QImage &MainPicture()
{
    static const QImage picture = Image(MainJpeg.front());
    return picture;
}

const QImage &SmilingFace()
{
    static const QImage picture = Image(SmileJpeg.front());
    return picture;
}

const QImage &SadFace()
{
    static const QImage picture = Image(SadJpeg.front());
    return picture;
}

// All three sizes of the icon file; each place takes the size it needs.
const QIcon &ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon icon;
        for (const RawImage &image : IconFile)
            icon.addPixmap(QPixmap::fromImage(Image(image)));
        return icon;
    }();
    return icon;
}
