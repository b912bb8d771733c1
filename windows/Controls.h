// The few controls the windows need beyond Qt's own: push buttons that
// behave as on Windows, link labels, auto-sized labels and pictures.
#pragma once

#include "Forms.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

// Makes the fonts the windows name available where the system lacks them.
void LoadFonts();

// Tahoma at a character height in pixels (without the internal leading).
QFont Tahoma(int pixels, bool bold = false);
// The window font: Tahoma, 11 pixels.
QFont WindowFont();

QColor PureColor(int red, int green, int blue);

// A push button that Enter presses while it has the focus, as Space does,
// and whose mnemonic presses it at once without taking the focus.
class TButton : public QPushButton
{
public:
    TButton(const QString &caption, const Bounds &bounds, QWidget *parent);

    // Runs handler when the button is pressed, by any means, while its window
    // takes input.
    void OnClick(QObject *context, std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// An option button: of its group only the selected one is a tab stop, and a
// window behind a modal one cannot select it.
class TRadioButton : public QRadioButton
{
public:
    TRadioButton(const QString &caption, const Bounds &bounds, QWidget *parent);

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void UpdateTabStops();
};

// A label that sizes itself to its one line of text.
class TLabel : public QLabel
{
public:
    TLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);
};

// A label used as a link: hand cursor, and a click counts only when the
// button is pressed and released over the label.
class TLinkLabel : public TLabel
{
    Q_OBJECT

public:
    TLinkLabel(const QString &caption, QPoint place, const QFont &font, QWidget *parent);

    // A click, from the mouse or a screen reader, while the window takes input.
    void Click();

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed = false;
};

// A picture drawn at its own pixel size, whatever the display density; the
// control takes the picture's size.
class TImage : public QWidget
{
public:
    TImage(const QImage &picture, QPoint place, QWidget *parent);

    const QImage &Picture() const { return picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture;
};

// Whether Enter was pressed, the main key or the keypad's.
bool IsEnter(const QKeyEvent *event);
