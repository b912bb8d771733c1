// The help, program-information and author windows: their texts line by line
// against the copies in fixtures/, where their controls lie, the keys and the
// ways of closing them, what they keep between openings, the OK button's face
// and the author window's mail link.
#include "WindowSet.h"

#include "Author.h"
#include "Fonts.h"
#include "Infosw.h"
#include "Main.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <QWindow>

#include <optional>

namespace {

// The windows of this test, by instance name.
LongLivedForm *Window(const QString &name)
{
    for (LongLivedForm *form : Forms()) {
        if (form->objectName() == name)
            return form;
    }
    qFatal("no window named %s", qPrintable(name));
    return nullptr;
}

ReadOnlyTextBox *MemoOf(LongLivedForm *form)
{
    return form->findChild<ReadOnlyTextBox *>(QStringLiteral("Memo1"));
}

TickedOkButton *OKButtonOf(LongLivedForm *form)
{
    return form->findChild<TickedOkButton *>(QStringLiteral("OKButton"));
}

QString FocusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// The lines of a text kept in fixtures/, as UTF-8 bytes; the marker line
// stands for the copyright notice given when the program was built.
QList<QByteArray> FixtureLines(const char *name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", name);
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // after the last line's end
    for (QByteArray &line : lines) {
        if (line == "@NUMBRIO_COPYRIGHT@")
            line = copyrightNotice().toUtf8();
    }
    return lines;
}

const std::pair<const char *, const char *> texts[] = {{"Form8", "help.txt"}, {"FrmInfoSw", "info.txt"}};

QImage Grab(QWidget *widget)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // In the widget's own pixels, whatever the display density.
    return image.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The smallest rectangle that holds the pixels for which test holds.
template <class Test>
QRect PixelsWhere(const QImage &image, Test test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(QColor(image.pixel(x, y))))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Receives the requests that would go to the desktop's mail program.
class MailRecorder : public QObject
{
    Q_OBJECT

public:
    MailRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    QStringList targets;

public Q_SLOTS:
    void open(const QUrl &url) { targets.append(url.toString()); }
};

using Keys = QList<int>;

void Press(QWindow *window, int key)
{
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First, while no window has been shown yet.
    void focusAndTabOrder_data();
    void focusAndTabOrder();

    void textLines_data();
    void textLines();
    void lineCounts_data();
    void lineCounts();
    void memoNeverWraps();
    void controls_data();
    void controls();
    void fonts_data();
    void fonts();
    void colours();
    void okButtonFace_data();
    void okButtonFace();
    void menuOpens_data();
    void menuOpens();
    void keys_data();
    void keys();
    void closing_data();
    void closing();
    void resizeMovesNothing_data();
    void resizeMovesNothing();
    void stateKeptBetweenOpenings_data();
    void stateKeptBetweenOpenings();
    void mailRequest_data();
    void mailRequest();
};

void TestInfoWindows::initTestCase()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestInfoWindows::focusAndTabOrder_data()
{
    QTest::addColumn<QStringList>("focus"); // at the first showing, then after each Tab
    QTest::newRow("Form8") << QStringList{"Memo1", "OKButton", "Memo1"};
    QTest::newRow("FrmInfoSw") << QStringList{"Memo1", "OKButton", "Memo1"};
    QTest::newRow("FrmAut") << QStringList{"OKButton", "OKButton"};
}

void TestInfoWindows::focusAndTabOrder()
{
    QFETCH(QStringList, focus);
    LongLivedForm *form = Window(QString::fromLatin1(QTest::currentDataTag()));
    WhileOpen(form, [&] {
        QTRY_COMPARE(FocusName(), focus.front());
        for (qsizetype i = 1; i < focus.size(); ++i) {
            Press(form->windowHandle(), Qt::Key_Tab);
            QTRY_COMPARE(FocusName(), focus.at(i));
        }
    });
}

void TestInfoWindows::textLines_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    for (const auto &[form, fixture] : texts) {
        const QList<QByteArray> lines = FixtureLines(fixture);
        for (int i = 0; i < lines.size(); ++i)
            QTest::addRow("%s line %d", form, i + 1) << QString::fromLatin1(form) << i + 1 << lines.at(i);
    }
}

