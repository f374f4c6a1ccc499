// Save and Load of the journal, and the question before an unsaved journal
// is left.

#include "journal/logfile.h"
#include "journal/questions.h"
#include "window/desktop.h"
#include "window/form1.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

using journal::counted;

const QString logFile = QString::fromLatin1(journal::logFileName);

QString irregularLines(const journal::LoadReport &r)
{
    QStringList what;
    if (r.oneLine)
        what << QStringLiteral("в файле только первая строка заголовка и ни одной записи, "
                               "поэтому журнал пуст");
    if (r.withoutMark)
        what << counted(r.withoutMark, QStringLiteral("строка без слова «записано» загружена целиком"),
                        QStringLiteral("строки без слова «записано» загружены целиком"),
                        QStringLiteral("строк без слова «записано» загружены целиком"));
    if (r.empty)
        what << counted(r.empty, QStringLiteral("пустая строка пропущена"),
                        QStringLiteral("пустые строки пропущены"), QStringLiteral("пустых строк пропущено"));
    if (r.otherLineEnds)
        what << counted(r.otherLineEnds,
                        QStringLiteral("строка окончена иначе, чем в файлах этой программы, но прочитана"),
                        QStringLiteral("строки окончены иначе, чем в файлах этой программы, но прочитаны"),
                        QStringLiteral("строк окончены иначе, чем в файлах этой программы, но прочитаны"));
    if (r.undefinedBytes)
        what << QStringLiteral("в ")
                    + counted(r.undefinedBytes, QStringLiteral("строке"), QStringLiteral("строках"),
                              QStringLiteral("строках"))
                    + QStringLiteral(" есть знаки, которые программа не может прочесть; "
                                     "на их месте стоит вопросительный знак в ромбе");
    if (r.cut)
        what << counted(r.cut, QStringLiteral("строка длиннее %1 знаков обрезана"),
                        QStringLiteral("строки длиннее %1 знаков обрезаны"),
                        QStringLiteral("строк длиннее %1 знаков обрезаны"))
                    .arg(journal::maxEntryLength);
    if (r.leftOut)
        what << counted(r.leftOut, QStringLiteral("строка не загружена"), QStringLiteral("строки не загружены"),
                        QStringLiteral("строк не загружено"))
                    + QStringLiteral(": в журнале помещается не больше %1 записей").arg(journal::capacity);
    return QStringLiteral("Журнал загружен из файла %1, но файл не такой, "
                          "каким его пишет программа:\n– ")
               .arg(logFile)
           + what.join(QStringLiteral(";\n– ")) + QChar(u'.');
}

// «Перезаписать» overwrites; Enter and Escape keep the file.
bool askToOverwriteInABox(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, parent->windowTitle(),
                    QStringLiteral("Файл %1 изменился на диске после того, как журнал был "
                                   "загружен или сохранён. Перезаписать его?")
                        .arg(logFile),
                    QMessageBox::NoButton, parent);
    ui::giveMessageIcon(box, QMessageBox::Question);
    box.setInformativeText(QStringLiteral("То, что другая программа записала в файл, будет потеряно."));
    QPushButton *overwrite = box.addButton(QStringLiteral("&Перезаписать"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Отмена"), QMessageBox::RejectRole);
    return journal::ask(box, cancel, cancel) == overwrite;
}

Form1::SaveAnswer askInABox(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, parent->windowTitle(),
                    QStringLiteral("Журнал не сохранён. Сохранить изменения?"), QMessageBox::NoButton, parent);
    ui::giveMessageIcon(box, QMessageBox::Question);
    // Each answer has an access key of its own (Alt+С, Alt+Н, Alt+О); Enter
    // saves and Escape cancels.
    QPushButton *save = box.addButton(QStringLiteral("&Сохранить"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("&Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Отмена"), QMessageBox::RejectRole);
    const QMessageBox::ButtonRole role = box.buttonRole(journal::ask(box, save, cancel));
    if (role == QMessageBox::AcceptRole)
        return Form1::SaveAnswer::save;
    if (role == QMessageBox::DestructiveRole)
        return Form1::SaveAnswer::discard;
    return Form1::SaveAnswer::cancel;
}

} // namespace

QByteArray Form1::journalBytes() const
{
    return journal::encodeJournal(List1->entries(), lineClock ? lineClock() : journal::systemClock());
}

bool Form1::logFileMayBeOverwritten()
{
    // Before the first Load or Save there is nothing to compare with, and a
    // file that has gone holds nothing to lose.
    if (!logFileSeen_.exists)
        return true;
    const files::Identity now = files::identityOf(logFile);
    if (!now.exists || now == logFileSeen_)
        return true;
    // A folder or a pipe in its place is no journal to lose; the save that
    // follows tells why it cannot write there.
    if (!QFileInfo(logFile).isFile())
        return true;
    return askToOverwrite ? askToOverwrite() : askToOverwriteInABox(this);
}

bool Form1::saveJournal()
{
    // Not overwritten: nothing was saved, so Save stays enabled.
    if (!logFileMayBeOverwritten())
        return false;
    files::Identity written;
    const files::Status saved = journal::saveJournalFile(logFile, journalBytes(), &written);
    if (!saved) {
        // A failed save may have rewritten the file in place and put the old
        // bytes back, or put its new file in place without making sure it is
        // on disk: the file as it stands now is the one this run knows.
        if (written.exists)
            logFileSeen_ = written;
        else if (logFileSeen_.exists && saved.earlier != files::Earlier::none)
            logFileSeen_ = files::identityOf(logFile);
        // Nothing was saved, so Save stays enabled.
        tell(files::failedSaveMessage(QStringLiteral("Журнал не сохранён"), logFile, saved));
        return false;
    }
    logFileSeen_ = written;
    journalUnsaved = false;
    dropRecovery();
    Command7->setEnabled(false);
    ui::moveFocus(Command8);
    return true;
}

bool Form1::journalMayBeLeft()
{
    if (!journalUnsaved)
        return true;
    switch (askToSave ? askToSave() : askInABox(this)) {
    case SaveAnswer::save: return saveJournal();
    case SaveAnswer::discard: dropRecovery(); return true;
    case SaveAnswer::cancel: break;
    }
    return false;
}

void Form1::putLoadedJournal(const QStringList &entries)
{
    List1->removeAll();
    List1->append(entries);
    if (List1->entryCount() > 0) {
        Command6->setEnabled(true);
        Command4->setEnabled(true);
    }
    List1->setSelectedIndex(List1->entryCount() - 1);
}

void Form1::Command7_Click() { (void)saveJournal(); }

void Form1::Command8_Click()
{
    if (!journalMayBeLeft())
        return;
    // The file is read whole before the journal is touched, so a file that
    // cannot be read leaves the journal as it was.
    journal::Loaded loaded;
    files::Identity identity;
    const files::Status read = journal::loadJournalFile(logFile, loaded, &identity);
    if (!read) {
        tell(QStringLiteral("Журнал не загружен: файл %1 не удалось прочитать, "
                            "журнал остался как был.\nПричина: %2.")
                 .arg(logFile, read.reason));
        return;
    }
    logFileSeen_ = identity;
    putLoadedJournal(loaded.entries);
    journalUnsaved = false;
    if (loaded.report.irregular())
        tell(irregularLines(loaded.report));
}
