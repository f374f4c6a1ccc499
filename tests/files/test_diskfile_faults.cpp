// The disk layer's promises that need a process of their own: the rewrite
// in place (an unprivileged user in a folder that takes no new file, also on
// a full disk in a mount namespace of the child's own), the
// order of the system calls of a save (read from strace), a sync that fails
// (made to fail by strace), and the named new file where the file system
// refuses an unnamed one (a seccomp filter in the child) or /proc is hidden
// from an unprivileged user. The test program runs one of its own disabled
// tests as the child.

#include "files/diskfile.h"
#include "files/diskfiles.h"
#include "journal/childprocess.h"
#include "journal/logfile.h"
#include "support/formfixture.h"
#include "support/rows.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <iterator>

#include <optional>

namespace {

using tablerows::PrintTo;

constexpr uid_t nobody = 65534;

QStringList entriesOf(int count, int skipped = 0)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        if (n != skipped)
            list.append(QStringLiteral("%1) x1=1234567,89; x2=-0,0001").arg(n));
    return list;
}

// A folder that takes no new file, with a log.txt the unprivileged user may
// write; the child runs as that user.
void prepareNoNewFile(const QString &here, const QByteArray &earlier)
{
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(writeAll(log, earlier));
    ASSERT_EQ(::chown(QFile::encodeName(log).constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(here).constData(), 0555), 0);
}

// The last word before the child: LeakSanitizer, in a sanitized build,
// cannot run under strace, and is left out there; the same code runs with
// it in the other tests.
QStringList withoutLeakCheck()
{
    QString options = qEnvironmentVariable("ASAN_OPTIONS");
    if (!options.isEmpty())
        options += u':';
    return {QStringLiteral("env"),
            QStringLiteral("ASAN_OPTIONS=") + options + QStringLiteral("detect_leaks=0")};
}

const QStringList asNobody{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                           QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};

// /proc hidden under an empty tmpfs in a mount namespace of the child's own:
// without it and without privilege no call names an unnamed file.
const QStringList withoutProc{QStringLiteral("unshare"),
                              QStringLiteral("-m"),
                              QStringLiteral("sh"),
                              QStringLiteral("-c"),
                              QStringLiteral("mount -t tmpfs -o size=16k tavrel-test /proc && exec \"$@\""),
                              QStringLiteral("sh")};

// Runs the child as given by `wrapper` (a program and its arguments); true
// when it ran and passed, a skip when the wrapper cannot run here.
void expectChildPasses(const QStringList &wrapper, const QString &test, const QString &here)
{
    const ChildRun run = runChild(wrapper.first(), wrapper.mid(1), test, here);
    ::chmod(QFile::encodeName(here).constData(), 0700);
    if (!run.ran)
        GTEST_SKIP() << "the child cannot run here (" << wrapper.join(u' ').toStdString()
                     << "): " << run.output.toStdString();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

// --- The rewrite in place -----------------------------------------------------

struct InPlaceCase {
    const char *name;
    int earlier;     // entries of the earlier file
    int now;         // entries saved
    int skipped = 0; // the entry deleted from them, 0 for none
};

std::string rowName(const InPlaceCase &c) { return namePart(c.name); }

const InPlaceCase inPlaceRows[] = {
    {"the last of 300 entries deleted", 300, 300, 300},
    {"the first of 300 entries deleted", 300, 300, 1},
    {"one entry over 300", 300, 1},
    {"no entry over 300", 300, 0},
    {"300 entries over 2", 2, 300},
    {"as many entries as before", 300, 300},
    // Written in several pieces: fewer bytes than before, and more.
    {"a full journal with its first entry deleted", journal::capacity, journal::capacity, 1},
    {"a full journal over 300 entries", 300, journal::capacity},
};

class InPlaceChild : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlaceChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of InPlace.RewritesWholeWithoutStaleLines";
    const InPlaceCase &c = GetParam();
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    ASSERT_NE(::access(QFile::encodeName(here).constData(), W_OK), 0) << "the folder must take no new file";
    const QStringList now = entriesOf(c.now, c.skipped);
    const QByteArray bytes = journal::encodeJournal(now, fixedClock);
    files::Identity written;
    const files::Status saved = files::writeFile(log, bytes, &written);
    ASSERT_TRUE(saved.ok) << saved.reason.toStdString();
    EXPECT_EQ(contents(log), bytes);
    EXPECT_EQ(files::identityOf(log), written);
    journal::Loaded loaded;
    ASSERT_TRUE(journal::loadJournalFile(log, loaded).ok);
    EXPECT_EQ(loaded.entries, now);
    EXPECT_FALSE(loaded.report.irregular());
    EXPECT_EQ(namesIn(here), QStringList{QStringLiteral("log.txt")});
}

