// The main window: the home screen with its picture, the four links that
// open the drills, "Esci", and the menu bar. Closing it ends the program.
#pragma once

#include "Controls.h"
#include "Forms.h"

class QAction;
class QMenu;
class QMenuBar;
class TExerciseForm;

class TForm1 : public TForm
{
public:
    explicit TForm1(QWidget *owner);

    QMenuBar *MainMenu1;
    QMenu *File1;
    QAction *Close1;
    QMenu *N1;
    QAction *InfoAutore1;
    QAction *InfoNumbrio1;
    QAction *Guida1;

    QWidget *Client; // the 630 x 424 area below the menu bar
    QLabel *Image1;
    TLinkLabel *Label1;
    TLinkLabel *Label2;
    TLinkLabel *Label3;
    TLinkLabel *Label5;
    TLinkLabel *Label4;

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
    void OpenDrill(TExerciseForm *drill);
};

extern TForm1 *Form1;
