#include "Unit5.h"

TForm8 *Form8 = nullptr;

namespace {

constexpr QSize ClientSize{785, 423};
constexpr QRect Memo1Bounds{8, 8, 769, 358};
constexpr QRect OKButtonBounds{335, 391, 77, 27};

// Line by line; the breaks fall where the text has always had them, some in
// mid-sentence.
QStringList helpText()
{
    return {
        QStringLiteral("Numbrio è un software freeware da utilizzare per esercitarsi con le quattro operazioni "
                       "matematiche fondamentali:"),
        QStringLiteral("Addizioni, sottrazioni, moltiplicazioni e divisioni."),
        QString(),
        QString(),
        QStringLiteral("Numbrio è un software \"no install\" e significa che è possibile avviarlo da chiavetta usb e "
                       "pertanto non necessita d'installazione."),
        QString(),
        QStringLiteral("Nella speranza che Numbrio possa ritornare utile a piu' persone,anticipatamente ringrazio "
                       "chiunque voglia inviarmi un'e-mail con suggerimenti"),
        QStringLiteral("migliorativi per il programma e per dirmi che sta utilizzando Numbrio."),
    };
}

} // namespace

TForm8::TForm8(QWidget *owner)
    : DialogForm(owner)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Guida"));
    setClientSize(ClientSize, true);

    Memo1 = new ReadOnlyTextBox(helpText(), Memo1Bounds, this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    OKButton = new TickedOkButton(OKButtonBounds, this);
    OKButton->setObjectName(QStringLiteral("OKButton"));

    setTabOrder(Memo1, OKButton);
}
