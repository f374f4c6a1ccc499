// Both files under faults, as the user meets them in the window: a full disk
// (a small tmpfs in a mount namespace of the child's own) at three sizes of
// the journal, a FIFO there at start or swapped in later, a link loop, a
// link to nothing, a read-only file, a folder that takes no new file and a
// sticky folder that refuses to replace root's writable file (all three as
// an unprivileged user). Every row runs in a child process, so a
// hang fails the row instead of the suite. Each asserts what the user is
// told, the journal buttons, the journal and the bytes of the earlier file.

#include "journal/childprocess.h"
#include "journal/logfile.h"
#include "settings/settingsfile.h"
#include "support/formfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using tablerows::PrintTo;

// Two parameterised tests share the table of rows. The parent test makes a temporary folder,
// prepares there what the child will lack the rights to do, picks the command that wraps the child
// (env, unshare or setpriv) and runs the disabled child test by its full name. The child enters
// that folder, completes the fault, opens the window and compares messages, buttons, entries and
// files with what the row expects. Journal rows save and then load; settings rows look at the
// restore at start and then exit. The helpers that take a Fault decide the expected texts, so a
// new fault has to be placed in each of them as well as in the switches of both tests.
enum class Which { journal, settings };
enum class Fault {
    fullDisk,
    fifoAtStart,
    fifoSwappedIn,
    linkLoop,
    danglingLink,
    readOnlyFile,
    folderTakesNoNewFile,
    folderTakesNoNewFileOnAFullDisk,
    stickyFolder, // 1777, root's, with root's files of mode 0666
};

// Whether the save goes through in place, with nothing to tell.
bool savedInPlace(Fault f) { return f == Fault::folderTakesNoNewFile || f == Fault::stickyFolder; }

// entries is read only by the journal branch of the child; settings rows leave it at 2 without
// effect.
struct FaultCase {
    const char *name;
    Which file;
    Fault fault;
    int entries = 2; // how many entries Save writes
};

// The parent and the child build the earlier journal in separate processes, and the child compares
// the bytes. The clock is fixed so that both get the same ones.
const journal::LineClock fixedClock{[] { return QStringLiteral("01.02.2024"); },
                                    [] { return QStringLiteral("10:20:30"); }};

// In the order shown() reads the form: Check1 is 1, Check2 is 0, Combo1 is at index 3 and Check3
// is 1.
const settings::Choices earlierChoices{1, 0, 3, 1};

// The two journal entries here are spelled out again where the child loads the earlier file, so
// both places must change together.
QByteArray earlierBytes(Which file)
{
    return file == Which::journal
               ? journal::encodeJournal({QStringLiteral("1) x=1"), QStringLiteral("2) x=2")}, fixedClock)
               : settings::encode(earlierChoices);
}

// The child uses this name as it stands, relative to the folder it has entered; the parent joins
// it to the folder's path.
QString fileOf(Which file)
{
    return file == Which::journal ? QString::fromLatin1(journal::logFileName) : settings::fileName();
}

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty file.
// Opening a FIFO for reading would wait for a writer, which is why the FIFO rows go through
// isFifo() instead.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QFile buffers what it is given, so write() can report the full size before anything reaches
    // the disk. The flush makes a failure show up in the result.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

