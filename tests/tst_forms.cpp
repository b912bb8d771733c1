// Start-up and the window layer: the window set, modal showing and closing,
// what a hidden window keeps, the message box, and errors escaping handlers.
#include "WindowSet.h"

#include "Add.h"
#include "Divis.h"
#include "Fonts.h"
#include "Main.h"
#include "Pictures.h"
#include "Sott.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <stdexcept>

// Qt Test runs these slots in the order they are declared, and a slot ending in _data fills the
// rows of its namesake. All tests share the one set of windows from Forms(), so the order matters:
// onlyTheMainWindowShows() needs every window still hidden, and it is the test that shows Form1,
// which later ones expect to find visible. A test that changes a window has to put it back.
class TestForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowSet_data();
    void windowSet();
    void onlyTheMainWindowShows();
    void closing_data();
    void closing();
    void mainWindowBlockedWhileModal();
    void hiddenWindowKeepsItsContents();
    void messageBox_data();
    void messageBox();
    void escapedErrorIsShownAndProgramGoesOn();
    void picturesKeepTheirPixelSize();
    void everyWindowShowsTheProgramIcon();
    void picturesAreTheFilesPixels_data();
    void picturesAreTheFilesPixels();
    void iconIsTheFilesPixels();
    void namedFontsOrTheirMetricTwins();
};

void TestForms::windowSet_data()
{
    // Index into the list returned by Forms(). The row name is the object name expected at that
    // index.
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("resizable");
    // Captions are compared character by character, so the uneven spacing around the hyphens in
    // these rows is part of what is expected.
    QTest::newRow("Form1") << 0 << "Numbrio" << QSize(630, 424) << false;
    QTest::newRow("Form3") << 1 << "Numbrio- Sottrazioni" << QSize(539, 318) << false;
    QTest::newRow("Form4") << 2 << "Numbrio- Moltiplicazione" << QSize(540, 320) << false;
    QTest::newRow("FrmInfoSw") << 3 << "Numbrio info" << QSize(785, 423) << true;
    QTest::newRow("FrmAut") << 4 << "Info autore" << QSize(339, 206) << true;
    QTest::newRow("Form2") << 5 << "Numbrio - Addizioni" << QSize(529, 309) << true;
    QTest::newRow("Form7") << 6 << "Numbrio - Divisioni" << QSize(536, 309) << true;
    QTest::newRow("Form8") << 7 << "Guida" << QSize(785, 423) << true;
}

void TestForms::windowSet()
{
    QFETCH(int, order);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, resizable);

    const QList<LongLivedForm *> forms = Forms();
    // Checked before at(order), which must not be given an index past the end; a failed QCOMPARE
    // leaves the function here.
    QCOMPARE(forms.size(), 8);
    LongLivedForm *form = forms.at(order);
    QCOMPARE(form->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(form->windowTitle(), caption);
    QVERIFY(form->isWindow());
    if (form == Form1) // the main window's client area lies below its menu bar
        QCOMPARE(Form1->client->size(), client);
    else
        QCOMPARE(form->size(), client);
    // A fixed window has equal minimum and maximum sizes, so a difference in either dimension
    // counts as resizable.
    QCOMPARE(form->minimumSize() != form->maximumSize(), resizable);
    // Neither hint may be set: the mask is non-zero as soon as one of the two is.
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
}

