#pragma once
// The main window: its controls, its event table and its handlers.
// The controls hold the program's data; besides them the window keeps only
// the rounding width Approx.

#include "window/toolkit.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>

#include <cstdint>
#include <functional>
#include <optional>

class Form2;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Restores the remembered choices; runs once, before the window is shown.
    void Form_Load();
    // Shows the window at its fixed place with the focus in the a field.
    void showAtStart();

    // How the program ends on Exit; tests replace it.
    std::function<void()> endProgram;
    // How the program tells the user of a failure or an oddity; empty means a
    // modal message box. Tests replace it.
    std::function<void(const QString &text)> showMessage;
    // Tells the user something went wrong: through showMessage when it is
    // set, else in a message box over the window.
    void tell(const QString &text);

    // The rounding width: characters kept behind a number's integer part.
    std::int16_t Approx = 0;

    // --- Controls, named as the event table names them ------------------
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    ui::TextBox *Text1, *Text2, *Text3, *Text4, *Text5;
    ui::Button *Command1, *Command2, *Command3, *Command4, *Command5, *Command6,
        *Command7, *Command8;
    ui::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8,
        *Label9, *Label10, *Label11, *Label12;
    ui::CheckBox *Check1, *Check2, *Check3;
    ui::ComboBox *Combo1;
    ui::ListBox *List1;
    QMenu *mnuFile, *mnuHelp;
    QAction *mnuOpen, *mnuSave, *mnusep, *mnuExit, *mnuAbout;

    // The About window, once it has been opened.
    Form2 *aboutWindow() const { return form2_; }

    // --- Handlers --------------------------------------------------------
    void Command1_Click(); // solve
    void Command2_Click(); // clear the fields
    void Command3_Click(); // save the choices and end
    void Command4_Click(); // clear the journal
    void Command5_Click(); // coefficients from roots
    void Command6_Click(); // delete the selected entry
    void Command7_Click(); // save the journal
    void Command8_Click(); // load the journal
    void Check1_Click();
    void List1_Click();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void Text5_Change();
    void Text1_KeyPress(std::int16_t &KeyAscii);
    void Text2_KeyPress(std::int16_t &KeyAscii);
    void Text3_KeyPress(std::int16_t &KeyAscii);
    void Text4_KeyPress(std::int16_t &KeyAscii);
    void Text5_KeyPress(std::int16_t &KeyAscii);
    void mnuAbout_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuExit_Click();

    // --- Helpers the handlers share --------------------------------------
    std::int16_t validnumber(std::int16_t iascii, const ui::TextBox *txtbox, bool bsign,
                             bool bpoint) const;
    [[nodiscard]] bool setapprox();
    QString cutnumber(double v) const;
    // Appends a numbered entry and selects it; fails when the journal is full.
    [[nodiscard]] bool addtojournal(const QString &body);

    static constexpr int journalCapacity = 32767;

private:
    void createControls();
    void bindEvents();
    void setTabOrder();
    void createMenus();

    // The steps of the handlers that have an error exit; each returns at the
    // first failure, and the handler then goes on with its last step.
    void solveSteps();
    void coefficientsSteps();
    [[nodiscard]] bool recordSolve();

    Form2 *form2_ = nullptr;
};

// Reads a number from a field's text.
std::optional<double> numberIn(const ui::TextBox *field);