bool isFifo(const QString &path)
{
    struct stat st {};
    // lstat does not follow links, so a link that points to a FIFO does not count as one.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}


// Gives the link's target as stored, without resolving it, so it also works for a loop or a link
// to nothing. If the path is no link the result is a null string, which matches no expected name.
QString rawLink(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // readlink writes no terminating zero; the length has to come from its return value.
    return n < 0 ? QString() : QString::fromLocal8Bit(buffer, n);
}

// Fills the file system: whole pages first, then single bytes.
void fillDisk()
{
    // The name is relative, so the current folder must already be the small tmpfs. The file is
    // left in place, since removing it would free the room again.
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray page(4096, 'f');
    // Ends at the first short or failed write. With size=1m there are 1048576 bytes, so at most
    // 256 such pages fit; the single bytes then use up what is left.
    while (::write(fd, page.constData(), page.size()) == page.size()) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
}

// The words the window must show after "Причина: ". The callers add the full stop, so no text here
// ends with one. Faults that are saved in place have no reason and give an empty string.
QString reasonOf(Fault f)
{
    switch (f) {
    case Fault::fullDisk: return QStringLiteral("на диске нет свободного места");
    case Fault::fifoAtStart:
    case Fault::fifoSwappedIn: return QStringLiteral("это канал, а не обычный файл");
    case Fault::linkLoop: return QStringLiteral("символические ссылки замкнуты в петлю");
    case Fault::danglingLink: return QStringLiteral("это символическая ссылка на файл, которого нет");
    case Fault::readOnlyFile: return QStringLiteral("нет прав доступа");
    case Fault::folderTakesNoNewFileOnAFullDisk: return QStringLiteral("на диске нет свободного места");
    case Fault::folderTakesNoNewFile:
    case Fault::stickyFolder: break;
    }
    return {};
}

// Whether a regular earlier file stands there when the save is tried.
bool earlierFileThere(Fault f)
{
    // Decides whether a failed save must add that the earlier file stayed as it was. fifoSwappedIn
    // is not listed: its regular file was there at start, but the FIFO has replaced it by the time
    // of the save.
    return f == Fault::fullDisk || f == Fault::readOnlyFile || savedInPlace(f)
           || f == Fault::folderTakesNoNewFileOnAFullDisk;
}

// The parent appends the first field to the child's test name, so it must be the same name
// ByContent() gives the row in the child's suite.
const FaultCase rows[] = {
    {"Journal_FullDiskAt100Bytes", Which::journal, Fault::fullDisk, 1},
    {"Journal_FullDiskAt16KiB", Which::journal, Fault::fullDisk, 290},
    {"Journal_FullDiskAt100KB", Which::journal, Fault::fullDisk, 1800},
    {"Journal_FifoAtStart", Which::journal, Fault::fifoAtStart},
    {"Journal_FifoSwappedIn", Which::journal, Fault::fifoSwappedIn},
    {"Journal_LinkLoop", Which::journal, Fault::linkLoop},
    {"Journal_DanglingLink", Which::journal, Fault::danglingLink},
    {"Journal_ReadOnlyFile", Which::journal, Fault::readOnlyFile},
    {"Journal_FolderTakesNoNewFile", Which::journal, Fault::folderTakesNoNewFile},
    {"Journal_StickyFolderRefusesToReplaceRootsFile", Which::journal, Fault::stickyFolder},
    // Written in place: the full size is reserved before any old byte
    // changes, so a journal longer than the earlier one fails whole, and the
    // settings, which need no new room, are saved.
    {"Journal_FolderTakesNoNewFileOnAFullDisk", Which::journal, Fault::folderTakesNoNewFileOnAFullDisk, 1800},
    {"Settings_FolderTakesNoNewFileOnAFullDisk", Which::settings, Fault::folderTakesNoNewFileOnAFullDisk},
    {"Settings_FullDisk", Which::settings, Fault::fullDisk},
    {"Settings_FifoAtStart", Which::settings, Fault::fifoAtStart},
    {"Settings_FifoSwappedIn", Which::settings, Fault::fifoSwappedIn},
    {"Settings_LinkLoop", Which::settings, Fault::linkLoop},
    {"Settings_DanglingLink", Which::settings, Fault::danglingLink},
    {"Settings_ReadOnlyFile", Which::settings, Fault::readOnlyFile},
    {"Settings_FolderTakesNoNewFile", Which::settings, Fault::folderTakesNoNewFile},
    {"Settings_StickyFolderRefusesToReplaceRootsFile", Which::settings, Fault::stickyFolder},
};

} // namespace

// --- The child's half: the window in the prepared folder -------------------------

