#pragma once
// The main window: its controls, its event table and its handlers.
// The controls hold the program's data; besides them the window keeps only
// the rounding width Approx.
//
// Where each handler lives (all are Form1 methods, declared below):
//   window/form1.cpp      the controls, the event table (bindEvents), the tab
//                         order, start (showAtStart), tell, setapprox,
//                         cutnumber, the File menu items, mnuAbout_Click,
//                         closeEvent (the close box)
//   window/solving.cpp    Command1_Click (solve), Command5_Click
//                         (coefficients from roots), Check1_Click (one root)
//   window/clearing.cpp   Text1_Change … Text5_Change, Command2_Click
//   window/keyfilter.cpp  Text1_KeyPress … Text5_KeyPress, validnumber
//   journal/journal_handlers.cpp  addtojournal, List1_Click, Command4_Click,
//                         Command6_Click
//   journal/logfile_handlers.cpp  Command7_Click (Save), Command8_Click (Load),
//                         saveJournal, journalMayBeLeft (the question about
//                         an unsaved journal before Exit, the close box,
//                         Load, Clear)
//   journal/recovery_handlers.cpp  guardJournalAtEnd, sessionMayEnd (the
//                         session's end), endBySignal (SIGTERM, SIGHUP,
//                         SIGINT through window/endsignals.*), the recovery
//                         file log.txt.recovery and its offer at start
//   settings/settings_handlers.cpp  Form_Load, Command3_Click (Exit)
//   explain/solutionwindow.cpp  mnuExplain_Click and the solution window,
//                         which follows each solve through solveDone
//   about/form2.*         the About window Form2 itself
//   window/resultbox.*, window/accessibility.*, window/desktop.*  the result
//                         boxes Label7 and Label11, what screen readers are
//                         told, the style and the icon
// The numeric core (calc/) and the file formats (journal/logfile.*,
// settings/settingsfile.*) are pure functions that know no window; both
// files reach the disk through files/diskfile.h.
//
// How a click flows: Qt's signal of the control (QPushButton::clicked,
// ui::CheckBox::valueChanged, ui::ListBox::entrySelected,
// QLineEdit::textChanged; a typed character goes to the field's key-press
// handler) reaches the handler that bindEvents wires to it. The handler gives
// the fields' texts to calc/typedsolve.h (solveTyped, coefficientsTyped),
// which works on their exact decimals, writes the texts of the results into
// labels and fields (cutnumber), and records them with addtojournal.
// Each change it makes to a control raises that control's signal at once, so
// the handlers wired to it run nested inside the change (the journal's
// selection rewrites Label7, a field's change enables Command2).

#include "files/diskfile.h"
#include "journal/logfile.h"
#include "window/resultbox.h"
#include "window/toolkit.h"

#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>

#include <cstdint>
#include <functional>

namespace calc {
struct ShownNumber;
}

