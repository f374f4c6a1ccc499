// A save killed at a random moment, 30 times over: log.txt is the earlier
// journal or the new one, whole, every time, and whatever the kill left
// beside it is gone after the next start. The child is the main window in a
// process of its own: it loads log.txt, deletes the last entry, says so on
// its output, and saves;
// the parent kills it with SIGKILL at a moment drawn at random from the
// time a whole save takes.

#include "files/diskfiles.h"
#include "journal/childprocess.h"
#include "journal/journal.h"
#include "journal/logfile.h"
#include "support/formfixture.h"
#include "support/rows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <iostream>
#include <random>

namespace {

using tablerows::PrintTo;

QStringList entriesOf(int count, int width)
{
    QStringList list;
    list.reserve(count);
    for (int n = 1; n <= count; ++n)
        list.append(QStringLiteral("%1) x1=").arg(n) + QString(width, u'7'));
    return list;
}

// The new journal whole: every entry, each line ended, nothing odd.
bool wholeWith(const QByteArray &bytes, const QStringList &entries)
{
    const journal::Loaded loaded = journal::decodeJournal(bytes);
    return bytes.endsWith("\r\n") && bytes.count('\n') == entries.size() + 2 && loaded.entries == entries
           && !loaded.report.irregular();
}

// The child: a test of this program run on its own, with the folder in the
// environment, and its own temporary folders (which a kill leaves behind)
// inside `temporary`.
QProcess *startChild(const QString &test, const QString &dir, const QString &temporary)
{
    auto *child = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDirVariable), dir);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    return child;
}

// Reads the child's output until the line, or the child's end.
bool waitForLine(QProcess &child, const QByteArray &line, QByteArray &seen)
{
    while (!seen.contains(line)) {
        if (!child.waitForReadyRead(120000))
            return false;
        seen += child.readAllStandardOutput();
    }
    return true;
}

struct KillCase {
    const char *name;
    int entries;
    int width; // characters of each entry after its number
};

std::string rowName(const KillCase &c) { return namePart(c.name); }

} // namespace

class SaveKillsChild : public FormTest {};

TEST_F(SaveKillsChild, DISABLED_LoadThenSave)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of SaveKills";
    ASSERT_TRUE(QDir::setCurrent(here));
    start();
    click(form->Command8);
    ASSERT_GT(form->List1->entryCount(), 0);
    click(form->Command6); // the last entry, selected by the load
    ASSERT_TRUE(form->Command7->isEnabled());
    QElapsedTimer timer;
    std::cout << "saving" << std::endl;
    timer.start();
    click(form->Command7);
    const qint64 took = timer.nsecsElapsed();
    ASSERT_FALSE(form->Command7->isEnabled()) << "the save failed";
    std::cout << "saved in " << took << " ns" << std::endl;
}

TEST_F(SaveKillsChild, DISABLED_StartOnly)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of SaveKills";
    ASSERT_TRUE(QDir::setCurrent(here));
    start();
}

class SaveKills : public ::testing::TestWithParam<KillCase> {};

TEST_P(SaveKills, LeaveTheOldOrTheNewJournalWholeAndNothingAfterTheNextStart)
{
    const KillCase &c = GetParam();
    QTemporaryDir dir, childTemporary;
    ASSERT_TRUE(dir.isValid() && childTemporary.isValid());
    const QString here = dir.path();
    const QString log = QDir(here).filePath(QStringLiteral("log.txt"));
    const QStringList entries = entriesOf(c.entries, c.width);
    const QByteArray earlier = journal::encodeJournal(entries, fixedClock);
    const QStringList saved = entries.first(entries.size() - 1);
    auto putEarlier = [&] {
        QFile f(log);
        return f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size();
    };
    const QString save = QStringLiteral("SaveKillsChild.DISABLED_LoadThenSave");

    // One save to its end: how long a save takes here.
    ASSERT_TRUE(putEarlier());
    qint64 saveNs = 0;
    {
        std::unique_ptr<QProcess> child(startChild(save, here, childTemporary.path()));
        QByteArray seen;
        ASSERT_TRUE(waitForLine(*child, "saved in ", seen) && waitForLine(*child, " ns", seen))
            << seen.toStdString() << child->readAllStandardError().toStdString();
        saveNs = seen.mid(seen.indexOf("saved in ") + 9).split(' ').first().toLongLong();
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_EQ(child->exitCode(), 0) << seen.toStdString();
        ASSERT_TRUE(wholeWith(contents(log), saved));
    }
    ASSERT_GT(saveNs, 0);

    // The moments of the kills, from the start of the save to a little past
    // its end, in whole milliseconds (the least a wait for the child's end
    // takes), drawn from a seed named in the output.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const int upTo = int(saveNs * 12 / 10 / 1000000) + 1;
    std::uniform_int_distribution<int> moment(0, upTo);
    int old = 0, renewed = 0, leftBehind = 0;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
        ASSERT_TRUE(putEarlier());
        std::unique_ptr<QProcess> child(startChild(save, here, childTemporary.path()));
        QByteArray seen;
        ASSERT_TRUE(waitForLine(*child, "saving", seen)) << seen.toStdString();
        const int after = moment(random);
        // Waits for the child's end, or kills it at the moment drawn.
        if (!child->waitForFinished(after)) {
            child->kill();
            ASSERT_TRUE(child->waitForFinished(120000));
        }
        const QByteArray now = contents(log);
        if (now == earlier)
            ++old;
        else if (wholeWith(now, saved))
            ++renewed;
        else
            ADD_FAILURE() << "log.txt is neither journal whole after a kill at " << after
                          << " ms: " << now.size() << " bytes";
        for (const QString &name : namesIn(here))
            if (name != u"log.txt" && name != u"tavrel.ini") {
                ++leftBehind;
                std::cout << "left by a kill at " << after << " ms: " << name.toStdString() << '\n';
            }

        std::unique_ptr<QProcess> next(
            startChild(QStringLiteral("SaveKillsChild.DISABLED_StartOnly"), here, childTemporary.path()));
        ASSERT_TRUE(next->waitForFinished(120000));
        ASSERT_EQ(next->exitCode(), 0) << next->readAllStandardOutput().toStdString();
        EXPECT_EQ(namesIn(here), (QStringList{QStringLiteral("log.txt"), QStringLiteral("tavrel.ini")}));
    }
    // A new file that has no name while it is written is left only by a kill
    // that falls in its naming (the link into the folder) or just after it,
    // before the rename: here about 3 kills in 1000. A file named from the
    // start is left by a kill at any moment of the write and the sync, a
    // fifth or more of them.
    EXPECT_LE(leftBehind, 3);
    std::cout << c.name << ": a save takes " << saveNs / 1000 << " us; of 30 kills up to " << upTo
              << " ms into it, " << old << " left the earlier journal, " << renewed << " the new one; "
              << leftBehind << " files were left beside it until the next start (seed " << seed << ")\n";
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveKills,
                         ::testing::Values(KillCase{"300 short entries", 300, 20},
                                           KillCase{"a full journal of long entries", journal::capacity, 1000}),
                         ByContent());
