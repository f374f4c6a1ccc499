#pragma once
// What the journal's questions and messages share.

#include <QString>

class QAbstractButton;
class QMessageBox;
class QPushButton;

namespace journal {

// The Russian form of a count's noun: 1 строка, 2 строки, 5 строк (and 21
// строка, 11 строк).
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

// Asks the question of `box` and waits for the answer: Enter presses
// `enter`, Escape presses `escape`, and an answer's access key counts only
// with Alt. Qt's message box would also take the letter typed alone, and a
// stray letter must not throw a journal away or overwrite a file. Gives the
// button that was pressed.
QAbstractButton *ask(QMessageBox &box, QPushButton *enter, QPushButton *escape);

} // namespace journal
