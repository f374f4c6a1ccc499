// Save and Load of the journal.

#include "journal/logfile.h"
#include "window/form1.h"

namespace {

// One line of the message after a load that met odd lines, or nothing.
QString oddity(qint64 lines, const QString &what)
{
    return lines ? QStringLiteral("\n– %1: %2").arg(what, QString::number(lines)) : QString();
}

QString irregularLines(const journal::LoadReport &r)
{
    return QStringLiteral("Журнал загружен из файла log.txt, но не все строки файла обычны.")
           + oddity(r.withoutMark, QStringLiteral("строк без «записано», загруженных целиком"))
           + oddity(r.empty, QStringLiteral("пустых строк, пропущенных"))
           + oddity(r.otherLineEnds,
                    QStringLiteral("строк, оконченных не парой CR LF или концом файла"))
           + oddity(r.undefinedBytes,
                    QStringLiteral("строк с байтами, которых нет в Windows-1251 (показаны как «\uFFFD»)"))
           + oddity(r.cut, QStringLiteral("строк длиннее %1 знаков, обрезанных до %1")
                               .arg(journal::maxEntryLength))
           + oddity(r.leftOut, QStringLiteral("строк сверх %1 записей, не загруженных")
                                   .arg(journal::fileCapacity));
}

} // namespace

void Form1::Command7_Click()
{
    QStringList entries;
    entries.reserve(List1->entryCount());
    for (int i = 0; i < List1->entryCount(); ++i)
        entries.append(List1->entryText(i));
    const QByteArray bytes = journal::encodeJournal(entries, journal::systemClock());
    const journal::SaveResult saved =
        journal::saveJournalFile(QString::fromLatin1(journal::logFileName), bytes);
    if (!saved.ok) {
        // Nothing was saved, so Save stays enabled.
        tell(QStringLiteral("Журнал не сохранён: файл log.txt не удалось записать, "
                                   "прежний файл остался как был.\nПричина: %1")
                        .arg(saved.reason));
        return;
    }
    Command7->setEnabled(false);
    ui::moveFocus(Command8);
}

void Form1::Command8_Click()
{
    // The file is read whole before the journal is touched, so a file that
    // cannot be read leaves the journal as it was.
    journal::LoadResult read = journal::loadJournalFile(QString::fromLatin1(journal::logFileName));
    if (!read.ok) {
        tell(QStringLiteral("Журнал не загружен: файл log.txt не удалось прочитать, "
                                   "журнал остался как был.\nПричина: %1")
                        .arg(read.reason));
        return;
    }
    List1->removeAll();
    List1->append(read.loaded.entries);
    if (List1->entryCount() > 0) {
        Command6->setEnabled(true);
        Command4->setEnabled(true);
    }
    List1->setSelectedIndex(List1->entryCount() - 1);
    if (read.loaded.report.irregular())
        tell(irregularLines(read.loaded.report));
}
