#include "Main.h"

#include "Add.h"
#include "Divis.h"
#include "Fonts.h"
#include "Infosw.h"
#include "Input.h"
#include "MenuBarStyle.h"
#include "Molt.h"
#include "Pictures.h"
#include "ScreenReader.h"
#include "Sott.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

const MainWindowOpening MainWindowOpenings[7] = {
    {[]() -> LongLivedForm * { return Form2; }, &TForm1::Label1Click},
    {[]() -> LongLivedForm * { return Form3; }, &TForm1::Label2Click},
    {[]() -> LongLivedForm * { return Form4; }, &TForm1::Label3Click},
    {[]() -> LongLivedForm * { return Form7; }, &TForm1::Label5Click},
    {[]() -> LongLivedForm * { return FrmAut; }, &TForm1::InfoAutore1Click},
    {[]() -> LongLivedForm * { return FrmInfoSw; }, &TForm1::InfoNumbrio1Click},
    {[]() -> LongLivedForm * { return Form8; }, &TForm1::Guida1Click},
};

namespace {

constexpr QSize ClientSize{630, 424};
constexpr QPoint PicturePlace{107, -1};
constexpr int LinkHeight = 37;

struct LinkLayout {
    LinkLabel *TForm1::*label;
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

} // namespace

TForm1::TForm1(QWidget *owner)
    : MainWindowForm(owner)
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
    spokenMenu(N1, QStringLiteral("?"), QStringLiteral("Aiuto"));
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
                if (takesInput(this))
                    (this->*click)();
            },
            Qt::QueuedConnection);
    };
    onInput(InfoAutore1, &TForm1::InfoAutore1Click);
    onInput(InfoNumbrio1, &TForm1::InfoNumbrio1Click);
    onInput(Guida1, &TForm1::Guida1Click);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(ClientSize);
    client->setAutoFillBackground(true);
    QPalette window = client->palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    client->setPalette(window);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(MainMenu1);
    frame->addWidget(client);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->activate();

    Image1 = newPicture(mainPicture(), PicturePlace, client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("una lavagna con una formula e un bambino che si gratta la testa"));
    // The picture has the focus as the window opens: while a screen reader
    // listens, it tells a blind child what to do.
    const auto told = [this](bool listens) {
        Image1->setAccessibleDescription(listens ? QStringLiteral("Premi Tab per scegliere un esercizio") : QString());
    };
    told(screenReaderListens());
    onScreenReaderChange(Image1, told);

    QFont font = arial(LinkHeight);
    font.setBold(true);
    for (const LinkLayout &link : links) {
        auto *label = new LinkLabel(QString::fromUtf8(link.caption), link.place, font, client);
        label->setObjectName(QLatin1String(link.name));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        connect(label, &LinkLabel::clicked, this, link.click);
        this->*link.label = label;
    }
    // A deliberate addition for a blind child: while a screen reader
    // listens, the picture and the links join the Tab chain, and a drill
    // opens with Tab and Enter. The picture holds the focus as the window
    // opens, so that the screen reader's focus is on a control there (Orca
    // 48, its focus on a window, takes the first key's new focus as its own
    // unspoken), and the first Tab reaches the first link.
    takeFocusWhileListened(Image1);
    for (const LinkLayout &link : links)
        takeFocusWhileListened(this->*link.label);
    Image1->setFocus();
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
    MainWindowForm::keyPressEvent(event);
}

void TForm1::openDrill(DrillForm *drill)
{
    drill->start();
    drill->ShowModal();
}

void TForm1::Label1Click()
{
    openDrill(Form2);
}

void TForm1::Label2Click()
{
    openDrill(Form3);
}

void TForm1::Label3Click()
{
    openDrill(Form4);
}

void TForm1::Label5Click()
{
    openDrill(Form7);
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