class FileFaultChild : public FormTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    settings::Choices shown() const
    {
        // Braces refuse a narrowing conversion, so the int index of the combo box needs the cast.
        return {form->Check1->value(), form->Check2->value(),
                static_cast<std::int16_t>(form->Combo1->currentIndex()), form->Check3->value()};
    }
    void swapInAFifo(const QString &name)
    {
        // mkfifo fails on a name that is already taken. The FIFO is therefore made under another
        // name and renamed over the file, which also removes swap.fifo from the folder.
        ASSERT_EQ(::mkfifo("swap.fifo", 0600), 0);
        ASSERT_EQ(::rename("swap.fifo", QFile::encodeName(name).constData()), 0);
    }
    // Only the file itself, the other file of the program and the filler:
    // no temporary file is left behind.
    void expectNothingLeftBehind() const
    {
        // Without Hidden a temporary file whose name starts with a dot would go unnoticed, and
        // without System the listing would omit FIFOs and broken links.
        const QStringList names = QDir(QDir::currentPath())
                                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                 | QDir::System);
        for (const QString &n : names)
            EXPECT_TRUE(n == QLatin1String("log.txt") || n == QLatin1String("tavrel.ini")
                        || n == QLatin1String("filler") || n == QLatin1String("nowhere.txt"))
                << n.toStdString();
    }
    // Used after the save and, for the journal, once more after the load, so a load that touched
    // the file would fail too.
    void expectTheFileAsBefore(const FaultCase &row, const QString &name, const QByteArray &earlier) const
    {
        switch (row.fault) {
        case Fault::fullDisk:
        case Fault::readOnlyFile: EXPECT_EQ(contents(name), earlier); break;
        case Fault::folderTakesNoNewFileOnAFullDisk:
            // Only the longer journal is refused here. The settings are saved in this fault, and
            // the caller compares their new bytes.
            if (row.file == Which::journal) {
                EXPECT_EQ(contents(name), earlier);
            }
            break;
        case Fault::fifoAtStart:
        case Fault::fifoSwappedIn: EXPECT_TRUE(isFifo(name)); break;
        // The link was made to point at its own name, so its target must still equal that name.
        case Fault::linkLoop: EXPECT_EQ(rawLink(name), name); break;
        case Fault::danglingLink:
            EXPECT_EQ(rawLink(name), QStringLiteral("nowhere.txt"));
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("nowhere.txt")));
            break;
        // The save has rewritten the file, so the caller checks the new contents and there is
        // nothing earlier to compare.
        case Fault::folderTakesNoNewFile: break;
        case Fault::stickyFolder: {
            // Rewritten in place, the file stays root's.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
            // The owner tells the two ways of saving apart: a new file put in its place by the
            // child would belong to user 65534, while one written in place keeps user 0.
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            break;
        }
        }
    }
    // Filled by the showMessage hook and cleared before each action under test, so a comparison
    // sees the texts of that action alone.
    QStringList messages;
};

