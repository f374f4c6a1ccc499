#include "journal/questions.h"

#include <QKeyEvent>

namespace journal {

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 last = n % 10, lastTwo = n % 100;
    const QString &form = last == 1 && lastTwo != 11                              ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                                    : many;
    return QString::number(n) + QChar(u' ') + form;
}

bool LettersNeedAlt::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
           && !key->text().isEmpty() && key->text().front().isLetter();
}

} // namespace journal