void TestForms::onlyTheMainWindowShows()
{
    QCOMPARE(Application->Title, QStringLiteral("Applicazioni matematiche"));
    QCOMPARE(Application->MainForm, Form1);
    // Qt returns the application name as long as no display name has been set. A separate display
    // name would be appended to window titles on some platforms and spoil the captions.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    // Form1 is in this list too, so even the main window must still be hidden before the show()
    // below.
    for (LongLivedForm *form : Forms())
        QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestForms::closing_data()
{
    // Each row carries the closing action itself. The actions run only while Form2 is open, which
    // matters for the row that uses windowHandle(), null until the native window exists.
    QTest::addColumn<std::function<void()>>("close");
    QTest::addColumn<int>("result");
    QTest::newRow("Close") << std::function<void()>([] { Form2->Close(); }) << int(mrCancel);
    // Goes through the native window, the way a title-bar close arrives, rather than through the
    // form's own Close().
    QTest::newRow("close request") << std::function<void()>([] { Form2->windowHandle()->close(); }) << int(mrCancel);
    QTest::newRow("Chiudi") << std::function<void()>([] { Form2->Button2->click(); }) << int(mrCancel);
    // The key is sent to the text field, so the shortcut has to work while the learner is typing
    // there.
    QTest::newRow("Alt+D") << std::function<void()>([] { QTest::keyClick(Form2->Edit3, Qt::Key_D, Qt::AltModifier); })
                           << int(mrCancel);
    QTest::newRow("modal result") << std::function<void()>([] { Form2->setModalResult(mrOk); }) << int(mrOk);
}

// Every way of closing a modal window hides it, never destroys it.
void TestForms::closing()
{
    QFETCH(std::function<void()>, close);
    QFETCH(int, result);
    // A QPointer turns null when its object is deleted, so the check after closing can tell a
    // hidden window from a destroyed one.
    QPointer<LongLivedForm> form = Form2;
    // A failed check inside the lambda returns from the lambda only; the comparisons after
    // WhileModal still run.
    const ModalResultCode returned = WhileModal(form, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QVERIFY(Form2->isVisible());
        close();
        // The modal state has to end within the closing action itself, before WhileModal returns.
        QVERIFY(!Form2->isShownModally());
    });
    QCOMPARE(int(returned), result);
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    QVERIFY(Form1->isVisible());
}

void TestForms::mainWindowBlockedWhileModal()
{
    WhileModal(Form2, [] {
        QCOMPARE(QApplication::activeModalWidget(), Form2);
        QVERIFY(Form2->windowModality() == Qt::ApplicationModal);
        // A click on a link of the blocked main window opens nothing.
        const QPoint link = Form1->Label2->mapTo(Form1, QPoint(5, 5));
        // Sent to the native window instead of the label, so that the click passes the point where
        // Qt drops input for a window blocked by a modal one. The position is therefore mapped to
        // Form1's coordinates first.
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, link);
        QVERIFY(!Form3->isVisible());
    });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestForms::hiddenWindowKeepsItsContents()
{
    // The first opening changes text, focus, place and size; the second must find all four
    // unchanged.
    WhileOpen(Form2, [] {
        Form2->Edit3->setText(QStringLiteral("42"));
        Form2->Edit1->setFocus();
        Form2->move(Form2->pos() + QPoint(40, 30));
        Form2->resize(600, 350);
    });
    // Read back instead of computed from the offset, because the window system may have adjusted
    // the requested place.
    const QPoint place = Form2->pos();
    WhileOpen(Form2, [&] {
        QCOMPARE(Form2->Edit3->text(), QStringLiteral("42"));
        QCOMPARE(QApplication::focusWidget(), Form2->Edit1);
        QCOMPARE(Form2->pos(), place);
        QCOMPARE(Form2->size(), QSize(600, 350));
    });
    // Form2 is shared with other tests, so its size from windowSet_data(), its empty field and its
    // focus are restored.
    Form2->resize(529, 309);
    Form2->Edit3->clear();
    Form2->Edit3->setFocus();
}