INSTANTIATE_TEST_SUITE_P(Rows, InPlaceChild, ::testing::ValuesIn(inPlaceRows), ByContent());

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlace, RewritesWholeWithoutStaleLines)
{
    const InPlaceCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prepareNoNewFile(dir.path(), journal::encodeJournal(entriesOf(c.earlier), fixedClock));
    expectChildPasses(asNobody,
                      QStringLiteral("Rows/InPlaceChild.DISABLED_Side/") + QString::fromStdString(rowName(c)),
                      dir.path());
}

INSTANTIATE_TEST_SUITE_P(Rows, InPlace, ::testing::ValuesIn(inPlaceRows), ByContent());

// --- The room of a longer content, reserved before the rewrite ------------------

TEST(ReservedRoomChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of ReservedRoom.AFullDiskFailsTheRewriteBeforeAnyByteChanges";
    ASSERT_TRUE(QDir::setCurrent(here));
    // Root, in a mount namespace of its own on a small tmpfs, leaves an
    // earlier journal that the user may write but not read (so no old byte
    // could be put back), fills the disk, closes the folder to new files and
    // becomes the user.
    const QByteArray earlier = journal::encodeJournal(entriesOf(2), fixedClock);
    ASSERT_TRUE(writeAll(QStringLiteral("log.txt"), earlier));
    ASSERT_EQ(::chown("log.txt", nobody, nobody), 0);
    ASSERT_EQ(::chmod("log.txt", 0200), 0);
    fillDisk();
    ASSERT_EQ(::chmod(".", 0555), 0);
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setresgid(nobody, nobody, nobody), 0);
    ASSERT_EQ(::setresuid(nobody, nobody, nobody), 0);

    const files::Status saved = files::writeFile(QStringLiteral("log.txt"),
                                                 journal::encodeJournal(entriesOf(1800), fixedClock));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, QStringLiteral("на диске нет свободного места"));
    EXPECT_EQ(saved.earlier, files::Earlier::kept);
    ASSERT_EQ(::chmod("log.txt", 0600), 0);
    EXPECT_EQ(contents(QStringLiteral("log.txt")), earlier);
}

TEST(ReservedRoom, AFullDiskFailsTheRewriteBeforeAnyByteChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    expectChildPasses({QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=1m tavrel-test \"$1\" && shift && exec \"$@\""),
                       QStringLiteral("sh"), dir.path()},
                      QStringLiteral("ReservedRoomChild.DISABLED_Side"), dir.path());
}

// --- A file mounted on the path -------------------------------------------------
// A file mounted on log.txt (as a container mounts one) cannot be replaced by
// a rename; the child, in a mount namespace of its own, saves to it.

TEST(MountedFileChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of MountedFile.IsRewrittenInPlace";
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    ASSERT_EQ(contents(log), QByteArray("the mounted journal"));
    for (const int count : {300, 2}) {
        const QByteArray bytes = journal::encodeJournal(entriesOf(count), fixedClock);
        const files::Status saved = files::writeFile(log, bytes);
        ASSERT_TRUE(saved.ok) << saved.reason.toStdString();
        EXPECT_EQ(contents(log), bytes);
    }
    EXPECT_EQ(namesIn(here), (QStringList{QStringLiteral("log.txt"), QStringLiteral("mounted")}));
}

