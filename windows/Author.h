// What the author supplies when the program is built: the author window and
// the program-information text show it, and the mail link writes to it.
#pragma once

#include "Settings.h"

#include <QString>

inline QString authorName()
{
    return QString::fromUtf8(settings::Autore);
}
inline QString copyrightNotice()
{
    return QString::fromUtf8(settings::Copyright);
}
inline QString Indirizzo_Autore()
{
    return QString::fromUtf8(settings::Email);
}
