// Start-up: the application's title and the eight windows, built once,
// hidden, in their fixed order. The first is the main window.
//
// The units and classes keep the names the program has always had. What
// each window is, as the child sees it:
//
// | window           | caption                    | unit     | class, instance        | opened by                  |
// |------------------|----------------------------|----------|------------------------|----------------------------|
// | home screen      | "Numbrio"                  | Main     | TForm1, Form1          | start-up                   |
// | subtraction      | "Numbrio- Sottrazioni"     | Sott     | TForm3, Form3          | link "Sottrazioni"         |
// | multiplication   | "Numbrio- Moltiplicazione" | Molt     | TForm4, Form4          | link "Moltiplicazioni"     |
// | program info     | "Numbrio info"             | Infosw   | TFrmInfoSw, FrmInfoSw  | menu ? > "Info Numbrio"    |
// | author info      | "Info autore"              | Unit2    | TFrmAut, FrmAut        | menu ? > "Info Autore"     |
// | addition         | "Numbrio - Addizioni"      | Add      | TForm2, Form2          | link "Addizioni"           |
// | division         | "Numbrio - Divisioni"      | Divis    | TForm7, Form7          | link "Divisioni"           |
// | help             | "Guida"                    | Unit5    | TForm8, Form8          | menu ? > "Guida"           |
//
// Beneath them, each unit using only those listed after it:
//   Exercise          the window the four drills share
//   Application       the application and its lifetime, and the message box it shows
//   MessageBox        the centred, modal, caption-wide message box
//   Form              the long-lived window, its modal showing and its accessible role
//   LinkLabel         the link: clicks, keys while a screen reader listens, its "press" action
//   Buttons, TextBox, FittingLabel
//                     the controls Qt's own do not cover
//   ScreenReader      whether a screen reader listens; the answer box announced anew
//   AtSpiFixes, LateScreenReader
//                     Qt's AT-SPI bridge mended, up to the Qt versions named in them
//   Desktop           what X11 (DesktopX11) and Wayland (DesktopWayland) are told
//   MenuBarStyle, Pictures, Polish, Input, Fonts
#pragma once

void createWindowSet();
