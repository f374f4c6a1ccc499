/*
 * Picks the Russian noun form for a count, and runs a message box in which a bare letter does not
 * choose an answer. The key filter is on the box only while exec() runs.
 */
#include "journal/questions.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace journal {

namespace {

// Swallows a letter typed without Alt, Ctrl or Meta; Enter, Escape, Space
// and Tab pass.
class LettersNeedAlt : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift is not in the mask, so a capital letter is swallowed too.
        return !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
               && !key->text().isEmpty() && key->text().front().isLetter();
    }
};

} // namespace

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // 21 leaves 1 and 21, giving `one`; 12 leaves 2 and 12, giving `many`. A negative count leaves
    // negative remainders or zero, so it takes `many`.
    const qint64 last = n % 10, lastTwo = n % 100;
    const QString &form = last == 1 && lastTwo != 11                                 ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                                     : many;
    return QString::number(n) + QChar(u' ') + form;
}

QAbstractButton *ask(QMessageBox &box, QPushButton *enter, QPushButton *escape)
{
    box.setDefaultButton(enter);
    box.setEscapeButton(escape);
    LettersNeedAlt lettersNeedAlt;
    box.installEventFilter(&lettersNeedAlt);
    box.exec();
    box.removeEventFilter(&lettersNeedAlt);
    return box.clickedButton();
}

} // namespace journal