// Byte for byte: tabs, runs of spaces, trailing spaces, inner double quotes
// and the accented letters.
void TestInfoWindows::textLines()
{
    QFETCH(QString, form);
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    const QTextBlock block = MemoOf(Window(form))->document()->findBlockByNumber(line - 1);
    QVERIFY(block.isValid());
    QCOMPARE(block.text().toUtf8(), text);
}

void TestInfoWindows::lineCounts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("lines");
    for (const auto &[form, fixture] : texts)
        QTest::newRow(form) << QString::fromLatin1(form) << int(FixtureLines(fixture).size());
}

void TestInfoWindows::lineCounts()
{
    QFETCH(QString, form);
    QFETCH(int, lines);
    QCOMPARE(MemoOf(Window(form))->document()->blockCount(), lines);
}

// The longest line of the program information stays one line, reached with
// the horizontal scroll bar.
void TestInfoWindows::memoNeverWraps()
{
    ReadOnlyTextBox *memo = FrmInfoSw->Memo1;
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    WhileModal(FrmInfoSw, [memo] {
        QVERIFY(QTest::qWaitForWindowExposed(FrmInfoSw));
        const QTextBlock longest = memo->document()->findBlockByNumber(5);
        QVERIFY(longest.layout());
        QCOMPARE(longest.layout()->lineCount(), 1);
        QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    });
}

void TestInfoWindows::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds"); // an empty size: the size of the label's text
    QTest::addColumn<QString>("text"); // of a label or a button
    const QString none;
    QTest::newRow("Form8 Memo1") << "Form8"
                                 << "Memo1"
                                 << "Form8" << QRect(8, 8, 769, 358) << none;
    QTest::newRow("Form8 OKButton") << "Form8"
                                    << "OKButton"
                                    << "Form8" << QRect(335, 391, 77, 27) << "OK";
    QTest::newRow("FrmInfoSw Label1") << "FrmInfoSw"
                                      << "Label1"
                                      << "FrmInfoSw" << QRect(8, 8, 0, 0) << "Numbrio Vers 1.0";
    QTest::newRow("FrmInfoSw Memo1") << "FrmInfoSw"
                                     << "Memo1"
                                     << "FrmInfoSw" << QRect(8, 27, 769, 358) << none;
    QTest::newRow("FrmInfoSw OKButton") << "FrmInfoSw"
                                        << "OKButton"
                                        << "FrmInfoSw" << QRect(335, 391, 77, 27) << "OK";
    QTest::newRow("FrmAut Panel1") << "FrmAut"
                                   << "Panel1"
                                   << "FrmAut" << QRect(64, 8, 233, 150) << none;
    QTest::newRow("FrmAut Label1") << "FrmAut"
                                   << "Label1"
                                   << "Panel1" << QRect(16, 24, 0, 0) << authorName();
    QTest::newRow("FrmAut Label2") << "FrmAut"
                                   << "Label2"
                                   << "Panel1" << QRect(16, 55, 0, 0) << copyrightNotice();
    QTest::newRow("FrmAut Label3") << "FrmAut"
                                   << "Label3"
                                   << "Panel1" << QRect(16, 88, 0, 0) << "Send me an e-mail";
    QTest::newRow("FrmAut OKButton") << "FrmAut"
                                     << "OKButton"
                                     << "FrmAut" << QRect(141, 164, 77, 27) << "OK";
}

void TestInfoWindows::controls()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    QFETCH(QString, text);

    auto *widget = Window(form)->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), bounds.topLeft());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->size(), label->sizeHint()); // sized to its text
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else {
        QCOMPARE(widget->size(), bounds.size());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->shortcut().isEmpty());
    }
}

