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
#pragma once

void createWindowSet();
