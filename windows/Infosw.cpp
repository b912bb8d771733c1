#include "Infosw.h"

#include "Author.h"
#include "Fonts.h"

TFrmInfoSw *FrmInfoSw = nullptr;

namespace {

constexpr QSize ClientSize{785, 423};
constexpr QPoint Label1Place{8, 8};
constexpr QRect Memo1Bounds{8, 27, 769, 358};
constexpr QRect OKButtonBounds{335, 391, 77, 27};

// Line by line, blank lines and trailing spaces included; some lines break
// in mid-sentence. The version in the label and the heading is fixed text.
QStringList infoText()
{
    return {
        QStringLiteral("\t\t\t") + QString(53, u' ') + QStringLiteral("NUMBRIO INFO"),
        QStringLiteral("\"Numbrio\" freeware"),
        QStringLiteral(" LICENZA DI UTILIZZO - CONTRATTO DA ACCETTARE"),
        QStringLiteral("Questa versione di \"Numbrio\" è stata testata su diversi computer con differenti "
                       "configurazioni e versioni di Windows (Windows98 SE, ME, NT, 2000, XP,Vista e Server"),
        QStringLiteral("2003), sempre portando a termine con successo l'installazione del pacchetto distribuito. "),
        QStringLiteral("Non è mai stato arrecato alcun danno nè perdita dati ai sistemi in questione,in ogni caso "
                       "l'autore declina ogni responsabilità per eventuali malfunzionamenti che i programmi "),
        QStringLiteral("inclusi in \"Numbrio\" potrebbero arrecare al sistema, per eventuali bug o per un uso "
                       "improprio di questo software."),
        QStringLiteral("NOTE LEGALI"),
        QString(),
        QStringLiteral("chiunque si desideri."),
        QStringLiteral(" "),
        QString(),
        QString(),
        QString(),
        copyrightNotice(),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
    };
}

} // namespace

TFrmInfoSw::TFrmInfoSw(QWidget *owner)
    : DialogForm(owner)
{
    setObjectName(QStringLiteral("FrmInfoSw"));
    setWindowTitle(QStringLiteral("Numbrio info"));
    setClientSize(ClientSize, true);

    Label1 = new FittingLabel(QStringLiteral("Numbrio Vers 1.0"), Label1Place, windowFont(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new ReadOnlyTextBox(infoText(), Memo1Bounds, this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    OKButton = new TickedOkButton(OKButtonBounds, this);
    OKButton->setObjectName(QStringLiteral("OKButton"));

    setTabOrder(Memo1, OKButton);
}
