// The disk layer's own promises, on plain files in a temporary folder: the
// identity that tells whether another program touched a file, the mode and
// owner of a saved file, the sweep of what a killed save left, and a folder
// that has gone.

#include "files/diskfile.h"
#include "files/diskfiles.h"
#include "support/rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fixture of its own and with it a new temporary folder, which is removed when
// the fixture goes. No test sees another's files.
class DiskFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // The bytes the POSIX calls take. The result is a temporary, so its constData() is good only
    // within the same full expression; don't keep the pointer in a variable.
    static QByteArray name(const QString &path) { return QFile::encodeName(path); }
    static void write(const QString &file, const QByteArray &bytes) { ASSERT_TRUE(writeAll(file, bytes)); }
    // Reads the file, drops its bytes and gives the identity the read itself reported, to be
    // compared with those from writeFile and identityOf.
    static files::Identity identityOfARead(const QString &file)
    {
        files::Identity read;
        EXPECT_TRUE(files::readFile(
                        file, [](QByteArrayView) {}, -1, nullptr, &read)
                        .ok);
        return read;
    }

    QTemporaryDir dir;
};

// --- Identity ------------------------------------------------------------------

TEST_F(DiskFile, TheIdentityOfAWriteIsWhatAReadAndALookSeeUntilTheFileIsTouched)
{
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "first", &written).ok);
    EXPECT_TRUE(written.exists);
    EXPECT_EQ(written.size, 5);
    EXPECT_EQ(files::identityOf(path("log.txt")), written);
    EXPECT_EQ(identityOfARead(path("log.txt")), written);

    // A change of mode alone is no change of the content.
    ASSERT_EQ(::chmod(name(path("log.txt")).constData(), 0600), 0);
    // chmod moves the inode's change time but not the modification time, so an identity that used
    // the change time would fail here.
    EXPECT_EQ(files::identityOf(path("log.txt")), written);

    // The same number of bytes written in place: only the time tells.
    struct stat st {};
    // Taken before the overwrite, because the times set below are built from the first write's.
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    write(path("log.txt"), "other");
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // One nanosecond on, and the remainder keeps the field in its range: 999999999 goes to 0,
    // which still differs from the old time.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000; // a clock too coarse to tell otherwise
    ASSERT_EQ(::utimensat(AT_FDCWD, name(path("log.txt")).constData(), times, 0), 0);
    const files::Identity inPlace = files::identityOf(path("log.txt"));
    // The same inode shows that the file was overwritten, not replaced, so the difference below
    // can't come from there.
    EXPECT_EQ(inPlace.inode, written.inode);
    EXPECT_NE(inPlace, written);
}

TEST_F(DiskFile, AFileRenamedIntoPlaceHasAnotherIdentityEvenWithTheSameSizeAndTime)
{
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "first", &written).ok);
    // The second file is made while log.txt still exists, so the two can't share an inode. Both
    // contents are five bytes long.
    write(path("other"), "other");
    struct stat st {};
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Gives the second file the first one's times. After the rename neither size nor time can show
    // that the file was replaced.
    ASSERT_EQ(::utimensat(AT_FDCWD, name(path("other")).constData(), times, 0), 0);
    ASSERT_EQ(::rename(name(path("other")).constData(), name(path("log.txt")).constData()), 0);
    const files::Identity now = files::identityOf(path("log.txt"));
    EXPECT_TRUE(now.exists);
    EXPECT_EQ(now.modified, written.modified);
    EXPECT_NE(now, written);
}

TEST_F(DiskFile, NothingAtThePathHasNoIdentityAndALinkHasItsTargets)
{
    EXPECT_EQ(files::identityOf(path("log.txt")), files::Identity{});
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("target"), "bytes", &written).ok);
    // The target is relative and is looked up from the link's own folder, not from the working
    // one.
    ASSERT_EQ(::symlink("target", name(path("log.txt")).constData()), 0);
    EXPECT_EQ(files::identityOf(path("log.txt")), written);
    files::Identity throughTheLink;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "longer bytes", &throughTheLink).ok);
    // The write must reach the target and the identity it reports must be the target's, not that
    // of the link.
    EXPECT_EQ(files::identityOf(path("target")), throughTheLink);
    EXPECT_EQ(throughTheLink.size, 12);
}

} // namespace