void TestInfoWindows::fonts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::newRow("Form8 Memo1") << "Form8"
                                 << "Memo1" << 11 << false << false;
    QTest::newRow("Form8 OKButton") << "Form8"
                                    << "OKButton" << 11 << true << false;
    QTest::newRow("FrmInfoSw Label1") << "FrmInfoSw"
                                      << "Label1" << 11 << false << false;
    QTest::newRow("FrmInfoSw Memo1") << "FrmInfoSw"
                                     << "Memo1" << 11 << false << false;
    QTest::newRow("FrmInfoSw OKButton") << "FrmInfoSw"
                                        << "OKButton" << 11 << true << false;
    QTest::newRow("FrmAut Label1") << "FrmAut"
                                   << "Label1" << 11 << false << false;
    QTest::newRow("FrmAut Label2") << "FrmAut"
                                   << "Label2" << 11 << false << false;
    QTest::newRow("FrmAut Label3") << "FrmAut"
                                   << "Label3" << 16 << true << true;
    QTest::newRow("FrmAut OKButton") << "FrmAut"
                                     << "OKButton" << 11 << true << false;
}

// The OK buttons are in MS Sans Serif (Tahoma where the system lacks it),
// the rest in the window font.
void TestInfoWindows::fonts()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    const QFont font = Window(form)->findChild<QWidget *>(control)->font();
    const QFont named = control == QLatin1String("OKButton") ? QFont(QStringLiteral("MS Sans Serif")) : windowFont();
    QCOMPARE(QFontInfo(font).family(), QFontInfo(named).family());
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.underline(), underline);
}

void TestInfoWindows::colours()
{
    const QPalette system = QApplication::palette();
    for (ReadOnlyTextBox *memo : {Form8->Memo1, FrmInfoSw->Memo1}) {
        QCOMPARE(memo->palette().color(QPalette::Base), system.color(QPalette::Base));
        QCOMPARE(memo->palette().color(QPalette::Text), system.color(QPalette::Text));
    }
    for (LongLivedForm *form : std::initializer_list<LongLivedForm *>{Form8, FrmInfoSw, FrmAut}) {
        QCOMPARE(form->palette().color(QPalette::Window), system.color(QPalette::Window));
        QCOMPARE(OKButtonOf(form)->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }
    QCOMPARE(FrmAut->Label3->palette().color(QPalette::WindowText),
             system.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(FrmAut->Label3->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(FrmAut->Panel1->frameShape(), QFrame::Panel);
    QCOMPARE(FrmAut->Panel1->frameShadow(), QFrame::Raised);
    QCOMPARE(FrmAut->Panel1->lineWidth(), 1);
}

void TestInfoWindows::okButtonFace_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("Form8") << "Form8";
    QTest::newRow("FrmInfoSw") << "FrmInfoSw";
    QTest::newRow("FrmAut") << "FrmAut";
}

// The green tick lies in its 18 x 18 box 2 pixels from the left edge and
// centred vertically; the black caption is centred in the space to its right.
void TestInfoWindows::okButtonFace()
{
    QFETCH(QString, form);
    LongLivedForm *window = Window(form);
    TickedOkButton *button = OKButtonOf(window);

    WhileModal(window, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage face = Grab(button);
        const QRect tick =
            PixelsWhere(face, [](QColor c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; });
        QVERIFY2(!tick.isEmpty(), "no green tick");
        QVERIFY2(QRect(2, 4, 18, 18).contains(tick),
                 qPrintable(QStringLiteral("tick at %1,%2 %3x%4")
                                .arg(tick.x())
                                .arg(tick.y())
                                .arg(tick.width())
                                .arg(tick.height())));
        QVERIFY(tick.width() >= 10 && tick.height() >= 8);
        // Looked for right of the tick and inside the frame and the focus
        // rectangle, which some styles draw in black around a default button.
        const QRect inside(22, 6, 50, 15);
        const QRect caption = PixelsWhere(face.copy(inside), [](QColor c) {
                                  return c.red() < 60 && c.green() < 60 && c.blue() < 60;
                              }).translated(inside.topLeft());
        QVERIFY2(!caption.isEmpty(), "no black caption");
        QVERIFY2(qAbs(caption.center().x() - 48) <= 1, qPrintable(QString::number(caption.center().x())));
        QVERIFY2(qAbs(caption.center().y() - 13) <= 1, qPrintable(QString::number(caption.center().y())));
    });
}

void TestInfoWindows::menuOpens_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("form");
    QTest::newRow("Info &Autore") << "InfoAutore1"
                                  << "FrmAut";
    QTest::newRow("Info &Numbrio") << "InfoNumbrio1"
                                   << "FrmInfoSw";
    QTest::newRow("&Guida") << "Guida1"
                            << "Form8";
}

