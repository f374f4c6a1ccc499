// An unsaved journal at the end: SIGTERM, SIGHUP and SIGINT keep it in
// log.txt.recovery (each signal sent to a child process running the window),
// the next start offers it, and a session that ends asks about it through
// the session manager.

#include "journal/childprocess.h"
#include "journal/logfile.h"
#include "support/formfixture.h"
#include "support/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const journal::LineClock fixedClock{[] { return QStringLiteral("24.12.2026"); },
                                    [] { return QStringLiteral("08:15:00"); }};

const QString recoveryName = QString::fromLatin1(journal::recoveryFileName);

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The three entries every journal of these tests holds: two roots, none,
// and a coefficients entry.
const QStringList threeEntries{QStringLiteral("1) x1=2; x2=1"), QStringLiteral("2) Нет решений"),
                               QStringLiteral("3) a=1; b=-5; c=6")};

} // namespace

class Recovery : public FormTest {
protected:
    void startTelling()
    {
        create();
        form->showMessage = [this](const QString &text) { messages << text; };
        form->lineClock = [] { return fixedClock; };
        start();
    }
    // The journal of threeEntries, made as a user makes it.
    void makeJournal()
    {
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
        click(form->Check2);
        type(form->Text4, QStringLiteral("2"));
        type(form->Text5, QStringLiteral("3"));
        click(form->Command5);
        ASSERT_EQ(journalEntries(), threeEntries);
    }
    // In a child, in the parent's folder: the window as main() sets it up,
    // with the journal of threeEntries.
    void startGuardedInChild()
    {
        ASSERT_TRUE(QDir::setCurrent(childDir()));
        create();
        form->showMessage = [this](const QString &text) { messages << text; };
        form->lineClock = [] { return fixedClock; };
        form->guardJournalAtEnd();
        start();
        makeJournal();
    }
    // What «Сохранить» writes for threeEntries, saved by a window of its own.
    QByteArray savedBytesOfThreeEntries()
    {
        QTemporaryDir elsewhere;
        EXPECT_TRUE(QDir::setCurrent(elsewhere.path()));
        Form1 other;
        other.lineClock = [] { return fixedClock; };
        other.askToRecover = [](qint64) { return Form1::RecoveryAnswer::later; };
        other.Form_Load();
        other.showAtStart();
        for (const QString &e : threeEntries)
            EXPECT_TRUE(other.addtojournal(e.mid(3)));
        EXPECT_EQ(other.List1->entryCount(), 3);
        other.Command7_Click();
        const QByteArray bytes = readAll(elsewhere.filePath(QStringLiteral("log.txt")));
        EXPECT_TRUE(QDir::setCurrent(dir.path()));
        return bytes;
    }
    QString recovery() const { return pathOf(recoveryName); }
    bool recoveryExists() const { return QFileInfo::exists(recovery()); }

    QStringList messages;
};

// --- A signal, sent to the running program ------------------------------------

namespace {

using tablerows::PrintTo;

struct SignalCase {
    int signal;
    bool unsaved;
};

std::string rowName(const SignalCase &c)
{
    const char *name = c.signal == SIGTERM ? "Sigterm" : c.signal == SIGHUP ? "Sighup" : "Sigint";
    return std::string(name) + (c.unsaved ? "_Unsaved" : "_NothingUnsaved");
}

const SignalCase signalCases[] = {{SIGTERM, true},  {SIGHUP, true},  {SIGINT, true},
                                  {SIGTERM, false}, {SIGHUP, false}, {SIGINT, false}};

const QString readyName = QStringLiteral("ready");

// A child process that runs one disabled test of this program in `dir`
// (the child's directory), starting with the three signals' default actions
// or, where asked, with SIGINT ignored, as a shell starts a background job.
class WindowChild {
public:
    WindowChild(const QString &test, const QString &dir, bool sigintIgnored = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childDirVariable), dir);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([sigintIgnored] {
            for (int s : {SIGTERM, SIGHUP, SIGINT})
                std::signal(s, SIG_DFL);
            if (sigintIgnored)
                std::signal(SIGINT, SIG_IGN);
        });
        process_.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    }
    ~WindowChild()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Until the child has made the file; false when it ended first.
    bool waitFor(const QString &path)
    {
        if (!process_.waitForStarted())
            return false;
        const bool there = QTest::qWaitFor(
            [&] { return QFileInfo::exists(path) || process_.state() == QProcess::NotRunning; }, 60000);
        output += process_.readAll().toStdString();
        return there && process_.state() == QProcess::Running;
    }
    void send(int signal) { EXPECT_EQ(::kill(static_cast<pid_t>(process_.processId()), signal), 0); }
    // Until the child ends, for a minute at most; it is killed after that.
    bool ended()
    {
        const bool done = process_.waitForFinished(60000);
        output += process_.readAll().toStdString();
        return done;
    }
    // Whether the child catches (field "SigCgt") or ignores ("SigIgn") the
    // signal, as its /proc status tells.
    bool signalIn(const char *field, int signal) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray prefix = QByteArray(field) + ':';
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(prefix))
                return (line.mid(prefix.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }
    // The signal that ended the child; 0 when it exited by itself.
    int endedBy() const { return process_.exitStatus() == QProcess::CrashExit ? process_.exitCode() : 0; }

    std::string output;

private:
    QProcess process_;
};

} // namespace