namespace {

using tablerows::PrintTo;

// --- The mode and owner of the new file ------------------------------------------

struct ModeCase {
    const char *name;
    int earlier; // the earlier file's mode, -1 when there is none
    mode_t umask;
    mode_t expected;
};

std::string rowName(const ModeCase &c) { return namePart(c.name); }

class DiskFileMode : public DiskFile, public ::testing::WithParamInterface<ModeCase> {
protected:
    // The umask belongs to the whole process, so without this the tests that follow would run
    // under this row's mask.
    void TearDown() override { ::umask(previous); }
    // One call both saves the old mask and sets 022, before the test body makes any file.
    mode_t previous = ::umask(022);
};

TEST_P(DiskFileMode, TheNewFileHasTheEarlierFilesModeOrTheUsersDefault)
{
    const ModeCase &c = GetParam();
    if (c.earlier >= 0) {
        write(path("log.txt"), "earlier");
        // The mode is set by chmod, which the umask does not touch, and the row's own umask comes
        // only after it.
        ASSERT_EQ(::chmod(name(path("log.txt")).constData(), mode_t(c.earlier)), 0);
    }
    ::umask(c.umask);
    ASSERT_TRUE(files::writeFile(path("log.txt"), "new bytes").ok);
    struct stat st {};
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(contents(path("log.txt")), QByteArray("new bytes"));
}

// A new file gets 0666 less the umask: 0666 & ~077 is 0600. Over an earlier file the umask has no
// say, so 0640 stays 0640 under 077, and 0666 stays 0666 under 022.
INSTANTIATE_TEST_SUITE_P(
    Rows, DiskFileMode,
    ::testing::Values(ModeCase{"made anew under umask 022", -1, 022, 0644},
                      ModeCase{"made anew under umask 077", -1, 077, 0600},
                      ModeCase{"made anew under umask 0", -1, 0, 0666},
                      ModeCase{"over a file of mode 0600", 0600, 022, 0600},
                      ModeCase{"over a file of mode 0640 under umask 077", 0640, 077, 0640},
                      ModeCase{"over a file of mode 0666 under umask 022", 0666, 022, 0666},
                      ModeCase{"over a file of mode 0604", 0604, 022, 0604}),
    ByContent());

TEST_F(DiskFile, OverAnotherUsersFileRootKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    write(path("log.txt"), "earlier");
    ASSERT_EQ(::chown(name(path("log.txt")).constData(), 65534, 65534), 0);
    ASSERT_TRUE(files::writeFile(path("log.txt"), "new bytes").ok);
    struct stat st {};
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    // A file newly made by root would belong to root, so these ids show that the owner was carried
    // over.
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// --- What a killed save left behind ---------------------------------------------

enum class Leftover { plain, locked, openForWriting, link, otherUser, folder, secondName };

// The entry is the name the leftover gets, the kind says how it is made, and the last field tells
// whether the sweep should take it.
struct SweepCase {
    const char *name;
    const char *entry;
    Leftover kind;
    bool removed;
};

void PrintTo(const SweepCase &c, std::ostream *os) { *os << c.name << " (" << c.entry << ")"; }
std::string rowName(const SweepCase &c) { return namePart(c.name); }

class DiskFileSweep : public DiskFile, public ::testing::WithParamInterface<SweepCase> {};

// Puts one leftover beside the journal, sweeps once, then checks the count returned, whether the
// entry is still there and that the journal is unchanged.
TEST_P(DiskFileSweep, RemovesOnlyTheUnlockedNewFilesOfASaveOfItsOwnUser)
{
    const SweepCase &c = GetParam();
    write(path("log.txt"), "the journal");
    const QString leftover = path(c.entry);
    const QByteArray file = name(leftover);
    // Stays open through the sweep in the rows that need it: closing the descriptor would drop the
    // lock, or end the other program's writing.
    int lock = -1;
    switch (c.kind) {
    case Leftover::plain: write(leftover, "half a journal"); break;
    case Leftover::locked:
        // A running save holds its new file locked; the lock is that of
        // another open file, as another process's would be.
        write(leftover, "half a journal");
        lock = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        break;
    case Leftover::openForWriting:
        // Another program writing a file it names alike.
        write(leftover, "half a copy");
        // No lock is taken here, so the sweep can't learn of this writer from flock and still has
        // to leave the file.
        lock = ::open(file.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        break;
    case Leftover::link:
        write(path("elsewhere"), "someone's");
        ASSERT_EQ(::symlink("elsewhere", file.constData()), 0);
        break;
    case Leftover::otherUser:
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root gives a file to another user";
        write(leftover, "another user's");
        ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
        break;
    case Leftover::folder: ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(c.entry))); break;
    case Leftover::secondName:
        write(path("kept"), "a file with two names");
        // A hard link: an ordinary file of the same user, told from a save's own only by its link
        // count of 2.
        ASSERT_EQ(::link(name(path("kept")).constData(), file.constData()), 0);
        break;
    }
    EXPECT_EQ(files::sweepLeftovers(path("log.txt")), c.removed ? 1 : 0);
    if (lock >= 0)
        ::close(lock);
    struct stat st {};
    // lstat looks at the entry itself. With stat, the link row would ask about the link's target
    // instead.
    EXPECT_EQ(::lstat(file.constData(), &st) == 0, !c.removed);
    EXPECT_EQ(contents(path("log.txt")), QByteArray("the journal"));
    if (c.kind == Leftover::link) {
        EXPECT_EQ(contents(path("elsewhere")), QByteArray("someone's"));
    }
}

// The names that fit are a dot, the file's name, a dot and six letters or digits. The name rows
// each break one part of that; the others keep a fitting name and change what stands under it.
INSTANTIATE_TEST_SUITE_P(
    Rows, DiskFileSweep,
    ::testing::Values(
        SweepCase{"a new file of a save", ".log.txt.Ab12Cd", Leftover::plain, true},
        SweepCase{"one a running save holds", ".log.txt.Ab12Cd", Leftover::locked, false},
        SweepCase{"one another program has open", ".log.txt.Ab12Cd", Leftover::openForWriting, false},
        SweepCase{"five letters", ".log.txt.Ab12C", Leftover::plain, false},
        SweepCase{"seven letters", ".log.txt.Ab12Cde", Leftover::plain, false},
        SweepCase{"a sign among the letters", ".log.txt.Ab-2Cd", Leftover::plain, false},
        SweepCase{"without the leading dot", "log.txt.Ab12Cd", Leftover::plain, false},
        SweepCase{"the other file's", ".tavrel.ini.Ab12Cd", Leftover::plain, false},
        SweepCase{"a link", ".log.txt.Ab12Cd", Leftover::link, false},
        SweepCase{"another user's", ".log.txt.Ab12Cd", Leftover::otherUser, false},
        SweepCase{"a folder", ".log.txt.Ab12Cd", Leftover::folder, false},
        SweepCase{"a second name of another file", ".log.txt.Ab12Cd", Leftover::secondName, false}),
    ByContent());

TEST_F(DiskFile, ASaveSweepsFirstAndASweepThroughALinkSweepsBesideTheTarget)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    write(path("real/log.txt"), "earlier");
    write(path("real/.log.txt.Ab12Cd"), "left by a kill");
    write(path("real/.log.txt.Zz99Yy"), "left by another kill");
    ASSERT_EQ(::symlink("real/log.txt", name(path("log.txt")).constData()), 0);
    // Both leftovers lie in "real", beside the target, and none beside the link, so a count of 2
    // shows that the link was followed.
    EXPECT_EQ(files::sweepLeftovers(path("log.txt")), 1 + 1);