void TestInfoWindows::menuOpens()
{
    QFETCH(QString, item);
    QFETCH(QString, form);
    auto *action = Form1->findChild<QAction *>(item);
    QVERIFY(action);
    QCOMPARE(action->text(), QString::fromLatin1(QTest::currentDataTag()));
    LongLivedForm *window = Window(form);
    // The item acts from the event loop, once its menu has closed.
    bool openedInsideTrigger = true;
    WhileModal(
        window,
        [&] {
            action->trigger();
            openedInsideTrigger = window->isVisible();
        },
        [&] { QCOMPARE(QApplication::activeModalWidget(), window); });
    QVERIFY(!openedInsideTrigger);
    QVERIFY(!window->isVisible());
}

void TestInfoWindows::keys_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus"); // empty: no control has the focus
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("closes");

    for (const char *form : {"Form8", "FrmInfoSw"}) {
        // In the text box: read-only, and Enter and Esc are its own.
        QTest::addRow("%s memo Enter", form) << form << "Memo1" << Keys{Qt::Key_Return} << false;
        QTest::addRow("%s memo keypad Enter", form) << form << "Memo1" << Keys{Qt::Key_Enter} << false;
        QTest::addRow("%s memo Esc", form) << form << "Memo1" << Keys{Qt::Key_Escape} << false;
        QTest::addRow("%s memo letter, Delete, Backspace", form)
            << form << "Memo1" << Keys{Qt::Key_X, Qt::Key_Delete, Qt::Key_Backspace} << false;
        QTest::addRow("%s memo Tab, Enter", form) << form << "Memo1" << Keys{Qt::Key_Tab, Qt::Key_Return} << true;
        QTest::addRow("%s memo Tab, Tab, Enter", form)
            << form << "Memo1" << Keys{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << false;
    }
    for (const char *form : {"Form8", "FrmInfoSw", "FrmAut"}) {
        QTest::addRow("%s OK Enter", form) << form << "OKButton" << Keys{Qt::Key_Return} << true;
        QTest::addRow("%s OK keypad Enter", form) << form << "OKButton" << Keys{Qt::Key_Enter} << true;
        QTest::addRow("%s OK Space", form) << form << "OKButton" << Keys{Qt::Key_Space} << true;
        QTest::addRow("%s OK Esc", form) << form << "OKButton" << Keys{Qt::Key_Escape} << false;
    }
    // The default button takes Enter that no control took for itself.
    QTest::newRow("FrmAut no focus Enter") << "FrmAut"
                                           << "" << Keys{Qt::Key_Return} << true;
    QTest::newRow("FrmAut no focus Esc") << "FrmAut"
                                         << "" << Keys{Qt::Key_Escape} << false;
}

