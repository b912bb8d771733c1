// The main window: the home screen with its picture, the four links that
// open the drills, "Esci", and the menu bar. Closing it ends the program.
#pragma once

#include "Form.h"
#include "LinkLabel.h"

class QAction;
class QMenu;
class QMenuBar;
class DrillForm;

class TForm1 : public MainWindowForm
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *owner);

    QMenuBar *MainMenu1; // the menu bar
    QMenu *File1; // "&File"
    QAction *Close1; // File > "&Close", which ends the program
    QMenu *N1; // "?", spoken "Aiuto"
    QAction *InfoAutore1; // ? > "Info &Autore"
    QAction *InfoNumbrio1; // ? > "Info &Numbrio"
    QAction *Guida1; // ? > "&Guida"

    QWidget *client; // the 630 x 424 area below the menu bar
    QLabel *Image1; // the picture
    LinkLabel *Label1; // "Addizioni"
    LinkLabel *Label2; // "Sottrazioni"
    LinkLabel *Label3; // "Moltiplicazioni"
    LinkLabel *Label5; // "Divisioni"
    LinkLabel *Label4; // "Esci"

    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label5Click();
    void Label4Click();
    void Close1Click();
    void InfoAutore1Click();
    void InfoNumbrio1Click();
    void Guida1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openDrill(DrillForm *drill);
};

extern TForm1 *Form1;

// What the main window opens, and its handler that opens it: the four
// drills, as their links do, then the three windows of the "?" menu. Tests and
// benchmarks open the windows through it, as the child does.
struct MainWindowOpening {
    LongLivedForm *(*window)();
    void (TForm1::*open)();
};
extern const MainWindowOpening MainWindowOpenings[7];