TEST_P(FileFaultChild, DISABLED_InTheWindow)
{
    // The folder is handed over by the parent. Without one there is nothing prepared to work on,
    // so a direct run is skipped.
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of FileFaults.HoldInTheWindow";
    // Must come before the preparation below, which creates files, links and the filler by
    // relative names.
    ASSERT_TRUE(QDir::setCurrent(here));
    const FaultCase row = GetParam();
    const QString name = fileOf(row.file);
    const QByteArray earlier = earlierBytes(row.file);
    const QByteArray file = QFile::encodeName(name);
    switch (row.fault) {
    case Fault::fullDisk:
        ASSERT_TRUE(writeAll(name, earlier));
        fillDisk();
        break;
    case Fault::fifoAtStart: ASSERT_EQ(::mkfifo(file.constData(), 0600), 0); break;
    // The program starts with a good file; the FIFO takes its place only after start().
    case Fault::fifoSwappedIn: ASSERT_TRUE(writeAll(name, earlier)); break;
    case Fault::linkLoop: ASSERT_EQ(::symlink(file.constData(), file.constData()), 0); break;
    case Fault::danglingLink: ASSERT_EQ(::symlink("nowhere.txt", file.constData()), 0); break;
    case Fault::readOnlyFile:
    case Fault::folderTakesNoNewFile:
    // The child no longer has the rights to set these up, so it only confirms that the parent left
    // the expected bytes.
    case Fault::stickyFolder: ASSERT_EQ(contents(name), earlier) << "prepared by the parent"; break;
    case Fault::folderTakesNoNewFileOnAFullDisk: {
        // Root in a mount namespace of its own prepares the tmpfs, then
        // becomes an unprivileged user for the window.
        constexpr uid_t nobody = 65534;
        // The file has to be written before the disk is filled, or there would be no room for it.
        ASSERT_TRUE(writeAll(name, earlier));
        // The user gets the file but not the right to add to the folder, so writing in place is
        // the one way left to save.
        ASSERT_EQ(::chown(file.constData(), nobody, nobody), 0);
        fillDisk();
        ASSERT_EQ(::chmod(".", 0555), 0);
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody, nobody), 0);
        // Groups go first, then the group id, then the user id: once the user id is given up, the
        // process may no longer change the other two.
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setresgid(nobody, nobody, nobody), 0);
        ASSERT_EQ(::setresuid(nobody, nobody, nobody), 0);
        break;
    }
    }
    // The folder's last word: no new file here.
    if (row.fault == Fault::folderTakesNoNewFile || row.fault == Fault::folderTakesNoNewFileOnAFullDisk) {
        // access() judges by the real user id, and root passes it whatever the folder's mode. A
        // child that still runs as root therefore stops here instead of testing nothing.
        ASSERT_NE(::access(".", W_OK), 0);
    }

    create();
    // Set before start(), because reading the settings at start may already have something to
    // tell.
    form->showMessage = [this](const QString &text) { messages << text; };
    start();

    if (row.file == Which::journal) {
        EXPECT_EQ(messages, QStringList());
        for (int n = 0; n < row.entries; ++n)
            ASSERT_TRUE(form->addtojournal(QStringLiteral("x1=1234567,89; x2=-0,0001")));
        // Taken before the save, since neither a refused nor a successful save may change the
        // entries.
        const QStringList journalBefore = journalEntries();
        if (row.fault == Fault::fifoSwappedIn)
            swapInAFifo(name);
        messages.clear();
        click(form->Command7);
        // For readOnlyFile this gives "Журнал не сохранён: файл log.txt не удалось записать,
        // прежний файл остался как был.", then on a new line "Причина: нет прав доступа." For a
        // FIFO the clause about the earlier file drops out.
        const QString saveMessage = savedInPlace(row.fault)
                                        ? QString()
                                        : QStringLiteral("Журнал не сохранён: файл log.txt не удалось записать")
                                              + (earlierFileThere(row.fault)
                                                     ? QStringLiteral(", прежний файл остался как был")
                                                     : QString())
                                              + QStringLiteral(".\nПричина: ") + reasonOf(row.fault)
                                              + QChar(u'.');
        EXPECT_EQ(messages, saveMessage.isEmpty() ? QStringList() : QStringList{saveMessage});
        // The third value is the Save button: off once the journal is saved, still on after a
        // failure so that the user can try again.
        EXPECT_EQ(journalButtons(), (JournalButtons{true, true, saveMessage.isEmpty() ? false : true}));
        EXPECT_EQ(journalEntries(), journalBefore);
        if (savedInPlace(row.fault)) {
            EXPECT_EQ(journal::decodeJournal(contents(name)).entries, journalBefore);
        }
        expectTheFileAsBefore(row, name, earlier);
        expectNothingLeftBehind();

        // Load, the journal's loss agreed to where it was not saved.
        messages.clear();
        click(form->Command8);
        switch (row.fault) {
        case Fault::fullDisk:
        case Fault::readOnlyFile:
        case Fault::folderTakesNoNewFileOnAFullDisk:
            EXPECT_EQ(messages, QStringList());
            // The load succeeds, because the refused save left the earlier file whole. Its two
            // entries replace all those added above, be it 1 or 1800.
            EXPECT_EQ(journalEntries(), (QStringList{QStringLiteral("1) x=1"), QStringLiteral("2) x=2")}));
            break;
        case Fault::folderTakesNoNewFile:
        case Fault::stickyFolder:
            EXPECT_EQ(messages, QStringList());
            // The file now holds what was just saved, so loading it gives the same entries back.
            EXPECT_EQ(journalEntries(), journalBefore);
            break;
        default: {
            // Reading follows the link and simply finds no file, so the load names another reason
            // than the save did.
            const QString why = row.fault == Fault::danglingLink ? QStringLiteral("файл не найден")
                                                                 : reasonOf(row.fault);
            EXPECT_EQ(messages,
                      QStringList{QStringLiteral("Журнал не загружен: файл log.txt не удалось прочитать, "
                                                 "журнал остался как был.\nПричина: ")
                                  + why + QChar(u'.')});
            EXPECT_EQ(journalEntries(), journalBefore);
            break;
        }
        }
        expectTheFileAsBefore(row, name, earlier);
        return;
    }

    // The settings file: the restore at start, then Exit.
    const bool inPlace = savedInPlace(row.fault) || row.fault == Fault::folderTakesNoNewFileOnAFullDisk;
    // In these faults a readable regular file stands there at start. With a FIFO, a loop or a
    // dangling link the form keeps the default choices.
    const bool restored = row.fault == Fault::fullDisk || row.fault == Fault::fifoSwappedIn
                          || row.fault == Fault::readOnlyFile || inPlace;
    EXPECT_EQ(shown(), restored ? earlierChoices : settings::Choices{});
    // A dangling link is absent here: at start it counts as a missing file, which is nothing to
    // report.
    if (row.fault == Fault::fifoAtStart || row.fault == Fault::linkLoop)
        EXPECT_EQ(messages, QStringList{QStringLiteral("Настройки не прочитаны из файла tavrel.ini: ")
                                        + reasonOf(row.fault)
                                        + QStringLiteral(".\nПрограмма начинает с настроек по умолчанию.")});
    else
        EXPECT_EQ(messages, QStringList());
    if (row.fault == Fault::fifoSwappedIn)
        swapInAFifo(name);
    const JournalButtons buttons = journalButtons();
    messages.clear();
    // Changes one choice after the restore, so that Exit has something other than the restored
    // state to write. The expected bytes are then taken from what the form shows.
    click(form->Check2);
    const settings::Choices chosen = shown();
    click(form->Command3);
    // A failed save is told to the user but does not keep the program open.
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(journalButtons(), buttons);
    EXPECT_EQ(journalEntries(), QStringList());
    if (inPlace) {
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(contents(name), settings::encode(chosen));
    } else {
        EXPECT_EQ(messages,
                  QStringList{QStringLiteral("Настройки не сохранены: файл tavrel.ini не удалось записать")
                              + (earlierFileThere(row.fault) ? QStringLiteral(", прежний файл остался как был")
                                                             : QString())
                              + QStringLiteral(".\nПричина: ") + reasonOf(row.fault) + QChar(u'.')});
    }
    expectTheFileAsBefore(row, name, earlier);
    expectNothingLeftBehind();
}

