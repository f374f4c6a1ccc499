/*
 * Builds the main window of a quadratic equation solver and ties its controls to the handlers that
 * do the work. The constructor makes the controls, then the menus, and only then connects signals
 * and sets the tab order, because both steps use the pointers the first two have filled.
 * showAtStart then puts the window in its place, shows it and brings up whatever has to be told or
 * asked at start. The rounding width passes from the selector through setapprox into Approx, which
 * cutnumber reads when a result is turned into text. Menu items run the same handlers as the
 * matching buttons.
 */
#include "window/form1.h"

#include "about/form2.h"
#include "calc/numbertext.h"
#include "calc/typedsolve.h"
#include "explain/solutionwindow.h"
#include "tavrel_config.h"
#include "window/accessibility.h"
#include "window/desktop.h"
#include "window/framestyle.h"
#include "window/resultbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>

#include <utility>

namespace {

using ui::monoFont;
using ui::sansFont;

// Names and positions a new widget and hands the same pointer back, so that a helper can wrap the
// `new` expression and keep the concrete type. The position counts from the widget's own parent,
// and that parent owns it. The figures are layout units that twipsRect converts, not pixels.
template <typename W>
W *place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(ui::twipsRect(left, top, width, height));
    return widget;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 int height)
{
    auto *box = place(new ui::Frame(caption, parent), name, left, top, width, height);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

ui::Label *label(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 int height, const QFont &font)
{
    auto *l = place(new ui::Label(caption, parent), name, left, top, width, height);
    l->setFont(font);
    return l;
}

// Makes a label look like a read-only field: sunken frame, Base colour and a small indent. The
// background role shows only because autoFillBackground is on; a plain label would let its parent
// show through. The caller picks the horizontal alignment alone, since vertical centring is added
// here.
ui::ResultBox *resultBox(QWidget *parent, const char *name, int left, int top, int width, int height,
                         Qt::Alignment horizontal, const QString &description)
{
    auto *box = place(new ui::ResultBox(parent), name, left, top, width, height);
    box->setFont(monoFont());
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setAlignment(horizontal | Qt::AlignVCenter);
    box->setIndent(3);
    box->setBackgroundRole(QPalette::Base);
    box->setAutoFillBackground(true);
    box->setAccessibleDescription(description);
    return box;
}

ui::TextBox *textBox(QWidget *parent, const char *name, int left, int top, int width, int height,
                     const QString &accessibleName)
{
    auto *box = place(new ui::TextBox(parent), name, left, top, width, height);
    box->setFont(sansFont());
    box->setAccessibleName(accessibleName);
    return box;
}

// The accessible name is the caption without its mnemonic mark, so both "&Решить" and "Р&ешить"
// become "Решить". Every '&' is removed, so a caption meant to show a real ampersand would lose it
// in the name.
ui::Button *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                   int height)
{
    auto *b = place(new ui::Button(caption, parent), name, left, top, width, height);
    b->setFont(sansFont());
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

// The caption serves unchanged as the accessible name, which holds while the captions carry no
// '&'; a mnemonic added to one would have to be stripped as button() does.
ui::CheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                       int height)
{
    auto *c = place(new ui::CheckBox(caption, parent), name, left, top, width, height);
    c->setFont(sansFont());
    c->setAccessibleName(caption);
    return c;
}

} // namespace

Form1::Form1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(TAVREL_NAME_AND_VERSION));
    setWindowIcon(ui::programIcon());
    // CustomizeWindowHint drops the default title bar buttons, so only the hints listed here ask
    // for one. There is no maximize hint, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(sansFont());
    // closeAllWindows sends this window a close event, so closeEvent runs and may ask about the
    // journal unless ending_ is already set. The call to exit does not depend on whether the
    // windows agreed to close.
    endProgram = [] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    };

    {
        // A line edit lays its empty text out once in the application's font
        // before it takes its own, which would load the desktop's face at
        // start only to drop it; the controls are made in the window's font.
        // The menus are windows in the desktop's font, made after.
        const ui::ApplicationFontScope windowFont(sansFont());
        createControls();
    }
    createMenus();
    // Comes after the controls have their initial states, so that setting those up runs no
    // handler.
    bindEvents();
    orderTabs();
    ui::describeForScreenReaders(*this);

    // The client area below the menu bar has a fixed size; the window follows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() = default;