class RecoveryAtSignal : public Recovery, public ::testing::WithParamInterface<SignalCase> {};

// The child: the program's window as main() sets it up, with the journal of
// threeEntries, saved or not; it tells the parent it is ready and waits for
// the signal, which must end it.
TEST_P(RecoveryAtSignal, DISABLED_Child)
{
    if (childDir().isEmpty())
        GTEST_SKIP() << "runs only as the child of RecoveryAtSignal.KeepsAnUnsavedJournalAndEnds";
    ASSERT_NO_FATAL_FAILURE(startGuardedInChild());
    if (!GetParam().unsaved)
        click(form->Command7);
    ASSERT_EQ(form->journalUnsaved, GetParam().unsaved);
    ASSERT_TRUE(writeAll(readyName, "ready"));
    // The signal ends the process within this wait.
    (void)QTest::qWaitFor([] { return false; }, 60000);
    FAIL() << "the signal did not end the program";
}

TEST_P(RecoveryAtSignal, KeepsAnUnsavedJournalAndEnds)
{
    const SignalCase row = GetParam();
    WindowChild child(QStringLiteral("Signals/RecoveryAtSignal.DISABLED_Child/")
                          + QString::fromStdString(rowName(row)),
                      dir.path());
    ASSERT_TRUE(child.waitFor(pathOf(readyName))) << child.output;
    child.send(row.signal);
    ASSERT_TRUE(child.ended()) << child.output;
    const std::string &output = child.output;
    // Ended by the signal itself, as without a handler.
    EXPECT_EQ(child.endedBy(), row.signal) << output;
    EXPECT_EQ(output.find("[  FAILED  ]"), std::string::npos) << output;

    QStringList expectedFiles{QStringLiteral("ready"), QStringLiteral("tavrel.ini")};
    if (row.unsaved) {
        EXPECT_EQ(readAll(recovery()), savedBytesOfThreeEntries());
        EXPECT_NE(output.find("log.txt.recovery"), std::string::npos) << output;
        expectedFiles << recoveryName;
    } else {
        EXPECT_FALSE(recoveryExists());
        expectedFiles << QStringLiteral("log.txt");
    }
    expectedFiles.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expectedFiles);

    // The next start offers what was kept, and brings it back unsaved.
    recoveryAnswer = Form1::RecoveryAnswer::load;
    startTelling();
    EXPECT_EQ(recoveryQuestions, row.unsaved ? 1 : 0);
    if (row.unsaved) {
        EXPECT_EQ(recoveryEntries, 3);
        EXPECT_EQ(journalEntries(), threeEntries);
        EXPECT_TRUE(form->journalUnsaved);
    } else {
        EXPECT_EQ(journalEntries(), QStringList());
    }
    EXPECT_EQ(messages, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Signals, RecoveryAtSignal, ::testing::ValuesIn(signalCases), ByContent());

