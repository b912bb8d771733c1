// What the author supplies when the program is built (see the NUMBRIO_AUTORE,
// NUMBRIO_COPYRIGHT and NUMBRIO_EMAIL build settings).
#pragma once

#include <QString>

inline QString Nome_Autore() { return QStringLiteral(NUMBRIO_AUTORE); }
inline QString Copyright() { return QStringLiteral(NUMBRIO_COPYRIGHT); }
inline QString Indirizzo_Autore() { return QStringLiteral(NUMBRIO_EMAIL); }
