#pragma once
// What screen readers are told of the windows beyond what Qt tells them.

#include <QAccessible>
#include <QWidget>

class QComboBox;
class QLabel;
class QObject;
class QString;
class Form1;
class Form2;

namespace ui {

// Where Qt's own presentation misleads a screen reader:
// the control is labelled only by the labels whose buddy it is, wherever they
// are in the window, and not by the frame that it lies in;
void presentByBuddies(QObject *object);
// the object gets the name `name` in place of the one Qt makes up (an empty
// label would be named after its frame, a menu after its caption);
void presentWithName(QObject *object, const QString &name);
// the label is named by its text, also when that is empty (Qt would name it
// after its frame then);
void presentByText(QLabel *label);
// the object has the role `role` (the About window is a dialog, Qt would
// call it a client area);
void presentWithRole(QObject *object, QAccessible::Role role);
// the drop-down list holds the text of its chosen item, as the text that it
// shows: Qt 6.4 gives a closed one neither a text nor a selected item, where
// a screen reader looks for the value it speaks.
void presentWithChosenText(QComboBox *selector);

// Qt 6.4 has no way to make a screen reader speak a text, but a
// notification that comes into view is spoken wherever the focus is: this one
// comes into view anew with each message, as the only thing in it. It takes
// no room and no focus.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    void announce(const QString &message);
signals:
    void announced(const QString &message);
};

// The labels, names and descriptions of the main window's controls, and the
// result of a solve told to the screen reader when it comes.
void describeForScreenReaders(Form1 &form);
// The About window: a dialog with a named picture.
void describeForScreenReaders(Form2 &about);

} // namespace ui
