// The floor of the web benchmark: the least Qt Widgets program with a main
// window, a menu bar and a label, built as Numbrio's page is built and
// started by the same page.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Applicazioni matematiche"), &window));
    window.show();
    return application.exec();
}