class Form2;
class SolutionWindow;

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

    // The answer to «Журнал не сохранён. Сохранить изменения?».
    enum class SaveAnswer { save, discard, cancel };
    // How the program asks it before the journal is left; empty means a
    // message box. Tests replace it.
    std::function<SaveAnswer()> askToSave;
    // The journal holds entries that are in no file: set by addtojournal
    // and Delete, cleared by a successful Save or Load and by Clear journal.
    bool journalUnsaved = false;

    // Whether to overwrite a log.txt that has changed on disk since this run
    // last read or wrote it («Перезаписать» is true); empty means a message
    // box. Tests replace it.
    std::function<bool()> askToOverwrite;
    // Where the date and time of each saved line come from; empty means the
    // system clock. Tests replace it.
    std::function<journal::LineClock()> lineClock;

    // The answer when the start finds a journal kept at an earlier end by
    // a signal: load it, remove its file, or leave it for the next start.
    enum class RecoveryAnswer { load, remove, later };
    // How the program asks it; empty means a message box. Tests replace it.
    std::function<RecoveryAnswer(qint64 entries)> askToRecover;
    // How the program ends after SIGTERM, SIGHUP or SIGINT; empty means by
    // the signal's own default action. Tests replace it.
    std::function<void(int signal)> endAfterSignal;

    // From now on a session that ends asks about an unsaved journal, and
    // SIGTERM, SIGHUP and SIGINT keep it in the recovery file before the
    // program ends (journal/recovery_handlers.cpp).
    void guardJournalAtEnd();
    // The session is ending; `mayInteract` asks the session manager whether
    // a question may be shown. An unsaved journal is asked about, or kept in
    // the recovery file where no question may be shown; false when the
    // user's answer keeps the session from ending.
    [[nodiscard]] bool sessionMayEnd(const std::function<bool()> &mayInteract);
    // SIGTERM, SIGHUP or SIGINT has arrived: keeps an unsaved journal in the
    // recovery file, then ends the program.
    void endBySignal(int signal);

    // The rounding width: characters kept behind a number's integer part.
    std::int16_t Approx = 0;

    // --- Controls, by frame, named as the event table names them ---------
    // The coefficients frame and the fields over it (the fields belong to
    // the window, not to the frame).
    QGroupBox *Frame1;    // "Коэффициенты"
    ui::Label *Label1;    // the equation "ax^2 + bx + c = 0"
    ui::Label *Label2;    // "a =", the caption of Text1
    ui::Label *Label3;    // "b =", the caption of Text2
    ui::Label *Label4;    // "c =", the caption of Text3
    ui::TextBox *Text1;   // coefficient a
    ui::TextBox *Text2;   // coefficient b
    ui::TextBox *Text3;   // coefficient c
    ui::Button *Command1; // "&Решить": solves the equation

    // The result frame.
    QGroupBox *Frame2;      // "Результат"
    ui::ResultBox *Label7;  // the result box: the roots, or "Нет решений"
    ui::ResultBox *Label11; // the discriminant box
    ui::Label *Label12;     // "Дискриминант", the caption of Label11 on the frame's edge

    // The journal frame.
    QGroupBox *Frame3;    // "Журнал"
    ui::Label *Label5;    // "Округлять до:", the caption of Combo1
    ui::ComboBox *Combo1; // the rounding selector, "0" to "10"
    ui::Label *Label6;    // "знаков после запятой", behind Combo1
    ui::Label *Label8;    // empty; nothing writes it
    ui::CheckBox *Check3; // "Не записывать в журнал": solves are not recorded
    ui::ListBox *List1;   // the journal's entries
    ui::Button *Command6; // "&Удалить": deletes the selected entry
    ui::Button *Command7; // "&Сохранить": saves the journal to log.txt
    ui::Button *Command8; // "&Загрузить": loads the journal from log.txt

    // The coefficients-from-roots frame and the button over it.
    QGroupBox *Frame4;    // "Вычисление коэффициентов по корням"
    ui::Label *Label9;    // "x1 =", the caption of Text4
    ui::Label *Label10;   // "x2 =", the caption of Text5
    ui::TextBox *Text4;   // root x1
    ui::TextBox *Text5;   // root x2, locked to x1 under Check1
    ui::CheckBox *Check1; // "Одно решение (x1 = x2)"
    ui::CheckBox *Check2; // "Запись в журнал": coefficients are recorded
    ui::Button *Command5; // "Р&ешить": coefficients from the roots

    // Below the frames.
    ui::Button *Command2; // "&Очистить поля": empties the fields and results
    ui::Button *Command4; // "О&чистить журнал": empties the journal
    ui::Button *Command3; // "&Выход": saves the choices and ends

    // The menus.
    QMenu *mnuFile;      // "Файл"
    QAction *mnuOpen;    // "Загрузить журнал", as Command8
    QAction *mnuSave;    // "Сохранить журнал", as Command7 while it is enabled
    QAction *mnusep;     // the separator line
    QAction *mnuExit;    // "Выход", as Command3
    QMenu *mnuView;      // "Вид"
    QAction *mnuExplain; // "Подробное решение и график" (F3): the solution window
    QMenu *mnuHelp;      // "?"
    QAction *mnuAbout;   // "О программе...": opens the About window

    // The About window, once it has been opened.
    Form2 *aboutWindow() const { return form2_; }
    // The solution window, once it has been opened.
    SolutionWindow *solutionWindow() const { return solutionWindow_; }
    // The last result that «Решить» wrote into Label7 and the coefficient
    // fields' texts it was for; empty before the first. The solution window
    // says when the main window no longer shows the result of its fields.
    struct SolvedResult {
        QString a, b, c, result;
    };
    SolvedResult lastSolved;

    // --- Handlers --------------------------------------------------------
    void Command1_Click(); // solve
    void Command2_Click(); // clear the fields
    void Command3_Click(); // save the choices and end
    void Command4_Click(); // clear the journal
    void Command5_Click(); // coefficients from roots
    void Command6_Click(); // delete the selected entry
    void Command7_Click(); // save the journal
    void Command8_Click(); // load the journal
    void Check1_Click();   // one-root option: ties Text5 to Text4
    void List1_Click();    // shows the selected entry's result in Label7
    void Text1_Change();   // each change handler enables Command2
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void Text5_Change();
    // Each key-press handler lets only the characters of a number through.
    void Text1_KeyPress(std::int16_t &KeyAscii);
    void Text2_KeyPress(std::int16_t &KeyAscii);
    void Text3_KeyPress(std::int16_t &KeyAscii);
    void Text4_KeyPress(std::int16_t &KeyAscii);
    void Text5_KeyPress(std::int16_t &KeyAscii);
    void mnuAbout_Click(); // opens the About window
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuExit_Click();
    void mnuExplain_Click(); // opens the solution window (explain/solutionwindow.cpp)

    // --- Helpers the handlers share --------------------------------------
    std::int16_t validnumber(std::int16_t iascii, const ui::TextBox *txtbox, bool bsign, bool bpoint) const;
    [[nodiscard]] bool setapprox();
    QString cutnumber(const calc::ShownNumber &v) const;
    // Appends a numbered entry and selects it; fails when the journal is full.
    [[nodiscard]] bool addtojournal(const QString &body);
    // Writes the journal to log.txt; tells the user and fails when it could not.
    [[nodiscard]] bool saveJournal();
    // Before Exit, the close box, Load and Clear journal: asks whether to
    // save an unsaved journal; false when the action must not go on.
    [[nodiscard]] bool journalMayBeLeft();
    // Before a save replaces log.txt: asks when another program has changed
    // the file since this run last loaded or saved it; false when it must
    // stay as it is.
    [[nodiscard]] bool logFileMayBeOverwritten();
    // The file of the journal as Save writes it, with the date and time of
    // now.
    QByteArray journalBytes() const;
    // Puts loaded entries in place of the journal as Load does: Delete and
    // Clear journal enabled when there are any, the last one selected.
    void putLoadedJournal(const QStringList &entries);
    // Writes the journal to the recovery file; an earlier journal there that
    // this run neither wrote nor loaded is kept ahead of it. Tells stderr.
    void keepForRecovery();
    // At start: offers the journal of the recovery file, if there is one.
    void offerRecovery();
    // The journal has been saved or given up: removes the recovery file
    // this run wrote or loaded, if it is still the same.
    void dropRecovery();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void bindEvents();
    void orderTabs();
    void createMenus();

    // The steps of the handlers that have an error exit; each returns at the
    // first failure, and the handler then goes on with its last step.
    void solveSteps();
    void coefficientsSteps();
    [[nodiscard]] bool recordSolve();

    Form2 *form2_ = nullptr;
    // log.txt as this run last loaded or saved it; `exists` is false before
    // the first Load or Save, and then no change is looked for.
    files::Identity logFileSeen_;
    // The recovery file as this run last wrote or loaded it.
    files::Identity recoverySeen_;
    bool ending_ = false; // Exit has run: the windows close without asking
    QString startNotice_; // told once the window is shown
    SolutionWindow *solutionWindow_ = nullptr;

signals:
    // Command1_Click or Command5_Click has ended, whatever its outcome.
    void solveDone();
};