    write(path("real/.log.txt.Ab12Cd"), "left by a kill");
    ASSERT_TRUE(files::writeFile(path("log.txt"), "new bytes").ok);
    // The listing includes hidden names, so it also shows that the save left no new file of its
    // own behind.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("log.txt")});
}

// --- Links in a folder that everybody may write ------------------------------------

// A shared folder (mode 1777) with a link in it that another user put there,
// named log.txt, to a file of this user elsewhere; reached directly or
// through a link of this user's own.
TEST_F(DiskFile, ALinkAnotherUserPutInASharedFolderIsNeitherWrittenThroughNorSweptBeside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a link to another user";
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared"))
                && QDir(dir.path()).mkdir(QStringLiteral("mine")));
    // mkdir's mode is cut by the umask, so the shared mode, sticky bit included, is set
    // afterwards.
    ASSERT_EQ(::chmod(name(path("shared")).constData(), 01777), 0);
    write(path("mine/notes"), "this user's notes");
    write(path("mine/.notes.Ab12Cd"), "left by a kill");
    ASSERT_EQ(::symlink("../mine/notes", name(path("shared/log.txt")).constData()), 0);
    // lchown changes the link itself. chown would follow it and give away the notes instead.
    ASSERT_EQ(::lchown(name(path("shared/log.txt")).constData(), 65534, 65534), 0);
    // A link of this user's own that leads to the other user's, so a check of the first link alone
    // would not be enough.
    ASSERT_EQ(::symlink("shared/log.txt", name(path("log.txt")).constData()), 0);
    // Includes the leftover in "mine", so the comparison below shows both that it was not swept
    // and that nothing was added.
    const QStringList before = QDir(path("mine")).entryList(QDir::Files | QDir::Hidden);
    for (const char *link : {"shared/log.txt", "log.txt"}) {
        SCOPED_TRACE(link);
        const files::Status written = files::writeFile(path(link), "the journal");
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(
            written.reason,
            QStringLiteral("это символическая ссылка, которую другой пользователь поставил в общей папке"));
        EXPECT_EQ(files::sweepLeftovers(path(link)), 0);
    }
    EXPECT_EQ(contents(path("mine/notes")), QByteArray("this user's notes"));
    EXPECT_EQ(QDir(path("mine")).entryList(QDir::Files | QDir::Hidden), before);
    // The refused write must leave no new file in the shared folder either.
    EXPECT_EQ(
        QDir(path("shared")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        QStringList{QStringLiteral("log.txt")});

    // The same link of this user's own is followed.
    ASSERT_EQ(::lchown(name(path("shared/log.txt")).constData(), 0, 0), 0);
    EXPECT_TRUE(files::writeFile(path("log.txt"), "the journal").ok);
    EXPECT_EQ(contents(path("mine/notes")), QByteArray("the journal"));
}