// Fills the control pointers declared in the class, which have no value until this has run.
// Coordinates are relative to the parent passed to each helper, so moving a control to another
// parent means recalculating them.
void Form1::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ui::px(6192), ui::px(5244));
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    const QFont sans = sansFont();
    const QFont bold = sansFont(true);
    const QFont mono = monoFont();

    // Frames first, so that the controls placed over them are drawn above.
    Frame1 = frame(client, "Frame1", QStringLiteral("Коэффициенты"), 120, 60, 1932, 2472);
    Frame3 = frame(client, "Frame3", QStringLiteral("Журнал"), 2160, 60, 3912, 2472);
    Frame2 = frame(client, "Frame2", QStringLiteral("Результат"), 120, 2580, 5952, 972);
    Frame2->setFont(bold);
    Frame4 = frame(client, "Frame4", QStringLiteral("Вычисление коэффициентов по корням"), 120, 3600, 5952,
                   1032);

    // The coefficients frame.
    Label1 = label(Frame1, "Label1", QStringLiteral("ax^2 + bx + c = 0"), 360, 240, 1452, 252, bold);
    Label2 = label(Frame1, "Label2", QStringLiteral("a ="), 120, 540, 372, 252, bold);
    Label3 = label(Frame1, "Label3", QStringLiteral("b ="), 120, 1020, 372, 252, bold);
    Label4 = label(Frame1, "Label4", QStringLiteral("c ="), 120, 1500, 372, 252, bold);
    Command1 = button(Frame1, "Command1", QStringLiteral("&Решить"), 480, 1980, 1332, 372);
    // These three fields are children of the client area, not of Frame1, so their figures include
    // the frame's offset. Label2 lies at 540 inside Frame1, whose top is 60, which gives the 600
    // used for Text1.
    Text1 = textBox(client, "Text1", 600, 600, 1332, 288, QStringLiteral("a"));
    Text2 = textBox(client, "Text2", 600, 1080, 1332, 288, QStringLiteral("b"));
    Text3 = textBox(client, "Text3", 600, 1560, 1332, 288, QStringLiteral("c"));

    // The result frame; the discriminant's caption sits on its top edge.
    Label7 = resultBox(Frame2, "Label7", 144, 324, 3504, 420, Qt::AlignLeft, QStringLiteral("Результат"));
    Label11 = resultBox(Frame2, "Label11", 3708, 324, 2124, 408, Qt::AlignHCenter,
                        QStringLiteral("Дискриминант"));
    Label12 = label(Frame2, "Label12", QStringLiteral("Дискриминант"), 3708, 0, 1272, 192, sans);
    Label12->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is a child drawn over Frame2, so its filled background covers the frame's top line
    // behind the text.
    Label12->setAutoFillBackground(true);
    Label12->setBackgroundRole(QPalette::Button);
    // The frame's line stops short of it, as it does of a frame's caption.
    Label12->setContentsMargins(3, 0, 0, 0);

    // The journal frame.
    Label5 = label(Frame3, "Label5", QStringLiteral("Округлять до:"), 120, 240, 1152, 252, sans);
    Combo1 = place(new ui::ComboBox(Frame3), "Combo1", 1356, 216, 576, 288);
    Combo1->setFont(sans);
    ui::giveSelectorRoom(Combo1);
    // Eleven entries, "0" to "10". The first one added to an empty list becomes the current one,
    // so the selector starts at "0". setapprox reads the entry's text, not its index.
    for (int i = 0; i <= 10; ++i)
        Combo1->addItem(QString::number(i));
    Combo1->setAccessibleName(QStringLiteral("Округлять до"));
    Label6 = label(Frame3, "Label6", QStringLiteral("знаков после запятой"), 1980, 240, 1824, 252, sans);
    Label8 = label(Frame3, "Label8", QString(), 120, 600, 432, 252, sans);
    Check3 = checkBox(Frame3, "Check3", QStringLiteral("Не записывать в журнал"), 1440, 576, 2352, 252);
    List1 = place(new ui::ListBox(Frame3), "List1", 120, 840, 3672, 1008);
    List1->setFont(mono);
    List1->setAccessibleName(QStringLiteral("Журнал"));
    Command6 = button(Frame3, "Command6", QStringLiteral("&Удалить"), 108, 1980, 1176, 372);
    Command7 = button(Frame3, "Command7", QStringLiteral("&Сохранить"), 1332, 1980, 1200, 372);
    Command8 = button(Frame3, "Command8", QStringLiteral("&Загрузить"), 2592, 1980, 1200, 372);

    // The coefficients-from-roots frame.
    Label9 = label(Frame4, "Label9", QStringLiteral("x1 ="), 120, 240, 372, 252, bold);
    Text4 = textBox(Frame4, "Text4", 540, 240, 1692, 288, QStringLiteral("x1"));
    Label10 = label(Frame4, "Label10", QStringLiteral("x2 ="), 120, 600, 372, 252, bold);
    Text5 = textBox(Frame4, "Text5", 540, 600, 1692, 288, QStringLiteral("x2"));
    Check1 = checkBox(Frame4, "Check1", QStringLiteral("Одно решение (x1 = x2)"), 2400, 240, 2112, 192);
    Check2 = checkBox(Frame4, "Check2", QStringLiteral("Запись в журнал"), 2400, 564, 1656, 288);
    // Also placed on the client area: its top of 4140 is 540 below the top of Frame4 at 3600.
    Command5 = button(client, "Command5", QStringLiteral("Р&ешить"), 4260, 4140, 1692, 372);

    // Below the frames.
    Command2 = button(client, "Command2", QStringLiteral("&Очистить поля"), 540, 4740, 1692, 372);
    Command4 = button(client, "Command4", QStringLiteral("О&чистить журнал"), 2412, 4740, 1680, 372);
    Command3 = button(client, "Command3", QStringLiteral("&Выход"), 4260, 4752, 1692, 372);

    // Initial states.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
}