TEST(MountedFile, IsRewrittenInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mounted = QDir(dir.path()).filePath(QStringLiteral("mounted"));
    ASSERT_TRUE(writeAll(QDir(dir.path()).filePath(QStringLiteral("log.txt")), "under the mount"));
    ASSERT_TRUE(writeAll(mounted, "the mounted journal"));
    expectChildPasses({QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$1/mounted\" \"$1/log.txt\" && shift && exec \"$@\""),
                       QStringLiteral("sh"), dir.path()},
                      QStringLiteral("MountedFileChild.DISABLED_Side"), dir.path());
    if (!HasFailure() && !IsSkipped()) {
        EXPECT_EQ(contents(mounted), journal::encodeJournal(entriesOf(2), fixedClock));
    }
}

// --- The group of the earlier file ---------------------------------------------

constexpr gid_t sharedGroup = 100;

TEST(EarlierGroupChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of EarlierGroup.AUserKeepsTheGroupOfTheirFileWhereTheyAreInIt";
    ASSERT_TRUE(QDir::setCurrent(here));
    // Root leaves the user's journal in a group the user is in besides their
    // own, in the user's folder, and becomes the user.
    ASSERT_TRUE(writeAll(QStringLiteral("log.txt"), "earlier"));
    ASSERT_EQ(::chown("log.txt", nobody, sharedGroup), 0);
    ASSERT_EQ(::chmod("log.txt", 0664), 0);
    ASSERT_EQ(::chown(".", nobody, nobody), 0);
    const gid_t groups[] = {sharedGroup};
    ASSERT_EQ(::setgroups(1, groups), 0);
    ASSERT_EQ(::setresgid(nobody, nobody, nobody), 0);
    ASSERT_EQ(::setresuid(nobody, nobody, nobody), 0);

    ASSERT_TRUE(files::writeFile(QStringLiteral("log.txt"), "new bytes").ok);
    struct stat st {};
    ASSERT_EQ(::stat("log.txt", &st), 0);
    EXPECT_EQ(st.st_gid, sharedGroup) << "the group's members can no longer write the journal";
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(contents(QStringLiteral("log.txt")), QByteArray("new bytes"));
}

TEST(EarlierGroup, AUserKeepsTheGroupOfTheirFileWhereTheyAreInIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes the user of this test";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    expectChildPasses({QStringLiteral("env")}, QStringLiteral("EarlierGroupChild.DISABLED_Side"), dir.path());
}

// --- Where an unnamed new file is refused, or cannot be named through /proc ----