// A program whose event loop is stuck still ends at the second signal of a
// kind, by that signal; the first found no loop to keep the journal.
TEST_F(Recovery, DISABLED_StuckChild)
{
    if (childDir().isEmpty())
        GTEST_SKIP() << "runs only as the child of Recovery.AStuckProgramEndsAtTheSecondSignal";
    ASSERT_NO_FATAL_FAILURE(startGuardedInChild());
    // The signal is held back until the wait below lets it in, so that one
    // sent as soon as the parent reads "ready" is not handled before the
    // wait begins, leaving it waiting for nothing.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigset_t waiting;
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &held, &waiting), 0);
    sigdelset(&waiting, SIGTERM);
    ASSERT_TRUE(writeAll(readyName, "ready"));
    // No event is handled from here on; each signal that returns is told.
    for (;;) {
        ::sigsuspend(&waiting);
        writeAll(QStringLiteral("signalled"), "signalled");
    }
}

TEST_F(Recovery, AStuckProgramEndsAtTheSecondSignal)
{
    WindowChild child(QStringLiteral("Recovery.DISABLED_StuckChild"), dir.path());
    ASSERT_TRUE(child.waitFor(pathOf(readyName))) << child.output;
    child.send(SIGTERM);
    ASSERT_TRUE(child.waitFor(pathOf(QStringLiteral("signalled")))) << child.output;
    child.send(SIGTERM);
    ASSERT_TRUE(child.ended()) << child.output;
    EXPECT_EQ(child.endedBy(), SIGTERM) << child.output;
    EXPECT_FALSE(recoveryExists());
}

// SIGINT ignored from the start (a background job's) stays ignored: the
// SIGTERM after it is the one that ends the program.
TEST_F(Recovery, ASigintIgnoredAtStartStaysIgnored)
{
    WindowChild child(QStringLiteral("Signals/RecoveryAtSignal.DISABLED_Child/Sigterm_Unsaved"), dir.path(),
                      true);
    ASSERT_TRUE(child.waitFor(pathOf(readyName))) << child.output;
    EXPECT_TRUE(child.signalIn("SigIgn", SIGINT));
    EXPECT_FALSE(child.signalIn("SigCgt", SIGINT));
    for (int caught : {SIGTERM, SIGHUP})
        EXPECT_TRUE(child.signalIn("SigCgt", caught)) << caught;
    child.send(SIGINT);
    child.send(SIGTERM);
    ASSERT_TRUE(child.ended()) << child.output;
    EXPECT_EQ(child.endedBy(), SIGTERM) << child.output;
    EXPECT_EQ(readAll(recovery()), savedBytesOfThreeEntries());
}

// --- The offer at start -------------------------------------------------------

// Beside Form1, where the rows' names are looked for.
static const char *nameOf(Form1::RecoveryAnswer a)
{
    switch (a) {
    case Form1::RecoveryAnswer::load: return "Load";
    case Form1::RecoveryAnswer::remove: return "Remove";
    case Form1::RecoveryAnswer::later: return "Later";
    }
    return "?";
}

static std::string rowName(Form1::RecoveryAnswer a) { return nameOf(a); }
static void PrintTo(Form1::RecoveryAnswer a, std::ostream *os) { *os << nameOf(a); }

class RecoveryOffer : public Recovery, public ::testing::WithParamInterface<Form1::RecoveryAnswer> {};

TEST_P(RecoveryOffer, DoesWhatWasAnswered)
{
    const QByteArray kept = journal::encodeJournal(threeEntries, fixedClock);
    ASSERT_TRUE(writeAll(recovery(), kept));
    recoveryAnswer = GetParam();
    startTelling();
    EXPECT_EQ(recoveryQuestions, 1);
    EXPECT_EQ(recoveryEntries, 3);
    EXPECT_EQ(messages, QStringList());
    switch (GetParam()) {
    case Form1::RecoveryAnswer::load:
        EXPECT_EQ(journalEntries(), threeEntries);
        EXPECT_EQ(form->List1->selectedIndex(), 2);
        EXPECT_TRUE(form->journalUnsaved);
        EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true}));
        // The file stays until the journal is saved.
        EXPECT_EQ(readAll(recovery()), kept);
        click(form->Command7);
        EXPECT_EQ(journal::decodeJournal(readAll(pathOf(QStringLiteral("log.txt")))).entries, threeEntries);
        EXPECT_FALSE(recoveryExists());
        break;
    case Form1::RecoveryAnswer::remove:
        EXPECT_EQ(journalEntries(), QStringList());
        EXPECT_FALSE(recoveryExists());
        break;
    case Form1::RecoveryAnswer::later:
        EXPECT_EQ(journalEntries(), QStringList());
        EXPECT_FALSE(form->journalUnsaved);
        EXPECT_EQ(readAll(recovery()), kept);
        break;
    }

    // The next start asks again only while the file is there.
    form.reset();
    recoveryQuestions = 0;
    recoveryAnswer = Form1::RecoveryAnswer::later;
    startTelling();
    EXPECT_EQ(recoveryQuestions, GetParam() == Form1::RecoveryAnswer::later ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryOffer,
                         ::testing::Values(Form1::RecoveryAnswer::load, Form1::RecoveryAnswer::remove,
                                           Form1::RecoveryAnswer::later),
                         ByContent());