void TestInfoWindows::keys()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(Keys, keys);
    QFETCH(bool, closes);

    LongLivedForm *window = Window(form);
    ReadOnlyTextBox *memo = MemoOf(window);
    const QString text = memo ? memo->toPlainText() : QString();
    std::optional<bool> closed;
    const ModalResultCode result = WhileOpen(window, [&] {
        if (focus.isEmpty()) {
            if (QWidget *current = QApplication::focusWidget())
                current->clearFocus();
            QTRY_VERIFY(!QApplication::focusWidget());
        } else {
            window->findChild<QWidget *>(focus)->setFocus();
            QTRY_COMPARE(FocusName(), focus);
        }
        for (int key : keys)
            Press(window->windowHandle(), key);
        QApplication::processEvents();
        closed = !window->isShownModally();
    });
    QVERIFY(closed.has_value());
    QCOMPARE(*closed, closes);
    QCOMPARE(int(result), int(closes ? mrOk : mrCancel)); // when left open, the test closes it
    QVERIFY(!window->isVisible());
    if (memo)
        QCOMPARE(memo->toPlainText(), text);

    // Back as the window is first shown.
    (memo ? static_cast<QWidget *>(memo) : OKButtonOf(window))->setFocus();
}

void TestInfoWindows::closing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<std::function<void(LongLivedForm *)>>("close");
    QTest::addColumn<int>("result");
    const std::function<void(LongLivedForm *)> clickOK = [](LongLivedForm *form) {
        QTest::mouseClick(OKButtonOf(form), Qt::LeftButton);
    };
    const std::function<void(LongLivedForm *)> titleBar = [](LongLivedForm *form) { form->windowHandle()->close(); };
    const std::function<void(LongLivedForm *)> closeCall = [](LongLivedForm *form) { form->Close(); };
    for (const char *form : {"Form8", "FrmInfoSw", "FrmAut"}) {
        QTest::addRow("%s OK click", form) << form << clickOK << int(mrOk);
        QTest::addRow("%s title-bar close", form) << form << titleBar << int(mrCancel);
        QTest::addRow("%s Close", form) << form << closeCall << int(mrCancel);
    }
}

// Every way of closing hides the window and leaves the main window taking
// input again; only the modal result tells them apart.
void TestInfoWindows::closing()
{
    QFETCH(QString, form);
    QFETCH(std::function<void(LongLivedForm *)>, close);
    QFETCH(int, result);
    LongLivedForm *window = Window(form);
    const ModalResultCode returned = WhileModal(window, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        close(window);
        QVERIFY(!window->isShownModally());
    });
    QCOMPARE(int(returned), result);
    QVERIFY(!window->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->isEnabled());
}

void TestInfoWindows::resizeMovesNothing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    for (const char *form : {"Form8", "FrmInfoSw", "FrmAut"}) {
        QTest::addRow("%s larger", form) << form << QSize(1000, 700);
        QTest::addRow("%s smaller", form) << form << QSize(150, 100);
    }
}

// A larger window shows blank space, a smaller one cuts its controls off;
// the window has no scroll bars of its own.
void TestInfoWindows::resizeMovesNothing()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);
    LongLivedForm *window = Window(form);
    const QSize designed = window->size();
    QCOMPARE(window->minimumSize().boundedTo(size), window->minimumSize());

    QList<std::pair<QWidget *, QRect>> before;
    for (QWidget *child : window->findChildren<QWidget *>())
        before.append({child, child->geometry()});
    WhileModal(window, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        QApplication::processEvents();
        for (const auto &[child, geometry] : before)
            QCOMPARE(child->geometry(), geometry);
        for (QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>())
            QCOMPARE(area->objectName(), QStringLiteral("Memo1"));
    });
    window->resize(designed);
}

void TestInfoWindows::stateKeptBetweenOpenings_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus"); // left with the focus on this control
    QTest::newRow("Form8") << "Form8"
                           << "OKButton";
    QTest::newRow("FrmInfoSw") << "FrmInfoSw"
                               << "OKButton";
    QTest::newRow("FrmAut") << "FrmAut"
                            << "OKButton";
    QTest::newRow("FrmInfoSw in the memo") << "FrmInfoSw"
                                           << "Memo1";
}

