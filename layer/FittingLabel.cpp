#include "FittingLabel.h"

#include "Polish.h"

#include <QFontInfo>

FittingLabel::FittingLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent)
    : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    move(place);
    // Sized when first polished: a hidden window loads no font for its labels until then.
    whenPolished(this, [this] { fitText(); });
}

void FittingLabel::fitText()
{
    // Tahoma's ascent is its character height. Wine's Tahoma declares a
    // smaller one; the label makes up the difference above the text, so that
    // the text sits where it would and the label has the height it would.
    const QFont font = this->font();
    if (QFontInfo(font).family() == QLatin1String("Tahoma") && font.pixelSize() > 0)
        setContentsMargins(0, qMax(0, font.pixelSize() - fontMetrics().ascent()), 0, 0);
    adjustSize();
}