// A recovered journal given up at «Не сохранять» takes its file with it.
TEST_F(Recovery, ARecoveredJournalGivenUpLeavesNoFile)
{
    ASSERT_TRUE(writeAll(recovery(), journal::encodeJournal(threeEntries, fixedClock)));
    recoveryAnswer = Form1::RecoveryAnswer::load;
    startTelling();
    saveAnswer = Form1::SaveAnswer::cancel;
    click(form->Command4);
    EXPECT_TRUE(recoveryExists());
    saveAnswer = Form1::SaveAnswer::discard;
    click(form->Command4);
    EXPECT_EQ(journalEntries(), QStringList());
    EXPECT_FALSE(recoveryExists());
}

// A signal after the recovered journal was loaded and added to keeps the
// whole journal once; one after «Позже» keeps the earlier journal ahead of
// this run's.
TEST_F(Recovery, ASecondSignalReplacesItsOwnFileButKeepsOneLeftForLater)
{
    const QByteArray earlier = journal::encodeJournal({QStringLiteral("1) x=5")}, fixedClock);
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "loaded" : "left for later");
        ASSERT_TRUE(writeAll(recovery(), earlier));
        recoveryAnswer = loaded ? Form1::RecoveryAnswer::load : Form1::RecoveryAnswer::later;
        startTelling();
        int ended = 0;
        form->endAfterSignal = [&ended](int signal) { ended = signal; };
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        form->endBySignal(SIGTERM);
        EXPECT_EQ(ended, SIGTERM);
        const QStringList kept = journal::decodeJournal(readAll(recovery())).entries;
        if (loaded) {
            EXPECT_EQ(kept, (QStringList{QStringLiteral("1) x=5"), QStringLiteral("2) x1=2; x2=1")}));
        } else {
            EXPECT_EQ(kept, (QStringList{QStringLiteral("1) x=5"), QStringLiteral("1) x1=2; x2=1")}));
            EXPECT_TRUE(readAll(recovery()).startsWith(earlier));
        }
        form.reset();
        ASSERT_TRUE(QFile::remove(recovery()));
    }
}

TEST_F(Recovery, ARecoveryFileThatCannotBeReadIsToldAndNotOffered)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(recoveryName));
    startTelling();
    EXPECT_EQ(recoveryQuestions, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(),
              QStringLiteral("Журнал, сохранённый при прошлом завершении программы, не загружен: "
                             "файл log.txt.recovery не удалось прочитать.\n"
                             "Причина: это папка, а не файл."));
    EXPECT_EQ(journalEntries(), QStringList());
}