// Scroll position, caret and selection, the control with the focus, place
// and size are as the learner left them.
void TestInfoWindows::stateKeptBetweenOpenings()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    LongLivedForm *window = Window(form);
    ReadOnlyTextBox *memo = MemoOf(window);
    const QSize designed = window->size();

    QPoint place;
    QSize size;
    int anchor = -1, position = -1, horizontal = -1, vertical = -1;
    WhileOpen(window, [&] {
        window->move(window->pos() + QPoint(37, 23));
        window->resize(designed + QSize(50, 40));
        if (memo) {
            QTextCursor cursor = memo->textCursor();
            cursor.setPosition(memo->document()->findBlockByNumber(5).position() + 40);
            cursor.setPosition(memo->document()->findBlockByNumber(3).position() + 12, QTextCursor::KeepAnchor);
            memo->setTextCursor(cursor);
            memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->maximum());
            memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
            anchor = memo->textCursor().anchor();
            position = memo->textCursor().position();
            horizontal = memo->horizontalScrollBar()->value();
            vertical = memo->verticalScrollBar()->value();
        }
        window->findChild<QWidget *>(focus)->setFocus();
        QTRY_COMPARE(FocusName(), focus);
        QTRY_COMPARE(window->size(), designed + QSize(50, 40));
        place = window->pos();
        size = window->size();
        window->windowHandle()->close();
    });
    if (memo && form == QLatin1String("FrmInfoSw"))
        QVERIFY(horizontal > 0); // the state under test is not the initial one

    WhileOpen(window, [&] {
        QTRY_COMPARE(FocusName(), focus);
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->size(), size);
        if (memo) {
            QCOMPARE(memo->textCursor().anchor(), anchor);
            QCOMPARE(memo->textCursor().position(), position);
            QCOMPARE(memo->horizontalScrollBar()->value(), horizontal);
            QCOMPARE(memo->verticalScrollBar()->value(), vertical);
        }
    });

    // Back as the window is first shown.
    window->resize(designed);
    if (memo) {
        memo->moveCursor(QTextCursor::Start);
        memo->horizontalScrollBar()->setValue(0);
        memo->setFocus();
    }
}

void TestInfoWindows::mailRequest_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("requests");
    QTest::newRow("one click") << 1 << true << 1;
    QTest::newRow("two clicks") << 2 << true << 2;
    QTest::newRow("pressed, released outside") << 1 << false << 0;
}

// Each click hands exactly "mailto:" and the author's address to the
// desktop; the window stays open and the program says nothing.
void TestInfoWindows::mailRequest()
{
    QFETCH(int, clicks);
    QFETCH(bool, releaseInside);
    QFETCH(int, requests);

    MailRecorder mail;
    MessageRecorder messages;
    messages.onMessage = [](const QString &text) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + text), __FILE__, __LINE__);
    };
    WhileOpen(FrmAut, [&] {
        LinkLabel *link = FrmAut->Label3;
        const QPoint inside = link->rect().center();
        const QPoint release = releaseInside ? inside : QPoint(inside.x(), link->height() + 20);
        for (int i = 0; i < clicks; ++i) {
            QTest::mousePress(link, Qt::LeftButton, {}, inside);
            QTest::mouseRelease(link, Qt::LeftButton, {}, release);
        }
        QApplication::processEvents();
        QVERIFY(FrmAut->isShownModally());
        QVERIFY(FrmAut->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), FrmAut);
        QCOMPARE(QApplication::activeWindow(), FrmAut);
        QCOMPARE(FocusName(), QStringLiteral("OKButton"));
    });
    QCOMPARE(mail.targets, QStringList(requests, QStringLiteral("mailto:") + Indirizzo_Autore()));
    QVERIFY(messages.texts.isEmpty());
}

NUMBRIO_WINDOW_TEST_MAIN(TestInfoWindows)

#include "tst_infowindows.moc"