// Makes this process's file systems refuse unnamed files, as some do: an
// openat with O_TMPFILE fails with EOPNOTSUPP.
bool refuseUnnamedFiles()
{
    constexpr unsigned unnamedFlag = O_TMPFILE & ~O_DIRECTORY;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unnamedFlag, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

enum class Unnamed { refused, procHidden };

std::string rowName(Unnamed u)
{
    return u == Unnamed::refused ? "UnnamedFilesRefused" : "ProcHiddenFromAnUnprivilegedUser";
}

class NamedNewFileChild : public ::testing::TestWithParam<Unnamed> {};

TEST_P(NamedNewFileChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of NamedNewFile.ASaveIsWholeAndLeavesNothing";
    if (GetParam() == Unnamed::refused) {
        ASSERT_TRUE(refuseUnnamedFiles());
        ASSERT_LT(::open(QFile::encodeName(here).constData(), O_TMPFILE | O_WRONLY, 0600), 0);
    } else {
        ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/proc/self/fd"))) << "/proc must be hidden";
    }
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    for (const int count : {3, 2000}) {
        const QByteArray bytes = journal::encodeJournal(entriesOf(count), fixedClock);
        const files::Status saved = files::writeFile(log, bytes);
        ASSERT_TRUE(saved.ok) << saved.reason.toStdString();
        EXPECT_EQ(contents(log), bytes);
        EXPECT_EQ(namesIn(here), QStringList{QStringLiteral("log.txt")});
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedNewFileChild, ::testing::Values(Unnamed::refused, Unnamed::procHidden),
                         ByContent());

class NamedNewFile : public ::testing::TestWithParam<Unnamed> {};

// Without /proc the kernel may still name the file by its descriptor
// (Linux 6.10 on lets its opener); else the save makes a named file anew.
TEST_P(NamedNewFile, ASaveIsWholeAndLeavesNothing)
{
    QStringList wrapper{QStringLiteral("env")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (GetParam() == Unnamed::procHidden) {
#ifdef __SANITIZE_ADDRESS__
        GTEST_SKIP() << "a sanitized program reads its options and runs its leak check through /proc";
#endif
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody, nobody), 0);
        wrapper = withoutProc + asNobody;
    }
    expectChildPasses(wrapper,
                      QStringLiteral("Rows/NamedNewFileChild.DISABLED_Side/")
                          + QString::fromStdString(rowName(GetParam())),
                      dir.path());
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedNewFile, ::testing::Values(Unnamed::refused, Unnamed::procHidden),
                         ByContent());

// --- The order of the system calls of a save ----------------------------------

// One system call as strace wrote it.
struct Call {
    QString name;
    QString arguments;
    long long result = -1;
};

// The calls of a trace of `strace -f -o`, each call whole again where
// another thread's call came between its start and its end.
QList<Call> callsOf(const QString &trace)
{
    static const QRegularExpression withPid(QStringLiteral(R"(^(\d+)\s+(.*)$)"));
    static const QRegularExpression unfinished(QStringLiteral(R"(^(.*) <unfinished \.\.\.>$)"));
    static const QRegularExpression resumed(QStringLiteral(R"(^<\.\.\. \w+ resumed>(.*)$)"));
    static const QRegularExpression call(QStringLiteral(R"(^(\w+)\((.*)\)\s+= (-?\d+))"));
    QList<Call> calls;
    QHash<QString, QString> started;
    for (const QString &line : trace.split(u'\n')) {
        const QRegularExpressionMatch m = withPid.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(2);
        if (const QRegularExpressionMatch u = unfinished.match(text); u.hasMatch()) {
            started.insert(m.captured(1), u.captured(1));
            continue;
        }
        if (const QRegularExpressionMatch r = resumed.match(text); r.hasMatch())
            text = started.take(m.captured(1)) + r.captured(1);
        if (const QRegularExpressionMatch c = call.match(text); c.hasMatch())
            calls.append(Call{c.captured(1), c.captured(2), c.captured(3).toLongLong()});
    }
    return calls;
}

QString firstArgument(const Call &c) { return c.arguments.section(u',', 0, 0).trimmed(); }

bool isWriteTo(const Call &c, const QString &fd)
{
    return (c.name == u"write" || c.name == u"pwrite64" || c.name == u"writev" || c.name == u"pwritev")
           && firstArgument(c) == fd && c.result > 0;
}

// The index of the last call before `before` (or of any, with -1) that
// matches, or -1.
template <typename Match>
qsizetype lastBefore(const QList<Call> &calls, qsizetype before, Match match)
{
    for (qsizetype i = (before < 0 ? calls.size() : before) - 1; i >= 0; --i)
        if (match(calls.at(i)))
            return i;
    return -1;
}

template <typename Match>
qsizetype firstAfter(const QList<Call> &calls, qsizetype after, Match match)
{
    for (qsizetype i = after + 1; i < calls.size(); ++i)
        if (match(calls.at(i)))
            return i;
    return -1;
}

// A save by a new file: its bytes written, its mode given, synced, then the
// rename over the file, then the folder synced.
void expectWholeFileOrder(const QList<Call> &calls, const QString &file)
{
    const QString target = QLatin1Char('"') + file + QLatin1Char('"');
    const QString newName = QLatin1Char('.') + file + QLatin1Char('.');
    const qsizetype rename = lastBefore(calls, -1, [&](const Call &c) {
        return c.name.startsWith(u"rename") && c.arguments.contains(newName) && c.arguments.endsWith(target)
               && c.result == 0;
    });
    ASSERT_GE(rename, 0) << "no rename of a new file over " << file.toStdString();
    const qsizetype made = lastBefore(calls, rename, [&](const Call &c) {
        return (c.name == u"openat" || c.name == u"open") && c.result >= 0
               && (c.arguments.contains(u"O_TMPFILE")
                   || (c.arguments.contains(newName) && c.arguments.contains(u"O_EXCL")));
    });
    ASSERT_GE(made, 0) << "no new file made before the rename";
    const QString fd = QString::number(calls.at(made).result);
    const qsizetype lastWrite = lastBefore(calls, rename, [&](const Call &c) { return isWriteTo(c, fd); });
    ASSERT_GT(lastWrite, made) << "no byte written to the new file";
    const qsizetype synced = firstAfter(calls, lastWrite, [&](const Call &c) {
        return (c.name == u"fsync" || c.name == u"fdatasync") && firstArgument(c) == fd && c.result == 0;
    });
    EXPECT_GE(synced, 0) << "the new file is not synced after its last write";
    EXPECT_LT(synced, rename) << "the new file is synced only after the rename";
    const qsizetype moded = lastBefore(
        calls, rename, [&](const Call &c) { return c.name == u"fchmod" && firstArgument(c) == fd; });
    EXPECT_GT(moded, made) << "the new file is given no mode";
    EXPECT_LT(moded, synced)
        << "the new file's mode is given after its sync, which may not take it to the disk";
    const qsizetype folderOpened = firstAfter(calls, rename, [](const Call &c) {
        return c.name == u"openat" && c.arguments.contains(u"O_DIRECTORY") && c.result >= 0;
    });
    ASSERT_GE(folderOpened, 0) << "the folder is not opened after the rename";
    const QString folder = QString::number(calls.at(folderOpened).result);
    EXPECT_GE(firstAfter(calls, folderOpened,
                         [&](const Call &c) {
                             return c.name == u"fsync" && firstArgument(c) == folder && c.result == 0;
                         }),
              0)
        << "the folder is not synced after the rename";
}

// A save in place: the file cut to its shorter size before the write, the
// bytes written, then synced; no rename.
void expectInPlaceOrder(const QList<Call> &calls, const QString &file)
{
    EXPECT_EQ(lastBefore(calls, -1, [&](const Call &c) { return c.name.startsWith(u"rename"); }), -1);
    const QString target = QLatin1Char('"') + file + QLatin1Char('"');
    const qsizetype opened = lastBefore(calls, -1, [&](const Call &c) {
        return c.name == u"openat" && c.arguments.contains(target) && c.arguments.contains(u"O_WRONLY")
               && c.result >= 0;
    });
    ASSERT_GE(opened, 0);
    const QString fd = QString::number(calls.at(opened).result);
    const qsizetype firstWrite = firstAfter(calls, opened, [&](const Call &c) { return isWriteTo(c, fd); });
    const qsizetype lastWrite = lastBefore(calls, -1, [&](const Call &c) { return isWriteTo(c, fd); });
    ASSERT_GT(firstWrite, opened) << "nothing written in place";
    const qsizetype cut = firstAfter(
        calls, opened, [&](const Call &c) { return c.name == u"ftruncate" && firstArgument(c) == fd; });
    EXPECT_GE(cut, 0) << "the shorter content does not cut the file";
    EXPECT_LT(cut, firstWrite) << "the file is cut only after the write";
    EXPECT_GE(firstAfter(
                  calls, lastWrite,
                  [&](const Call &c) { return c.name == u"fsync" && firstArgument(c) == fd && c.result == 0; }),
              0)
        << "the rewritten file is not synced after its last write";
}

enum class Traced {
    newJournal,
    journalOverAnEarlier,
    settingsOnExit,
    journalInPlace,
    journalNamedFromTheStart
};

struct TraceCase {
    const char *name;
    Traced save;
};

std::string rowName(const TraceCase &c) { return namePart(c.name); }

const TraceCase traceRows[] = {
    {"Save of a new log.txt", Traced::newJournal},
    {"Save over an earlier log.txt", Traced::journalOverAnEarlier},
    {"Exit saving tavrel.ini", Traced::settingsOnExit},
    {"Save in place over a longer log.txt", Traced::journalInPlace},
    {"Save where the file system refuses unnamed files", Traced::journalNamedFromTheStart},
};

class TracedSaveChild : public FormTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TracedSaveChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of TracedSave.WritesSyncsRenamesThenSyncsTheFolder";
    ASSERT_TRUE(QDir::setCurrent(here));
    if (GetParam().save == Traced::journalNamedFromTheStart) {
        ASSERT_TRUE(refuseUnnamedFiles());
    }
    start();
    if (GetParam().save == Traced::settingsOnExit) {
        click(form->Check2);
        click(form->Command3);
        EXPECT_TRUE(programEnded);
        return;
    }
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(form->addtojournal(QStringLiteral("x1=1; x2=2")));
    click(form->Command7);
    EXPECT_FALSE(form->Command7->isEnabled()) << "the save failed";
}