// The prefix Rows is part of the test name the parent puts together; renaming it here alone would
// leave the parent asking for a test that does not exist.
INSTANTIATE_TEST_SUITE_P(Rows, FileFaultChild, ::testing::ValuesIn(rows), ByContent());

// --- The parent's half: prepare the folder, run the child ---------------------------

class FileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileFaults, HoldInTheWindow)
{
    const FaultCase row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString here = dir.path();
    const QString name = QDir(here).filePath(fileOf(row.file));
    // env without arguments just runs the command after it, so rows that need no special rights
    // take the same path as the others.
    QString program = QStringLiteral("env");
    QStringList arguments;
    constexpr uid_t nobody = 65534;
    switch (row.fault) {
    case Fault::folderTakesNoNewFileOnAFullDisk:
        // Real root in the namespace, to become another user afterwards.
        program = QStringLiteral("unshare");
        // Without -r, unlike the fullDisk row: -r maps only the current user to root, and the
        // child must hand files to user 65534 and become that user. In the script $1 is the
        // folder; shift drops it, and exec runs the child's command that follows.
        arguments = {QStringLiteral("-m"),
                     QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=1m tavrel-test \"$1\" && shift && exec \"$@\""),
                     QStringLiteral("sh"),
                     here};
        break;
    case Fault::fullDisk:
        program = QStringLiteral("unshare");
        // -r makes the caller root inside a user namespace, enough to mount the tmpfs without
        // being root outside. With -m the mount is seen by this child only and goes away with it.
        arguments = {QStringLiteral("-rm"),
                     QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=1m tavrel-test \"$1\" && shift && exec \"$@\""),
                     QStringLiteral("sh"),
                     here};
        break;
    case Fault::readOnlyFile:
    case Fault::folderTakesNoNewFile: {
        ASSERT_TRUE(writeAll(name, earlierBytes(row.file)));
        const QByteArray file = QFile::encodeName(name), folder = QFile::encodeName(here);
        ASSERT_EQ(::chown(file.constData(), nobody, nobody), 0);
        if (row.fault == Fault::readOnlyFile) {
            // The user owns the folder and may put new files there; the file
            // itself is read-only.
            ASSERT_EQ(::chmod(file.constData(), 0444), 0);
            ASSERT_EQ(::chown(folder.constData(), nobody, nobody), 0);
            ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
        } else {
            // The reverse of the read-only row: the user may write the file but may not create
            // another beside it.
            ASSERT_EQ(::chmod(file.constData(), 0644), 0);
            ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
        }
        program = QStringLiteral("setpriv");
        // The supplementary groups are cleared as well, since a group kept from the parent could
        // still grant access.
        arguments = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups")};
        break;
    }
    case Fault::stickyFolder: {
        // The folder is root's and everyone's, the file root's and
        // writable by all.
        ASSERT_TRUE(writeAll(name, earlierBytes(row.file)));
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        // In a sticky folder a file may be renamed over or removed only by its owner, the folder's
        // owner or root. User 65534 can create a temporary file here but cannot move it onto
        // root's.
        ASSERT_EQ(::chmod(QFile::encodeName(here).constData(), 01777), 0);
        program = QStringLiteral("setpriv");
        arguments = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups")};
        break;
    }
    // The FIFO and link rows need no other user and no mount, so the child prepares them itself.
    default: break;
    }
    // For example Rows/FileFaultChild.DISABLED_InTheWindow/Journal_LinkLoop.
    const QString test = QStringLiteral("Rows/FileFaultChild.DISABLED_InTheWindow/")
                         + QString::fromLatin1(row.name);
    const ChildRun run = runChild(program, arguments, test, here, 60000);
    // Let the temporary folder go whatever the child left in it.
    ::chmod(QFile::encodeName(here).constData(), 0700);
    // The wrapper did not get the child to run. Only rows that depend on a namespace or another
    // user are skipped for that; any other row goes on to the check below and fails.
    if (!run.ran) {
        if (row.fault == Fault::fullDisk || row.fault == Fault::folderTakesNoNewFileOnAFullDisk)
            GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -rm): "
                         << run.output.toStdString();
        if (row.fault == Fault::readOnlyFile || row.fault == Fault::folderTakesNoNewFile
            || row.fault == Fault::stickyFolder)
            GTEST_SKIP() << "cannot run as an unprivileged user here (setpriv): " << run.output.toStdString();
    }
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, FileFaults, ::testing::ValuesIn(rows), ByContent());
