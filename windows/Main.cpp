#include "Main.h"

#include "Add.h"
#include "Divis.h"
#include "Infosw.h"
#include "Molt.h"
#include "Pictures.h"
#include "Sott.h"
#include "Speech.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

namespace {

constexpr QSize ClientSize{630, 424};
constexpr QPoint PicturePlace{107, -1};
constexpr int LinkHeight = 37;

struct LinkLayout {
    TLinkLabel *TForm1::*label;
    const char *name;
    const char *caption;
    QPoint place;
    void (TForm1::*click)();
};

// In the order they are painted, each above those before it.
constexpr LinkLayout links[] = {
    {&TForm1::Label1, "Label1", "Addizioni", {8, 224}, &TForm1::Label1Click},
    {&TForm1::Label2, "Label2", "Sottrazioni", {303, 224}, &TForm1::Label2Click},
    {&TForm1::Label3, "Label3", "Moltiplicazioni", {8, 288}, &TForm1::Label3Click},
    {&TForm1::Label5, "Label5", "Divisioni", {303, 288}, &TForm1::Label5Click},
    {&TForm1::Label4, "Label4", "Esci", {8, 354}, &TForm1::Label4Click},
};

QFont LinkFont()
{
    QFont font = Arial(LinkHeight);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

} // namespace

TForm1::TForm1(QWidget *owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Numbrio"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Close1 = File1->addAction(QStringLiteral("&Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    N1 = MainMenu1->addMenu(QStringLiteral("?"));
    SpokenMenu(N1, QStringLiteral("?"), QStringLiteral("Aiuto"));
    N1->setObjectName(QStringLiteral("N1"));
    InfoAutore1 = N1->addAction(QStringLiteral("Info &Autore"));
    InfoAutore1->setObjectName(QStringLiteral("InfoAutore1"));
    InfoNumbrio1 = N1->addAction(QStringLiteral("Info &Numbrio"));
    InfoNumbrio1->setObjectName(QStringLiteral("InfoNumbrio1"));
    Guida1 = N1->addAction(QStringLiteral("&Guida"));
    Guida1->setObjectName(QStringLiteral("Guida1"));
    // An item acts once its menu has closed, from the event loop: a screen
    // reader's press returns at once rather than waiting for the window it
    // opens to close. Quitting always works; the other items, like the
    // links, do nothing while a window stands modally in front of this one.
    connect(Close1, &QAction::triggered, this, &TForm1::Close1Click, Qt::QueuedConnection);
    const auto onInput = [this](QAction *item, void (TForm1::*click)()) {
        connect(
            item, &QAction::triggered, this,
            [this, click] {
                if (TakesInput(this))
                    (this->*click)();
            },
            Qt::QueuedConnection);
    };
    onInput(InfoAutore1, &TForm1::InfoAutore1Click);
    onInput(InfoNumbrio1, &TForm1::InfoNumbrio1Click);
    onInput(Guida1, &TForm1::Guida1Click);

    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(ClientSize);
    Client->setAutoFillBackground(true);
    QPalette window = Client->palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    Client->setPalette(window);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(MainMenu1);
    frame->addWidget(Client);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->activate();

    Image1 = NewPicture(MainPicture(), PicturePlace, Client);
    Image1->setObjectName(QStringLiteral("Image1"));

    const QFont font = LinkFont();
    for (const LinkLayout &link : links) {
        auto *label = new TLinkLabel(QString::fromUtf8(link.caption), link.place, font, Client);
        label->setObjectName(QLatin1String(link.name));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        connect(label, &TLinkLabel::clicked, this, link.click);
        ListenedLink(label);
        this->*link.label = label;
    }
    // The window holds the focus itself until a key moves it: where the
    // links take the focus (a screen reader listening), the first Tab
    // reaches the first link.
    setFocus();
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // F10 takes the keyboard to the menu bar as Alt does: the menu bar sees
    // Alt pressed and released. (A key event of Alt itself reports the state
    // after it, so the state given here is the one before.)
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        QKeyEvent altPressed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &altPressed);
        QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(this, &altReleased);
        return;
    }
    TForm::keyPressEvent(event);
}

void TForm1::OpenDrill(TExerciseForm *drill)
{
    drill->Start();
    drill->ShowModal();
}

void TForm1::Label1Click()
{
    OpenDrill(Form2);
}

void TForm1::Label2Click()
{
    OpenDrill(Form3);
}

void TForm1::Label3Click()
{
    OpenDrill(Form4);
}

void TForm1::Label5Click()
{
    OpenDrill(Form7);
}

void TForm1::Label4Click()
{
    Close();
}

void TForm1::Close1Click()
{
    Close();
}

void TForm1::InfoAutore1Click()
{
    FrmAut->ShowModal();
}

void TForm1::InfoNumbrio1Click()
{
    FrmInfoSw->ShowModal();
}

void TForm1::Guida1Click()
{
    Form8->ShowModal();
}
