#include "Unit2.h"

#include "Author.h"
#include "Fonts.h"

#include <QDesktopServices>
#include <QUrl>

TFrmAut *FrmAut = nullptr;

namespace {

constexpr QSize ClientSize{339, 206};
constexpr QRect Panel1Bounds{64, 8, 233, 150};
// The labels lie on the panel.
constexpr QPoint Label1Place{16, 24};
constexpr QPoint Label2Place{16, 55};
constexpr QPoint Label3Place{16, 88};
constexpr int LinkHeight = 16;
constexpr QRect OKButtonBounds{141, 164, 77, 27};

} // namespace

TFrmAut::TFrmAut(QWidget *owner)
    : DialogForm(owner)
{
    setObjectName(QStringLiteral("FrmAut"));
    setWindowTitle(QStringLiteral("Info autore"));
    setClientSize(ClientSize, true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(Panel1Bounds);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);

    Label1 = new FittingLabel(authorName(), Label1Place, windowFont(), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new FittingLabel(copyrightNotice(), Label2Place, windowFont(), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new LinkLabel(QStringLiteral("Send me an e-mail"), Label3Place, tahoma(LinkHeight, true), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The colour of an active window's title bar.
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::Highlight));
    Label3->setPalette(palette);
    connect(Label3, &LinkLabel::clicked, this, &TFrmAut::Label3Click);

    OKButton = new TickedOkButton(OKButtonBounds, this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
}

// Hands a new message to the author to the desktop's mail program. Whether
// the desktop can do it or not, the window carries on as it was.
void TFrmAut::Label3Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + Indirizzo_Autore()));
}
