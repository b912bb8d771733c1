// The second floor of the start-up benchmark: the least Qt Widgets program
// that shows Numbrio's main window pixel for pixel (bench/startup checks
// that it does). A menu bar with the two menus, the picture from the pixels
// the build decodes (tools/pictures.cpp), the five links' texts in bold
// underlined Arial's metric twin, Tahoma 11 as the window's font, and the
// platform's style less the menu bar's extension-button icon, as Numbrio's
// is. Nothing else: no hidden windows, no accessibility of its own, no
// desktop hints, no window icon. It names the fonts as they are found on
// Debian with the program's package (Wine's Tahoma, Liberation Sans), where
// Numbrio looks for them first.
#include "PictureData.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QVBoxLayout>

namespace {

class Style : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar *>(widget))
            return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

struct Link {
    const char *caption;
    QPoint place;
};

constexpr Link links[] = {
    {"Addizioni", {8, 224}},   {"Sottrazioni", {303, 224}}, {"Moltiplicazioni", {8, 288}},
    {"Divisioni", {303, 288}}, {"Esci", {8, 354}},
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setStyle(new Style);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Same pixels"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    window.setFont(tahoma);

    auto *menus = new QMenuBar(&window);
    menus->addMenu(QStringLiteral("&File"));
    menus->addMenu(QStringLiteral("?"));

    auto *client = new QWidget(&window);
    client->setFixedSize(630, 424);
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, white.color(QPalette::Base));
    client->setPalette(white);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const RawImage &raw = MainJpeg.front();
    auto *picture = new QLabel(client);
    picture->setPixmap(
        QPixmap::fromImage(QImage(raw.bits, raw.width, raw.height, raw.bytesPerLine, QImage::Format(raw.format))));
    picture->setGeometry(107, -1, raw.width, raw.height);

    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPixelSize(37);
    bold.setBold(true);
    bold.setUnderline(true);
    for (const Link &link : links) {
        auto *label = new QLabel(QString::fromLatin1(link.caption), client);
        label->setFont(bold);
        QPalette blue = label->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(blue);
        label->setAutoFillBackground(true);
        label->move(link.place);
        label->adjustSize();
    }

    window.show();
    return application.exec();
}