INSTANTIATE_TEST_SUITE_P(Rows, TracedSaveChild, ::testing::ValuesIn(traceRows), ByContent());

class TracedSave : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracedSave, WritesSyncsRenamesThenSyncsTheFolder)
{
    const TraceCase &c = GetParam();
    QTemporaryDir dir, traceDir;
    ASSERT_TRUE(dir.isValid() && traceDir.isValid());
    const QString here = dir.path();
    const QString traceFile = traceDir.filePath(QStringLiteral("trace"));
    QStringList wrapper{
        QStringLiteral("strace"),
        QStringLiteral("-f"),
        QStringLiteral("-qq"),
        QStringLiteral("-o"),
        traceFile,
        QStringLiteral("-e"),
        QStringLiteral("trace=%file,write,pwrite64,writev,pwritev,fsync,fdatasync,ftruncate,fchmod")};
    const QByteArray earlier = journal::encodeJournal(entriesOf(300), fixedClock);
    if (c.save == Traced::journalOverAnEarlier) {
        ASSERT_TRUE(writeAll(QDir(here).filePath(QStringLiteral("log.txt")), earlier));
    }
    if (c.save == Traced::journalInPlace) {
        prepareNoNewFile(here, earlier);
        wrapper += asNobody;
    }
    wrapper += withoutLeakCheck();
    const ChildRun run = runChild(
        wrapper.first(), wrapper.mid(1),
        QStringLiteral("Rows/TracedSaveChild.DISABLED_Side/") + QString::fromStdString(rowName(c)), here);
    ::chmod(QFile::encodeName(here).constData(), 0700);
    if (!run.ran)
        GTEST_SKIP() << "cannot trace a child here: " << run.output.toStdString();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    const QList<Call> calls = callsOf(QString::fromUtf8(contents(traceFile)));
    const QString file = c.save == Traced::settingsOnExit ? QStringLiteral("tavrel.ini")
                                                          : QStringLiteral("log.txt");
    if (c.save == Traced::journalInPlace)
        expectInPlaceOrder(calls, file);
    else
        expectWholeFileOrder(calls, file);
    if (HasFailure())
        std::cerr << contents(traceFile).right(6000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, TracedSave, ::testing::ValuesIn(traceRows), ByContent());

// --- A sync that fails ---------------------------------------------------------
// strace makes one fsync of the child fail with EIO; the child saves over an
// earlier log.txt that it loaded first, and nothing before the save syncs.

enum class Unsynced { newFile, folder, inPlace };

struct SyncFaultCase {
    const char *name;
    Unsynced which;
};

void PrintTo(const SyncFaultCase &c, std::ostream *os) { *os << c.name; }
std::string rowName(const SyncFaultCase &c) { return namePart(c.name); }

const SyncFaultCase syncFaultRows[] = {
    {"the new file's sync", Unsynced::newFile},
    {"the folder's sync after the rename", Unsynced::folder},
    {"the sync of the rewrite in place", Unsynced::inPlace},
};

class SyncFaultChild : public FormTest, public ::testing::WithParamInterface<SyncFaultCase> {};

TEST_P(SyncFaultChild, DISABLED_Side)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of SyncFault.IsToldAndTheNextSaveIsWhole";
    ASSERT_TRUE(QDir::setCurrent(here));
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    const QByteArray earlier = contents(log);
    start();
    QStringList told;
    form->showMessage = [&](const QString &text) { told.append(text); };
    form->lineClock = [] { return fixedClock; };
    click(form->Command8);
    ASSERT_EQ(form->List1->entries().size(), 300);
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(form->addtojournal(QStringLiteral("x1=1; x2=2")));
    click(form->Command7);
    EXPECT_TRUE(form->Command7->isEnabled()) << "a failed sync counted as saved";
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("Причина: ошибка ввода-вывода.")))
        << told.first().toStdString();
    const QByteArray saved = journal::encodeJournal(form->List1->entries(), fixedClock);
    if (GetParam().which == Unsynced::folder) {
        EXPECT_EQ(contents(log), saved);
    } else {
        EXPECT_TRUE(told.first().contains(QStringLiteral("прежний файл остался как был")))
            << told.first().toStdString();
        EXPECT_EQ(contents(log), earlier);
    }
    // The next save syncs well; what the failed one left is this run's own,
    // so it asks nothing.
    click(form->Command7);
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_EQ(overwriteQuestions, 0);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(contents(log), saved);
    EXPECT_EQ(namesIn(here).filter(QRegularExpression(QStringLiteral("^\\.log"))), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncFaultChild, ::testing::ValuesIn(syncFaultRows), ByContent());