void TestForms::messageBox_data()
{
    // The action takes the box as an argument because the box does not exist until the test body
    // has called ShowMessage.
    QTest::addColumn<std::function<void(QMessageBox *)>>("dismiss");
    QTest::newRow("OK") << std::function<void(QMessageBox *)>(
        [](QMessageBox *box) { box->buttons().front()->click(); });
    QTest::newRow("Enter") << std::function<void(QMessageBox *)>(
        [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    QTest::newRow("keypad Enter") << std::function<void(QMessageBox *)>(
        [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier); });
    QTest::newRow("Esc") << std::function<void(QMessageBox *)>(
        [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QTest::newRow("close button") << std::function<void(QMessageBox *)>(
        [](QMessageBox *box) { box->windowHandle()->close(); });
}

// The box is up, modal, as soon as ShowMessage returns; what follows the
// message runs once it is dismissed, whichever way, and only then.
void TestForms::messageBox()
{
    QFETCH(std::function<void(QMessageBox *)>, dismiss);
    // Counts the runs of the follow-up: 0 while the box is up, 1 straight after the dismissal, and
    // still 1 once the box is gone.
    int followed = 0;
    ShowMessage(QStringLiteral("Mi dispiace,riprova"), [&] { ++followed; });
    // The cast gives null both when nothing is modal and when the modal window is not a message
    // box.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(followed, 0);
    QCOMPARE(box->windowTitle(), QStringLiteral("Applicazioni matematiche"));
    QCOMPARE(box->text(), QStringLiteral("Mi dispiace,riprova"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->buttons().size(), 1);
    QAbstractButton *ok = box->buttons().front();
    // The style or platform may put a mnemonic mark in the caption, so it is removed before
    // comparing.
    QCOMPARE(ok->text().remove(u'&'), QStringLiteral("OK"));
    QCOMPARE(box->defaultButton(), ok);
    QCOMPARE(box->escapeButton(), ok);
    QCOMPARE(box->parentWidget(), Form1);
    // The box is centred on the screen's available area, not over its parent. One pixel of play
    // allows for halves lost in integer centres.
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
    const QPointer<QMessageBox> gone = box;
    dismiss(box);
    QCOMPARE(followed, 1);
    // The window may go and be deleted only when the event loop runs, so these two checks keep
    // processing events until they hold or time out.
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_VERIFY(!gone); // nothing is left behind
    // Repeated after events have been processed, which would expose a second, delayed run of the
    // follow-up.
    QCOMPARE(followed, 1);
}

void TestForms::escapedErrorIsShownAndProgramGoesOn()
{
    bool shown = false;
    // The error leaves a timer's handler under the event loop that QTRY_VERIFY runs below, so it
    // travels the same way as one from any other event handler.
    QTimer::singleShot(0, Form1, [] { throw std::runtime_error("guasto"); });
    // Fires while the error box is still up. If no box is found, the lambda returns before setting
    // shown, and the wait below times out.
    QTimer::singleShot(50, Form1, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Applicazioni matematiche"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), QStringLiteral("guasto"));
        QCOMPARE(box->buttons().size(), 1);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTRY_VERIFY(shown);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(Form1->isVisible());
}

// At any display density the pictures show at their own pixel size.
void TestForms::picturesKeepTheirPixelSize()
{
    // Pictures and sizes are paired by index, so both lists must keep the same order and length.
    const QList<QLabel *> pictures = {Form1->Image1, Form2->Image1, Form2->Image2, Form7->Image1, Form7->Image2};
    const QList<QSize> sizes = {{522, 368}, {101, 101}, {98, 98}, {101, 101}, {98, 98}};
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QLabel *picture = pictures[i];
        QCOMPARE(picture->pixmap().size(), sizes[i]);
        // Widget sizes are in logical pixels. At a ratio of 1.5 a 101-pixel picture may be 67
        // wide, and 67 * 1.5 = 100.5 is within the one pixel allowed for rounding.
        const qreal ratio = picture->devicePixelRatioF();
        QVERIFY(qAbs(picture->width() * ratio - sizes[i].width()) <= 1);
        QVERIFY(qAbs(picture->height() * ratio - sizes[i].height()) <= 1);
    }
    // Places are at 96 dpi and scale with everything else.
    QCOMPARE(Form1->Image1->pos(), QPoint(107, -1));
    QCOMPARE(Form2->Image1->pos(), QPoint(330, 20));
}

void TestForms::everyWindowShowsTheProgramIcon()
{
    const QList<QSize> sizes = programIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)) && sizes.contains(QSize(48, 48)));
    // QIcon has no equality operator, so the icons are compared by their rendered 16 x 16 pixels.
    const QImage expected = programIcon().pixmap(QSize(16, 16)).toImage();
    for (LongLivedForm *form : Forms())
        QCOMPARE(form->windowIcon().pixmap(QSize(16, 16)).toImage(), expected);
}

// The program carries the pictures as pixels decoded when it was built; they
// must be exactly what Qt's JPEG reader makes of the files in resources/.
void TestForms::picturesAreTheFilesPixels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("carried");
    QTest::newRow("main picture") << QStringLiteral("main.jpg") << mainPicture();
    QTest::newRow("smiling face") << QStringLiteral("smile.jpg") << smilingFace();
    QTest::newRow("sad face") << QStringLiteral("sad.jpg") << sadFace();
}

