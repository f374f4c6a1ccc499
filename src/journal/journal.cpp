/*
 * Numbers a new entry's text and picks what a selected entry shows.
 */
#include "journal/journal.h"

namespace journal {

QString entryText(int number, const QString &body)
{
    return QString::number(number) + QStringLiteral(") ") + body;
}

QString resultShownFor(const QString &entry)
{
    const qsizetype px = entry.indexOf(QChar(u'x'));
    // Tested before "a", so "3) a=1 x=2" shows "x=2".
    if (px >= 0)
        return entry.mid(px);
    if (entry.contains(QChar(u'a')))
        return QString();
    return QStringLiteral("Нет решений");
}

} // namespace journal
