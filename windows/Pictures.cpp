#include "Pictures.h"

const QImage &MainPicture()
{
    static const QImage picture(QStringLiteral(":/pictures/main.jpg"));
    return picture;
}

const QImage &SmilingFace()
{
    static const QImage picture(QStringLiteral(":/pictures/smile.jpg"));
    return picture;
}

const QImage &SadFace()
{
    static const QImage picture(QStringLiteral(":/pictures/sad.jpg"));
    return picture;
}

// All three sizes of the icon file; each place takes the size it needs.
const QIcon &ProgramIcon()
{
    static const QIcon icon(QStringLiteral(":/pictures/Numbrio.ico"));
    return icon;
}
