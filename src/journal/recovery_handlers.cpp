// An unsaved journal at the end of the session and at SIGTERM, SIGHUP and
// SIGINT: the question through the session manager, the recovery file
// log.txt.recovery beside log.txt, and its offer at the next start.

#include "journal/logfile.h"
#include "journal/questions.h"
#include "window/desktop.h"
#include "window/endsignals.h"
#include "window/form1.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

#include <unistd.h>

#include <cerrno>

namespace {

const QString recoveryFile = QString::fromLatin1(journal::recoveryFileName);

Form1::RecoveryAnswer askToRecoverInABox(QWidget *parent, qint64 entries)
{
    const QString held = journal::counted(entries, QStringLiteral("запись"), QStringLiteral("записи"),
                                          QStringLiteral("записей"));
    QMessageBox box(QMessageBox::Question, parent->windowTitle(),
                    QStringLiteral("Когда программа в прошлый раз была завершена, журнал не был "
                                   "сохранён. Он записан в файл %1: %2. Загрузить этот журнал?")
                        .arg(recoveryFile, held),
                    QMessageBox::NoButton, parent);
    ui::giveMessageIcon(box, QMessageBox::Question);
    box.setInformativeText(QStringLiteral("«Удалить» удалит этот файл. «Позже» оставит его, "
                                          "и программа спросит снова при следующем запуске."));
    QPushButton *load = box.addButton(QStringLiteral("&Загрузить"), QMessageBox::AcceptRole);
    QPushButton *remove = box.addButton(QStringLiteral("&Удалить"), QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(QStringLiteral("&Позже"), QMessageBox::RejectRole);
    QAbstractButton *answer = journal::ask(box, load, later);
    if (answer == load)
        return Form1::RecoveryAnswer::load;
    if (answer == remove)
        return Form1::RecoveryAnswer::remove;
    return Form1::RecoveryAnswer::later;
}

// The recovery file's bytes followed by the entry lines of `ours`.
QByteArray appendedEntries(QByteArray earlier, const QByteArray &ours)
{
    if (!earlier.isEmpty() && !earlier.endsWith('\n'))
        earlier += "\r\n";
    const qsizetype header = journal::encodeJournal({}, journal::systemClock()).size();
    return earlier + ours.sliced(header);
}

} // namespace

void Form1::guardJournalAtEnd()
{
    auto *endSignals = new ui::EndSignals(this);
    connect(endSignals, &ui::EndSignals::arrived, this, &Form1::endBySignal);
    // The session manager waits for the answer, so the question is asked
    // inside the signal.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager &manager) {
            bool interacting = false;
            const bool mayEnd = sessionMayEnd([&] { return interacting = manager.allowsInteraction(); });
            // Cancelling while still interacting tells the manager at once;
            // otherwise the question is done and others may ask theirs.
            if (!mayEnd)
                manager.cancel();
            else if (interacting)
                manager.release();
        },
        Qt::DirectConnection);
}

bool Form1::sessionMayEnd(const std::function<bool()> &mayInteract)
{
    if (!journalUnsaved)
        return true;
    if (!mayInteract()) {
        keepForRecovery();
        return true;
    }
    if (!journalMayBeLeft())
        return false;
    // Saved or given up: the windows' closing and a signal at the end of the
    // session neither ask again nor keep it.
    journalUnsaved = false;
    return true;
}

void Form1::endBySignal(int signal)
{
    if (journalUnsaved)
        keepForRecovery();
    if (endAfterSignal)
        endAfterSignal(signal);
    else
        ui::EndSignals::endBy(signal);
}

void Form1::keepForRecovery()
{
    QByteArray bytes = journalBytes();
    const files::Identity there = files::identityOf(recoveryFile);
    if (there.exists && there != recoverySeen_) {
        // A journal kept at an earlier end and not loaded, or another copy's:
        // it stays, ahead of this one.
        QByteArray earlier;
        const files::Status read = files::readFile(recoveryFile,
                                                   [&earlier](QByteArrayView piece) { earlier += piece; });
        if (read)
            bytes = appendedEntries(earlier, bytes);
    }
    files::Identity written;
    const files::Status saved = journal::saveJournalFile(recoveryFile, bytes, &written);
    if (!saved) {
        files::warn(QStringLiteral("несохранённый журнал не удалось записать в файл %1: %2")
                        .arg(recoveryFile, saved.reason));
        return;
    }
    recoverySeen_ = written;
    files::warn(QStringLiteral("несохранённый журнал записан в файл %1; при следующем запуске "
                               "программа предложит загрузить его")
                    .arg(recoveryFile));
}

void Form1::offerRecovery()
{
    const files::Identity there = files::identityOf(recoveryFile);
    if (!there.exists)
        return;
    journal::Loaded loaded;
    files::Identity identity;
    const files::Status read = journal::loadJournalFile(recoveryFile, loaded, &identity);
    if (!read) {
        tell(QStringLiteral("Журнал, сохранённый при прошлом завершении программы, не загружен: "
                            "файл %1 не удалось прочитать.\nПричина: %2.")
                 .arg(recoveryFile, read.reason));
        return;
    }
    const qint64 entries = loaded.entries.size();
    switch (askToRecover ? askToRecover(entries) : askToRecoverInABox(this, entries)) {
    case RecoveryAnswer::load: break;
    case RecoveryAnswer::remove:
        if (::unlink(QFile::encodeName(recoveryFile).constData()) != 0)
            tell(QStringLiteral("Файл %1 не удалось удалить.\nПричина: %2.")
                     .arg(recoveryFile, files::reasonFor(errno)));
        return;
    case RecoveryAnswer::later: return;
    }
    // The journal comes back as it was: unsaved, with Save enabled. Its
    // file stays until it is saved or given up.
    recoverySeen_ = identity;
    putLoadedJournal(loaded.entries);
    journalUnsaved = true;
    Command7->setEnabled(true);
}

void Form1::dropRecovery()
{
    if (!recoverySeen_.exists)
        return;
    if (files::identityOf(recoveryFile) == recoverySeen_)
        (void)::unlink(QFile::encodeName(recoveryFile).constData());
    recoverySeen_ = files::Identity{};
}
