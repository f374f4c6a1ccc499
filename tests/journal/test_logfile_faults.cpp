// Disk faults that need a process of their own: a full disk (a small tmpfs
// in a mount namespace of the child's own) and a user without permission
// (root, which runs the tests, ignores file modes). The test program runs
// itself as the child; the child's half of each test is disabled in ordinary
// runs and finds its directory in an environment variable.

#include "journal/childprocess.h"
#include "journal/loadoutcome.h"
#include "journal/logfile.h"
#include "support/rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


const journal::LineClock fixedClock{[] { return QStringLiteral("01.02.2024"); },
                                    [] { return QStringLiteral("10:20:30"); }};

QByteArray journalOf(int entries)
{
    QStringList list;
    for (int n = 1; n <= entries; ++n)
        list.append(QStringLiteral("%1) x1=1234567,89; x2=-0,0001").arg(n));
    return journal::encodeJournal(list, fixedClock);
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

// --- A full disk ---------------------------------------------------------------
// The new journal is larger than the disk: a small one runs out of room in
// the one piece it is written in, a full journal (about 1,9 MB) in one of
// the later pieces, after the writeback of the earlier ones has begun.

namespace {

struct FullDiskCase {
    const char *name;
    const char *tmpfsSize;
    int entries; // saved over an earlier journal of 300 (about 16 KB)
};

std::string rowName(const FullDiskCase &c) { return namePart(c.name); }
using tablerows::PrintTo;

const FullDiskCase fullDiskRows[] = {
    {"2000 entries on 64 KiB", "64k", 2000},
    {"a full journal on 1 MiB", "1m", journal::capacity},
};

} // namespace

class LogFileFullDiskChild : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(LogFileFullDiskChild, DISABLED_Side)
{
    const QString dir = childDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of LogFileFullDisk.LeavesTheEarlierFileWhole";
    const QString log = QDir(dir).filePath(QStringLiteral("log.txt"));
    const QByteArray earlier = journalOf(300);
    ASSERT_TRUE(journal::saveJournalFile(log, earlier).ok);

    const files::Status saved = journal::saveJournalFile(log, journalOf(GetParam().entries));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, QStringLiteral("на диске нет свободного места"));
    EXPECT_EQ(saved.earlier, files::Earlier::kept);
    EXPECT_EQ(contents(log), earlier);
    EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("log.txt")});

    // The disk is usable again once the temporary file is gone.
    const QByteArray small = journalOf(3);
    EXPECT_TRUE(journal::saveJournalFile(log, small).ok);
    EXPECT_EQ(contents(log), small);
}

INSTANTIATE_TEST_SUITE_P(Rows, LogFileFullDiskChild, ::testing::ValuesIn(fullDiskRows), ByContent());

class LogFileFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(LogFileFullDisk, LeavesTheEarlierFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChildRun run = runChild(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount -t tmpfs -o size=%1 tavrel-test \"$1\" && shift && exec \"$@\"")
             .arg(QString::fromLatin1(GetParam().tmpfsSize)),
         QStringLiteral("sh"), dir.path()},
        QStringLiteral("Rows/LogFileFullDiskChild.DISABLED_Side/")
            + QString::fromStdString(rowName(GetParam())),
        dir.path());
    if (!run.ran)
        GTEST_SKIP() << "no private mount of a tmpfs here: " << run.output.toStdString();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, LogFileFullDisk, ::testing::ValuesIn(fullDiskRows), ByContent());

// --- No permission -------------------------------------------------------------

TEST(LogFileNoPermission, DISABLED_ChildSide)
{
    const QString dir = childDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of WithoutPermissionNothingChanges";
    const QString locked = QDir(dir).filePath(QStringLiteral("locked/log.txt"));
    const QString unreadable = QDir(dir).filePath(QStringLiteral("unreadable/log.txt"));

    const files::Status saved = journal::saveJournalFile(locked, journalOf(5));
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.isEmpty());
    EXPECT_EQ(contents(locked), journalOf(1));
    const LoadOutcome read = loadFile(locked);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.loaded.entries.size(), 1);

    const LoadOutcome refused = loadFile(unreadable);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_FALSE(journal::saveJournalFile(unreadable, journalOf(5)).ok);
}

TEST(LogFileNoPermission, WithoutPermissionNothingChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
    QDir root(dir.path());
    for (const QString &sub : {QStringLiteral("locked"), QStringLiteral("unreadable")}) {
        ASSERT_TRUE(root.mkdir(sub));
        ASSERT_TRUE(QFile::setPermissions(root.filePath(sub), open));
        ASSERT_TRUE(journal::saveJournalFile(root.filePath(sub + QStringLiteral("/log.txt")), journalOf(1)).ok);
    }
    ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("locked/log.txt")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("unreadable/log.txt")),
                                      QFile::ReadOwner | QFile::WriteOwner));

    const ChildRun run = runChild(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")},
        QStringLiteral("LogFileNoPermission.DISABLED_ChildSide"), dir.path());
    if (!run.ran)
        GTEST_SKIP() << "cannot run as an unprivileged user here: " << run.output.toStdString();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
    for (const QString &sub : {QStringLiteral("locked"), QStringLiteral("unreadable")}) {
        EXPECT_EQ(contents(root.filePath(sub + QStringLiteral("/log.txt"))), journalOf(1));
        EXPECT_EQ(namesIn(root.filePath(sub)), QStringList{QStringLiteral("log.txt")});
    }
}
