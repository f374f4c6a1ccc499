#pragma once
// The About window: the program's icon, name and purpose, and its "OK" button.
// A plain window rather than a dialog, so that Escape does not close it.

#include "window/toolkit.h"

#include <QFrame>
#include <QWidget>

class Form2 : public QWidget {
    Q_OBJECT
public:
    // The About window of the main window `owner`: shown beside it, never
    // blocking it, and never keeping the program running once it is closed.
    explicit Form2(QWidget *owner = nullptr);

    // Places the window's middle over the middle of `other`.
    void centreOver(const QWidget *other);

    ui::Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLabel *Image1;
    QFrame *Line1;
    ui::Button *Command1;

    void Command1_Click(); // "OK": hides the window
};
