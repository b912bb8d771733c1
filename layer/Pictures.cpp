#include "Pictures.h"

#include "PictureData.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The pixels as they are, shared, not copied.
QImage image(const RawImage &raw)
{
    return QImage(raw.bits, raw.width, raw.height, raw.bytesPerLine, QImage::Format(raw.format));
}

// A picture looks the same with the focus as without it (the main window's
// holds it as the window opens): unlike QWidget, it is not painted again when
// the focus comes or goes, as after the main window's first paint, when its
// activation gives the focus to the picture (0.18 M instructions).
class Picture : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent *) override { }
    void focusOutEvent(QFocusEvent *) override { }
};

} // namespace

const QImage &mainPicture()
{
    static const QImage picture = image(MainJpeg.front());
    return picture;
}

const QImage &smilingFace()
{
    static const QImage picture = image(SmileJpeg.front());
    return picture;
}

const QImage &sadFace()
{
    static const QImage picture = image(SadJpeg.front());
    return picture;
}

// All three sizes of the icon file; each place takes the size it needs.
const QIcon &programIcon()
{
    static const QIcon icon = [] {
        QIcon icon;
        for (const RawImage &raw : IconFile)
            icon.addPixmap(QPixmap::fromImage(image(raw)));
        return icon;
    }();
    return icon;
}

QLabel *newPicture(const QImage &picture, QPoint place, QWidget *parent)
{
    auto *label = new Picture(parent);
    QPixmap pixmap = QPixmap::fromImage(picture);
#ifdef Q_OS_WASM
    // On the web the ratio is the device's density (a tablet's 2, a phone's
    // 3), not a scale the user chose: the pictures keep their size in the
    // page's pixels, as the text does.
#else
    // One picture pixel to a device pixel, at any scale of the desktop's.
    pixmap.setDevicePixelRatio(label->devicePixelRatioF());
#endif
    label->setPixmap(pixmap);
    label->setGeometry(QRect(place, pixmap.deviceIndependentSize().toSize()));
    return label;
}