void Form1::createMenus()
{
    // The first call to menuBar() creates the bar and gives it to the window. Each menu owns the
    // actions added to it.
    QMenuBar *bar = menuBar();
    bar->setFont(sansFont());
    mnuFile = bar->addMenu(QStringLiteral("Файл"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = mnuFile->addAction(QStringLiteral("Загрузить журнал"));
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSave = mnuFile->addAction(QStringLiteral("Сохранить журнал"));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnusep = mnuFile->addSeparator();
    mnusep->setObjectName(QStringLiteral("mnusep"));
    mnuExit = mnuFile->addAction(QStringLiteral("Выход"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuView = bar->addMenu(QStringLiteral("Вид"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuExplain = mnuView->addAction(QStringLiteral("Подробное решение и график"));
    mnuExplain->setObjectName(QStringLiteral("mnuExplain"));
    mnuExplain->setShortcut(QKeySequence(Qt::Key_F3));
    mnuHelp = bar->addMenu(QStringLiteral("?"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("О программе..."));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

// The event table.
void Form1::bindEvents()
{
    // clicked carries a checked flag, which Qt drops because the handlers take no argument.
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    // Check1 is the only check box with a handler here. Combo1 has none either: a new choice takes
    // effect when setapprox is next called.
    connect(Check1, &ui::CheckBox::valueChanged, this, &Form1::Check1_Click);
    connect(List1, &ui::ListBox::entrySelected, this, &Form1::List1_Click);
    // textChanged fires for setText as well as for typing, so a handler that writes a different
    // text into a field runs that field's change handler before setText returns.
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
    connect(Text4, &QLineEdit::textChanged, this, &Form1::Text4_Change);
    connect(Text5, &QLineEdit::textChanged, this, &Form1::Text5_Change);
    // The character code is passed by reference so that the handler can alter it for the field
    // that called.
    Text1->setKeyPressHandler([this](std::int16_t &k) { Text1_KeyPress(k); });
    Text2->setKeyPressHandler([this](std::int16_t &k) { Text2_KeyPress(k); });
    Text3->setKeyPressHandler([this](std::int16_t &k) { Text3_KeyPress(k); });
    Text4->setKeyPressHandler([this](std::int16_t &k) { Text4_KeyPress(k); });
    Text5->setKeyPressHandler([this](std::int16_t &k) { Text5_KeyPress(k); });
    connect(mnuAbout, &QAction::triggered, this, &Form1::mnuAbout_Click);
    connect(mnuOpen, &QAction::triggered, this, &Form1::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, &Form1::mnuSave_Click);
    connect(mnuExit, &QAction::triggered, this, &Form1::mnuExit_Click);
    connect(mnuExplain, &QAction::triggered, this, &Form1::mnuExplain_Click);
}

// Sets the order in which Tab visits the controls, independent of the order they were created in.
// A new control that takes focus needs a place in this list.
void Form1::orderTabs()
{
    const QList<QWidget *> order = {Text1,    Text2,    Text3,    Command2, Combo1, List1,
                                    Command4, Command3, Text4,    Text5,    Check1, Check2,
                                    Command5, Command6, Command7, Command1, Check3, Command8};
    // Each call moves the second widget to just behind the first, so the pairs must be linked from
    // front to back. With 18 widgets, i runs from 0 to 16 and the last pair is Check3 and
    // Command8.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // Closes the ring, so that Tab in Command8 leads back to Text1.
    QWidget::setTabOrder(order.back(), order.front());
}

void Form1::showAtStart()
{
    // The layout must be settled first, since the client area's offset and size() are both read
    // below.
    adjustSize();
    // The client area below the menu bar goes to its fixed place on the
    // screen; setGeometry places the window without its frame.
    const QPoint clientInWindow = centralWidget()->mapTo(this, QPoint(0, 0));
    // Subtracting the offset puts the client area, not the window's corner, at the fixed point.
    // With a menu bar 22 pixels high the offset is (0, 22), and the window starts 22 pixels
    // higher.
    setGeometry(QRect(QPoint(ui::px(2976), ui::px(2232)) - clientInWindow, size()));
    Text1->setFocus(Qt::OtherFocusReason);
    // Has to precede show(), because the first large fill would already start the pool's threads.
    ui::paintWithOneHelperThread();
    SolutionWindow::loadFacesAfterFirstPaint(this);
    show();
    // The notice is emptied before tell runs, so it is told once even if showing it lets other
    // events in. It waits for show() so that a message box has a visible window to stand over.
    if (!startNotice_.isEmpty())
        tell(std::exchange(startNotice_, QString()));
    offerRecovery();
}

// The close box ends the program without saving the choices, but not an
// unsaved journal without asking.
void Form1::closeEvent(QCloseEvent *event)
{
    // With ending_ set the question is skipped altogether. Otherwise a false answer from
    // journalMayBeLeft makes the event ignored, which keeps the window open.
    if (!ending_ && !journalMayBeLeft()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void Form1::tell(const QString &text)
{
    if (showMessage)
        showMessage(text);
    else
        ui::warn(this, text);
}

// Copies the selector's choice into Approx. If the text gives no width, it returns false and
// leaves the earlier Approx in place, so a caller must check the result before it formats numbers.
bool Form1::setapprox()
{
    auto approx = calc::approxForSelector(Combo1->currentText().toStdString());
    if (!approx)
        return false;
    Approx = *approx;
    return true;
}

// Uses Approx as it stands and does not look at the selector; call setapprox first when the
// current choice should count.
QString Form1::cutnumber(const calc::ShownNumber &v) const
{
    return QString::fromStdString(calc::cutShown(v, Approx));
}

// The File menu does what the journal's buttons and Exit do; saving only
// while there is something unsaved, so that Ctrl+S at start cannot overwrite
// log.txt with an empty journal.
void Form1::mnuOpen_Click() { Command8_Click(); }

void Form1::mnuSave_Click()
{
    if (Command7->isEnabled())
        Command7_Click();
}

void Form1::mnuExit_Click() { Command3_Click(); }

// The About window is made at its first opening and then only shown again,
// over the middle of the main window unless it is still open.
void Form1::mnuAbout_Click()
{
    // The pointer is kept after the window is closed, so Form2 must only hide on closing and not
    // delete itself. This window is its parent and destroys it.
    if (!form2_)
        form2_ = new Form2(this);
    if (!form2_->isVisible())
        form2_->centreOver(this);
    form2_->show();
    // show() does nothing for a window that is already visible; raising and activating bring one
    // forward that lies behind others.
    form2_->raise();
    form2_->activateWindow();
    form2_->Command1->setFocus(Qt::OtherFocusReason);
}