// The program's own box: its question names the file and the count, Загрузить
// is the default, Escape leaves the file for later.
TEST_F(Recovery, TheOfferBoxLoadsOnEnterAndLeavesTheFileOnEscape)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Enter");
        ASSERT_TRUE(writeAll(recovery(), journal::encodeJournal(threeEntries, fixedClock)));
        create();
        form->askToRecover = nullptr;
        form->showMessage = [this](const QString &text) { messages << text; };
        QString text, defaultCaption;
        QStringList captions;
        bool sharpIcon = false;
        QTimer::singleShot(0, form.get(), [&, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            sharpIcon = showsSharpIcon(box, QMessageBox::Question);
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            if (box->defaultButton())
                defaultCaption = box->defaultButton()->text();
            QTest::keyClick(box, key);
        });
        start();
        EXPECT_EQ(text, QStringLiteral("Когда программа в прошлый раз была завершена, журнал не был сохранён. "
                                       "Он записан в файл log.txt.recovery: 3 записи. Загрузить этот журнал?"));
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("&Загрузить"), QStringLiteral("&Позже"),
                                         QStringLiteral("&Удалить")}));
        EXPECT_EQ(defaultCaption, QStringLiteral("&Загрузить"));
        EXPECT_TRUE(sharpIcon);
        EXPECT_EQ(journalEntries(), key == Qt::Key_Return ? threeEntries : QStringList());
        EXPECT_TRUE(recoveryExists());
        EXPECT_EQ(messages, QStringList());
        form.reset();
        ASSERT_TRUE(QFile::remove(recovery()));
    }
}

// --- The end of the session ------------------------------------------------------

namespace {

// What the session manager allows and what the user answers; saveFails
// answers Сохранить while log.txt cannot be written.
enum class SessionAnswer { save, discard, cancel, saveFails, noInteraction };

struct SessionCase {
    bool unsaved;
    SessionAnswer answer;
};

std::string rowName(const SessionCase &c)
{
    const char *answers[] = {"Save", "DontSave", "Cancel", "SaveThatFails", "NoQuestionAllowed"};
    return std::string(c.unsaved ? "Unsaved_" : "Saved_") + answers[int(c.answer)];
}

std::vector<SessionCase> sessionRows()
{
    std::vector<SessionCase> rows;
    for (SessionAnswer a : {SessionAnswer::save, SessionAnswer::discard, SessionAnswer::cancel,
                            SessionAnswer::saveFails, SessionAnswer::noInteraction})
        rows.push_back({true, a});
    rows.push_back({false, SessionAnswer::save});
    return rows;
}

} // namespace

class SessionEnd : public Recovery, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionEnd, AsksAboutAnUnsavedJournalOrKeepsIt)
{
    const SessionCase row = GetParam();
    startTelling();
    makeJournal();
    if (!row.unsaved)
        click(form->Command7);
    if (row.answer == SessionAnswer::saveFails) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    }
    saveAnswer = row.answer == SessionAnswer::discard  ? Form1::SaveAnswer::discard
                 : row.answer == SessionAnswer::cancel ? Form1::SaveAnswer::cancel
                                                       : Form1::SaveAnswer::save;
    int interactionsAsked = 0;
    const bool mayEnd = form->sessionMayEnd([&] {
        ++interactionsAsked;
        return row.answer != SessionAnswer::noInteraction;
    });

    const bool asked = row.unsaved && row.answer != SessionAnswer::noInteraction;
    // Only an unsaved journal needs the session manager's leave to ask.
    EXPECT_EQ(interactionsAsked, row.unsaved ? 1 : 0);
    EXPECT_EQ(saveQuestions, asked ? 1 : 0);
    const bool cancels = row.unsaved
                         && (row.answer == SessionAnswer::cancel || row.answer == SessionAnswer::saveFails);
    EXPECT_EQ(mayEnd, !cancels);
    EXPECT_EQ(messages.size(), row.answer == SessionAnswer::saveFails ? 1 : 0);
    EXPECT_EQ(recoveryExists(), row.unsaved && row.answer == SessionAnswer::noInteraction);
    if (recoveryExists()) {
        EXPECT_EQ(readAll(recovery()), savedBytesOfThreeEntries());
    }
    if (row.unsaved && row.answer == SessionAnswer::save) {
        EXPECT_EQ(journal::decodeJournal(readAll(pathOf(QStringLiteral("log.txt")))).entries, threeEntries);
    }
    EXPECT_EQ(journalEntries(), threeEntries);

    // When the session goes on ending, the windows close without a second
    // question after an answer that let it end.
    EXPECT_EQ(form->journalUnsaved, cancels || row.answer == SessionAnswer::noInteraction);
    if (mayEnd && row.answer != SessionAnswer::noInteraction) {
        EXPECT_TRUE(form->close());
        EXPECT_EQ(saveQuestions, asked ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEnd, ::testing::ValuesIn(sessionRows()), ByContent());
