// What the user is told when the disk layer meets a removed working folder,
// and when a rewrite in place fails and the old bytes cannot be put back
// (in a child: an unprivileged user in a folder that takes no new file,
// under a file size limit).

#include "files/diskfiles.h"
#include "journal/childprocess.h"
#include "journal/logfile.h"
#include "support/formfixture.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These tests drive the main window while the disk refuses its files, and compare the messages it
// shows, word for word, with what the user should read. The fixture's tests click the form's
// buttons and collect the texts in one list. The last test prepares a folder and runs the disabled
// one as a separate process, because dropped privileges and a size limit would otherwise hold for
// the tests after it. The bytes built here are the earlier journal of that pair.
QByteArray journalOf(int entries)
{
    QStringList list;
    for (int n = 1; n <= entries; ++n)
        list.append(QStringLiteral("%1) x1=1234567,89; x2=-0,0001").arg(n));
    return journal::encodeJournal(list, fixedClock);
}

class FilesWindow : public FormTest {
protected:
    // Sets a hook on the form, so the form must already exist, and messages shown before the call
    // are not collected.
    void watchMessages()
    {
        form->showMessage = [this](const QString &text) { messages << text; };
    }
    QStringList messages;
};

} // namespace

TEST_F(FilesWindow, ARemovedWorkingFolderIsToldOnSaveLoadAndExit)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("work")));
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("work"))));
    start();
    watchMessages();
    ASSERT_TRUE(form->addtojournal(QStringLiteral("x1=1; x2=2")));
    // The process stays inside the folder it has just removed, so relative names no longer lead
    // anywhere and every open fails.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("work"))).removeRecursively());

    const QString why = QStringLiteral(".\nПричина: папка файла удалена.");
    click(form->Command7);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Журнал не сохранён: файл log.txt не удалось записать") + why});
    EXPECT_TRUE(form->Command7->isEnabled());
    // Cleared between clicks, so that each comparison sees the texts of one click alone.
    messages.clear();
    click(form->Command8);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Журнал не загружен: файл log.txt не удалось прочитать, "
                                                   "журнал остался как был")
                                    + why});
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x1=1; x2=2")});
    messages.clear();
    click(form->Command3);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Настройки не сохранены: файл tavrel.ini не удалось записать") + why});
    // Exit goes through even though the settings could not be written.
    EXPECT_TRUE(programEnded);
}

TEST_F(FilesWindow, TheStartRemovesWhatAKilledSaveLeftBesideTheProgramsFiles)
{
    // Three names end in six characters after the last dot and are removed; the fourth ends in
    // five, so it must survive.
    for (const char *name :
         {".log.txt.Ab12Cd", ".tavrel.ini.Xy34Zw", ".log.txt.recovery.Qq00Rr", ".log.txt.Ab12C"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("half a file") == 11);
    }
    start();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral(".log.txt.Ab12C"), QStringLiteral("tavrel.ini")}));
}

// The earlier journal is longer than the new one: the rewrite cuts the file,
// the write stops at the limit, and so does the putting back.
TEST_F(FilesWindow, DISABLED_FailedRewriteInPlaceThatCannotPutTheOldBytesBackChild)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of AFailedRewriteInPlaceThatCannotPutTheOldBytesBackSaysSo";
    ASSERT_TRUE(QDir::setCurrent(here));
    // For root this check would succeed whatever the folder's mode, so it also proves that the
    // privileges were dropped.
    ASSERT_NE(::access(".", W_OK), 0) << "the folder must take no new file";
    start();
    watchMessages();
    // Each entry has 25 characters after its number, so 100 entries exceed 2500 bytes: over the
    // limit of 1000, yet shorter than the 300 already on disk.
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(form->addtojournal(QStringLiteral("x1=1234567,89; x2=-0,0001")));
    const struct rlimit limit {
        1000, 1000
    };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default this signal ends the process; ignored, it lets the write fail with an error that
    // the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    click(form->Command7);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Журнал не сохранён: файл log.txt не удалось записать, "
                                                   "и прежнее содержимое файла вернуть не удалось.\n"
                                                   "Причина: файл слишком велик.")});
    EXPECT_TRUE(form->Command7->isEnabled());
    EXPECT_EQ(journalEntries().size(), 100);
}

TEST(FilesWindowFaults, AFailedRewriteInPlaceThatCannotPutTheOldBytesBackSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("log.txt")));
    {
        QFile f(QString::fromLocal8Bit(log));
        const QByteArray earlier = journalOf(300);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
    }
    // Giving a file away takes root. As its owner the child can write into log.txt, though the
    // folder refuses new names.
    ASSERT_EQ(::chown(log.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    const ChildRun run = runChild(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")},
        QStringLiteral("FilesWindow.DISABLED_FailedRewriteInPlaceThatCannotPutTheOldBytesBackChild"),
        dir.path());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    // No start line of the child's test in the output means the wrapper did not get that far.
    if (!run.ran)
        GTEST_SKIP() << "cannot run as an unprivileged user here: " << run.output.toStdString();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}
