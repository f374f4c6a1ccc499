#pragma once
// What the journal's questions and messages share.

#include <QObject>
#include <QString>

namespace journal {

// The Russian form of a count's noun: 1 строка, 2 строки, 5 строк (and 21
// строка, 11 строк).
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

// Qt's message box also presses a button by its letter typed alone. In the
// journal's questions a stray letter could throw the journal away or
// overwrite a file, so an answer's letter counts only with Alt; Enter,
// Escape, Space and Tab work as ever.
class LettersNeedAlt : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace journal