// --- A folder that has gone ------------------------------------------------------

TEST_F(DiskFile, AFileInARemovedFolderIsReportedAsSuch)
{
    const QString gone = QStringLiteral("папка файла удалена");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The working folder belongs to the whole process. It is put back at the end of each round, or
    // later code would run in a folder that no longer exists.
    const QString previous = QDir::currentPath();
    for (const bool working : {false, true}) {
        SCOPED_TRACE(working ? "the working folder, removed" : "a folder on the path, removed");
        // mkpath also succeeds when the folder is already there, as in the first round; in the
        // second it makes it anew.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        write(path("sub/log.txt"), "earlier");
        QString file = path("sub/log.txt");
        if (working) {
            ASSERT_TRUE(QDir::setCurrent(path("sub")));
            // A relative name leaves only the working folder to look in, and that is the one about
            // to be removed.
            file = QStringLiteral("log.txt");
        }
        ASSERT_TRUE(QDir(path("sub")).removeRecursively());
        bool missing = false;
        const files::Status read = files::readFile(
            file, [](QByteArrayView) {}, -1, &missing);
        // The read, the write and the creation must all give the same reason, both for a removed
        // folder on the path and for a removed working folder.
        EXPECT_EQ(read.reason, gone);
        EXPECT_TRUE(missing);
        const files::Status written = files::writeFile(file, "new");
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(written.reason, gone);
        EXPECT_EQ(written.earlier, files::Earlier::none);
        EXPECT_EQ(files::createIfMissing(file).reason, gone);
        ASSERT_TRUE(QDir::setCurrent(previous));
    }
    // A file missing from a folder that is there is just that.
    EXPECT_EQ(files::readFile(path("log.txt"), [](QByteArrayView) {}).reason, QStringLiteral("файл не найден"));
}

} // namespace