void TestForms::picturesAreTheFilesPixels()
{
    QFETCH(QString, file);
    QFETCH(QImage, carried);
    QImageReader reader(QStringLiteral(NUMBRIO_RESOURCES "/") + file);
    const QImage decoded = reader.read();
    // Only a missing JPEG plugin skips the test. Another error, such as an absent file, falls
    // through to the check below and fails with the reader's message.
    if (decoded.isNull() && reader.error() == QImageReader::UnsupportedFormatError)
        QSKIP("no JPEG reader in this build of Qt");
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    // Compared on its own first, so that a format mismatch is reported as such and not as
    // differing images.
    QCOMPARE(carried.format(), decoded.format());
    QCOMPARE(carried, decoded); // size, format and every pixel
}

void TestForms::iconIsTheFilesPixels()
{
    QImageReader reader(QStringLiteral(NUMBRIO_RESOURCES "/Numbrio.ico"));
    if (!reader.canRead())
        QSKIP("no icon reader in this build of Qt");
    QCOMPARE(reader.imageCount(), 3);
    for (int index = 0; index < reader.imageCount(); ++index) {
        QVERIFY(reader.jumpToImage(index));
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        // The size of the decoded image selects the matching picture within the icon, so the order
        // of images in the file does not matter.
        const QImage carried = programIcon().pixmap(decoded.size()).toImage();
        // A pixmap may hand back another pixel format than the reader does, so both sides are
        // brought to one format before comparing.
        QCOMPARE(carried.convertToFormat(QImage::Format_ARGB32), decoded.convertToFormat(QImage::Format_ARGB32));
    }
}

// The windows name Tahoma, Arial and MS Sans Serif; where the system lacks
// them, fonts that measure the same stand in.
void TestForms::namedFontsOrTheirMetricTwins()
{
    const QStringList tahoma{QStringLiteral("Tahoma")};
    const QStringList arial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    // QFontInfo tells which font was really matched, whereas QFont::family() would merely repeat
    // the requested name and hide a missing font.
    QVERIFY2(tahoma.contains(QFontInfo(windowFont()).family()), qPrintable(QFontInfo(windowFont()).family()));
    Form2->ensurePolished(); // its controls take their fonts when it is first shown
    QVERIFY(tahoma.contains(QFontInfo(Form2->Edit3->font()).family()));
    // Built here from the bare name, so the mapping to Tahoma has to apply to the whole
    // application and not just to the forms' own controls.
    QVERIFY(tahoma.contains(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family()));
    QVERIFY2(arial.contains(QFontInfo(Form1->Label1->font()).family()),
             qPrintable(QFontInfo(Form1->Label1->font()).family()));
}

// The moc include below is needed because a Q_OBJECT class is defined in this source file.
NUMBRIO_WINDOW_TEST_MAIN(TestForms)
#include "tst_forms.moc"