class SyncFault : public ::testing::TestWithParam<SyncFaultCase> {};

TEST_P(SyncFault, IsToldAndTheNextSaveIsWhole)
{
    const SyncFaultCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString here = dir.path();
    const QByteArray earlier = journal::encodeJournal(entriesOf(300), fixedClock);
    // The first sync is the new file's (or the rewritten file's), the second
    // the folder's.
    const int failing = c.which == Unsynced::folder ? 2 : 1;
    QStringList wrapper{QStringLiteral("strace"),
                        QStringLiteral("-f"),
                        QStringLiteral("-qq"),
                        QStringLiteral("-o"),
                        QStringLiteral("/dev/null"),
                        QStringLiteral("-e"),
                        QStringLiteral("trace=fsync"),
                        QStringLiteral("-e"),
                        QStringLiteral("inject=fsync:error=EIO:when=%1").arg(failing)};
    if (c.which == Unsynced::inPlace) {
        prepareNoNewFile(here, earlier);
        wrapper += asNobody;
    } else {
        ASSERT_TRUE(writeAll(QDir(here).filePath(QStringLiteral("log.txt")), earlier));
    }
    wrapper += withoutLeakCheck();
    expectChildPasses(wrapper,
                      QStringLiteral("Rows/SyncFaultChild.DISABLED_Side/") + QString::fromStdString(rowName(c)),
                      here);
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncFault, ::testing::ValuesIn(syncFaultRows), ByContent());

} // namespace
