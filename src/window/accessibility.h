#pragma once
// What screen readers are told of the windows beyond what Qt tells them.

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
// the window is a dialog.
void presentAsDialog(QObject *object);

// The labels, names and descriptions of the main window's controls, and the
// result of a solve told to the screen reader when it comes.
void describeForScreenReaders(Form1 &form);
// The About window: a dialog with a named picture.
void describeForScreenReaders(Form2 &about);

} // namespace ui
