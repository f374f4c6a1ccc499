/*
 * Builds a small fixed-size window out of labels, a picture, a dividing line and one button, laid
 * out in twips that the ui helpers turn into pixels. The constructor gives each child this window
 * as its parent, so Qt deletes them along with it. centreOver places the finished window by its
 * fixed size, so it works before the first show.
 */
#include "about/form2.h"

#include "tavrel_config.h"
#include "window/accessibility.h"
#include "window/desktop.h"
#include "window/toolkit.h"

#include <QFont>
#include <QScreen>

#include <algorithm>

namespace {

using ui::sansFont;

ui::Label *label(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 int height, bool bold = false)
{
    auto *l = new ui::Label(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(ui::twipsRect(left, top, width, height));
    l->setFont(sansFont(bold));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

Form2::Form2(QWidget *owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("О прграмме.."));
    // This replaces the flags given to the base constructor, so Qt::Dialog is repeated.
    // CustomizeWindowHint drops the default title bar hints, leaving just those listed, without
    // minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(sansFont());
    setFixedSize(ui::px(4260), ui::px(3372));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Label1 = label(this, "Label1", QStringLiteral(TAVREL_NAME_AND_VERSION), 684, 108, 1992, 264, true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ui::programPicture(devicePixelRatioF()));
    // Only the corner is converted from twips; the size stays 32 by 32 whatever the conversion
    // gives.
    Image1->setGeometry(QRect(ui::twipsRect(144, 180, 384, 384).topLeft(), QSize(32, 32)));

    Label2 = label(this, "Label2", QStringLiteral("Решение квадратных уравнений"), 684, 396, 2892, 300);
    Label6 = label(this, "Label6", QStringLiteral("Автор: команда Tavrel"), 684, 864, 3000, 372);
    Label3 = label(this, "Label3",
                   QStringLiteral("Свободная программа по лицензии MIT: её можно "
                                  "использовать, изменять и распространять. Она даётся "
                                  "без каких-либо гарантий."),
                   684, 1260, 3000, 840);
    Label3->setWordWrap(true);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // The two-pixel line starts one pixel higher to straddle its position. Subtracting converted
    // ends, rather than converting the length, keeps rounding from shifting the right end.
    Line1->setGeometry(ui::px(108), ui::px(2448) - 1, ui::px(4068) - ui::px(108), 2);

    Label5 = label(this, "Label5", QStringLiteral("© Команда Tavrel, 2026"), 504, 2556, 2856, 228);
    Label4 = label(this, "Label4", QStringLiteral(TAVREL_HOMEPAGE), 504, 2916, 2028, 264);

    Command1 = new ui::Button(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(ui::twipsRect(2808, 2844, 1200, 372));
    Command1->setFont(sansFont());
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    // The button is the only control that takes the focus.
    Command1->setFocus(Qt::OtherFocusReason);
    ui::describeForScreenReaders(*this);
}

void Form2::centreOver(const QWidget *other)
{
    // The client areas, whose places are known before the window manager
    // has framed a window that was never shown.
    QRect place(QPoint(), size());
    place.moveCenter(other->geometry().center());
    if (const QScreen *screen = other->screen()) {
        const QRect available = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a window 300 wide can start at 1619 at most, so 1800
        // becomes 1619 and -50 becomes 0. The max keeps the upper bound from falling below the
        // lower, which std::clamp forbids: a window wider than the screen starts at its left edge.
        place.moveLeft(std::clamp(place.left(), available.left(),
                                  std::max(available.left(), available.right() - place.width())));
        place.moveTop(std::clamp(place.top(), available.top(),
                                 std::max(available.top(), available.bottom() - place.height())));
    }
    setGeometry(place);
}

// Hiding keeps the window and its children alive, so it can be shown again.
void Form2::Command1_Click() { hide(); }
