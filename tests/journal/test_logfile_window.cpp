// Saving and loading the journal from the window: the buttons, the File
// menu's shortcuts, the buttons' states, and what the user is told.

#include "journal/logfile.h"
#include "support/formfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <tuple>

namespace {

// Pins date and time, so journal files built here for loading, and the expected bytes of a save,
// are the same at every run. startTelling() does not give this clock to the window, so a real save
// carries other times.
const journal::LineClock fixedClock{[] { return QStringLiteral("22.12.2026"); },
                                    [] { return QStringLiteral("02:59:46"); }};

// The bytes of each entry line up to "з", the part that does not depend on
// the clock.
QList<QByteArray> entryParts(const QByteArray &file)
{
    // The last line break leaves one empty part at the end; it stays in the list, so two files
    // that differ in their final line break compare unequal.
    QList<QByteArray> parts = file.split('\n');
    // Drops the two header lines. The minimum keeps the count within the list: an empty file
    // splits into one empty part, so one is removed and the result is an empty list.
    parts.remove(0, std::min<qsizetype>(2, parts.size()));
    // 0xE7 is "з" in Windows-1251, the first letter of «записано». The cut is at the first such
    // byte, so an entry whose own text holds "з" would be compared just up to there; a line
    // without it stays whole.
    for (QByteArray &part : parts)
        if (const qsizetype mark = part.indexOf('\xE7'); mark >= 0)
            part.truncate(mark);
    return parts;
}

} // namespace

// Shared ground of the tests below: the window works on log.txt in the test's folder, the helpers
// write or read that file behind its back, and messages holds what the user would have been told.
class LogFileWindow : public FormTest {
protected:
    // Starts the window with its messages collected instead of shown.
    void startTelling()
    {
        create();
        // Set between create() and start(), so a message raised while the window starts is
        // collected too and no box waits for an answer.
        form->showMessage = [this](const QString &text) { messages << text; };
        start();
    }

    // Two entries: "1) x1=2; x2=1" and "2) Нет решений".
    void solveTwo()
    {
        // 1, -3, 2 has discriminant 9 - 8 = 1 and so the roots 2 and 1; 1, 2, 5 has 4 - 20 = -16
        // and so no roots.
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // and is marked as failed.
        ASSERT_EQ(form->List1->entryCount(), 2);
    }
    void writeLog(const QByteArray &bytes) const
    {
        // Opening with WriteOnly empties an existing file first, so log.txt holds exactly these
        // bytes. The file is closed when f goes out of scope, before the window reads it.
        QFile f(pathOf(QStringLiteral("log.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray logBytes() const
    {
        QFile f(pathOf(QStringLiteral("log.txt")));
        // A file that is absent or cannot be opened gives the same empty result as an empty file;
        // use logExists() where the difference matters.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool logExists() const { return QFileInfo::exists(pathOf(QStringLiteral("log.txt"))); }

    // Belongs to the test and not to the form, so it outlives form.reset() and gathers the
    // messages of both windows in a test that starts twice.
    QStringList messages;
};

// --- How Save and Load are asked for -------------------------------------------

enum class Way { button, shortcut, menu };

void PrintTo(Way w, std::ostream *os)
{
    *os << (w == Way::button ? "button" : w == Way::shortcut ? "shortcut" : "menu item");
}
// Part of the test's name, where GoogleTest takes letters, digits and underscores; hence "Menu"
// here, while PrintTo() can say "menu item".
std::string rowName(Way w) { return w == Way::button ? "Button" : w == Way::shortcut ? "Shortcut" : "Menu"; }

// Runs each test once per Way, so the button, the shortcut and the menu item must all give the
// same result.
class LogFileWays : public LogFileWindow, public ::testing::WithParamInterface<Way> {
protected:
    void save()
    {
        switch (GetParam()) {
        case Way::button: click(form->Command7); break;
        // The key goes to whichever widget has the focus, as with a user who is typing in a field,
        // and not straight to the Save button.
        case Way::shortcut: press(focused(), Qt::Key_S, Qt::ControlModifier); break;
        case Way::menu: form->mnuSave->trigger(); break;
        }
    }
    void load()
    {
        switch (GetParam()) {
        case Way::button: click(form->Command8); break;
        case Way::shortcut: press(focused(), Qt::Key_O, Qt::ControlModifier); break;
        case Way::menu: form->mnuOpen->trigger(); break;
        }
    }
};

TEST_P(LogFileWays, SaveWritesTheJournalDisablesSaveAndMovesTheFocusToLoad)
{
    startTelling();
    solveTwo();
    save();
    const QByteArray bytes = logBytes();
    // Checked in two ways: decoding must give the entries back with nothing irregular, and the raw
    // bytes must match the encoder's up to the clock's part.
    const journal::Loaded read = journal::decodeJournal(bytes);
    EXPECT_EQ(read.entries, journalEntries());
    EXPECT_FALSE(read.report.irregular());
    EXPECT_EQ(entryParts(bytes), entryParts(journal::encodeJournal(journalEntries(), fixedClock)));
    // The order is Clear, Delete, Save: just the last is switched off by saving.
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, false}));
    EXPECT_EQ(focused(), form->Command8);
    EXPECT_EQ(messages, QStringList());
}

TEST_P(LogFileWays, LoadReplacesTheJournalAndShowsTheLastEntry)
{
    startTelling();
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    // The numbers skip 2 on purpose, to show that loaded entries keep their own numbers instead of
    // being counted anew.
    writeLog(journal::encodeJournal(
        {QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"), QStringLiteral("4) x=1")},
        fixedClock));
    // Puts the focus in a known field after the solve, so that a load which moved it would be
    // noticed.
    ASSERT_TRUE(ui::moveFocus(form->Text2));
    load();
    EXPECT_EQ(journalEntries(), (QStringList{QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"),
                                             QStringLiteral("4) x=1")}));
    EXPECT_EQ(form->List1->selectedIndex(), 2);
    // The label shows the entry without its "4) ".
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=1"));
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true}));
    // A click puts the focus on the button itself; Load moves it nowhere.
    EXPECT_EQ(focused(), GetParam() == Way::button ? static_cast<QWidget *>(form->Command8) : form->Text2);
    EXPECT_EQ(messages, QStringList());

    // The count decides the next number, not the numbers loaded.
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    // Three entries are loaded, so the next is 3 + 1 = 4, although the last loaded one is already
    // "4)". Numbers in a journal can therefore repeat.
    EXPECT_EQ(form->List1->entryText(3), QStringLiteral("4) x=1"));
}

INSTANTIATE_TEST_SUITE_P(ButtonShortcutAndMenu, LogFileWays,
                         ::testing::Values(Way::button, Way::shortcut, Way::menu), ByContent());

TEST_F(LogFileWindow, CtrlSWhileSaveIsDisabledWritesNothing)
{
    startTelling();
    // First case: nothing has been solved yet, so Save is still disabled. The second case below is
    // a journal that has just been saved.
    press(focused(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(logExists());

    solveTwo();
    click(form->Command7);
    // Replaces the saved file with bytes no save would produce; a second save of the same journal
    // could otherwise go unnoticed.
    writeLog("kept");
    press(focused(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(logBytes(), QByteArray("kept"));
    EXPECT_EQ(messages, QStringList());
}

// --- The buttons after a load ------------------------------------------------------

// Load enables Delete and Clear journal when it brings entries, and never
// touches Save.
class LogFileLoadStates : public LogFileWindow, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(LogFileLoadStates, FollowTheTable)
{
    const auto [state, withEntries] = GetParam();
    // Each bit of state is one button: 5 is binary 101, so Clear and Save are enabled and Delete
    // is not.
    const JournalButtons before{bool(state & 1), bool(state & 2), bool(state & 4)};
    startTelling();
    solveTwo();
    // A text no solve gives, so the check below can tell an untouched label from a rewritten one.
    form->Label7->setText(QStringLiteral("earlier"));
    // Comes after solveTwo(), because solving sets the buttons itself and would overwrite the
    // state under test.
    setJournalButtons(before);
    const QStringList file = withEntries ? QStringList{QStringLiteral("7) x1=3; x2=1")} : QStringList{};
    writeLog(journal::encodeJournal(file, fixedClock));
    click(form->Command8);
    // A file without entries still replaces the two solved ones, leaving the journal empty.
    EXPECT_EQ(journalEntries(), file);
    // Without entries the buttons stay as they were, even Delete and Clear on a journal that is
    // now empty.
    const JournalButtons expected = withEntries ? JournalButtons{true, true, before.save} : before;
    EXPECT_EQ(journalButtons(), expected);
    EXPECT_EQ(form->List1->selectedIndex(), withEntries ? 0 : -1);
    EXPECT_EQ(form->Label7->text(), withEntries ? QStringLiteral("x1=3; x2=1") : QStringLiteral("earlier"));
    EXPECT_EQ(messages, QStringList());
}

// Eight states with and without entries make 16 rows. State 5 with entries is named from Clear1,
// Delete0, Save1 and WithEntries.
INSTANTIATE_TEST_SUITE_P(EveryButtonState, LogFileLoadStates,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Bool()), [](const auto &test) {
                             const int state = std::get<0>(test.param);
                             return join({"Clear" + std::to_string(state & 1),
                                          "Delete" + std::to_string((state >> 1) & 1),
                                          "Save" + std::to_string((state >> 2) & 1),
                                          std::get<1>(test.param) ? "WithEntries" : "NoEntries"});
                         });

// --- When the file lets the user down ------------------------------------------------

enum class Fault { missing, directory, fifo, linkToFifo };

void PrintTo(Fault f, std::ostream *os)
{
    // Indexed by the enum's value, here and in rowName(): a new Fault must be added to both arrays
    // at the same position.
    const char *names[] = {"missing", "directory", "FIFO", "link to a FIFO"};
    *os << names[static_cast<int>(f)];
}
std::string rowName(Fault f)
{
    const char *names[] = {"Missing", "Directory", "Fifo", "LinkToFifo"};
    return names[static_cast<int>(f)];
}

class LogFileFaults : public LogFileWindow, public ::testing::WithParamInterface<Fault> {
protected:
    // Call it when log.txt does not exist yet; mkdir, mkfifo and link all fail on a name already
    // taken.
    void makeFault()
    {
        QDir here(dir.path());
        switch (GetParam()) {
        case Fault::missing: break;
        case Fault::directory: ASSERT_TRUE(here.mkdir(QStringLiteral("log.txt"))); break;
        case Fault::fifo:
            // Opening a FIFO for reading normally blocks until someone opens it for writing, so a
            // window that simply opened log.txt would hang here instead of reporting.
            ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf(QStringLiteral("log.txt"))).constData(), 0600), 0);
            break;
        case Fault::linkToFifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf(QStringLiteral("pipe"))).constData(), 0600), 0);
            // The target is a relative name, which is resolved from the folder of the link, so it
            // finds the pipe whatever the current folder is.
            ASSERT_TRUE(QFile::link(QStringLiteral("pipe"), pathOf(QStringLiteral("log.txt"))));
            break;
        }
    }
    // What stands at log.txt, without following a link.
    mode_t kindOfLog() const
    {
        struct stat st {};
        // Nothing at that name gives 0, which is no file type. With stat() in place of lstat() a
        // link to a FIFO would look like the FIFO itself.
        if (::lstat(QFile::encodeName(pathOf(QStringLiteral("log.txt"))).constData(), &st) != 0)
            return 0;
        // Keeps the type bits and drops the permissions, so a change of mode alone does not count
        // as another kind.
        return st.st_mode & S_IFMT;
    }
};

TEST_P(LogFileFaults, LoadTellsWhyAndKeepsTheJournal)
{
    startTelling();
    solveTwo();
    // A load that works selects the last entry and rewrites Label7. Selecting the first entry and
    // planting another text makes either change visible.
    form->List1->setSelectedIndex(0);
    form->Label7->setText(QStringLiteral("earlier"));
    makeFault();
    const mode_t kind = kindOfLog();
    const JournalButtons before = journalButtons();
    click(form->Command8);
    EXPECT_EQ(journalEntries(),
              (QStringList{QStringLiteral("1) x1=2; x2=1"), QStringLiteral("2) Нет решений")}));
    EXPECT_EQ(form->List1->selectedIndex(), 0);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("earlier"));
    EXPECT_EQ(journalButtons(), before);
    // Must stop the test when nothing was told, since first() may not be called on an empty list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Журнал не загружен")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Причина: "))) << messages.first().toStdString();
    // For a missing file both values are 0: a failed load must not create log.txt.
    EXPECT_EQ(kindOfLog(), kind);
}

// A missing file is simply written, so Save has one fault less.
class LogFileSaveFaults : public LogFileFaults {};

TEST_P(LogFileSaveFaults, SaveTellsWhyAndStaysEnabled)
{
    startTelling();
    solveTwo();
    makeFault();
    const mode_t kind = kindOfLog();
    click(form->Command7);
    // The journal is still unsaved, so Save must stay available for another try.
    EXPECT_EQ(journalButtons(), (JournalButtons{true, true, true}));
    EXPECT_NE(focused(), form->Command8);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Журнал не сохранён")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Причина: "))) << messages.first().toStdString();
    // Shows that the failed save did not put an ordinary file in place of the folder, the FIFO or
    // the link.
    EXPECT_EQ(kindOfLog(), kind);
    EXPECT_EQ(journalEntries().size(), 2);

    // Once the obstacle is gone, Save works as ever.
    if (GetParam() == Fault::directory)
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("log.txt")));
    else
        ASSERT_TRUE(QFile::remove(pathOf(QStringLiteral("log.txt"))));
    // For the link case just the link was removed and the pipe still stands beside it; this save
    // creates log.txt as a new file.
    click(form->Command7);
    EXPECT_EQ(journal::decodeJournal(logBytes()).entries, journalEntries());
    EXPECT_FALSE(form->Command7->isEnabled());
}

// Tests written for LogFileFaults do not run for the class derived from it, so each class gets its
// own list of faults.
INSTANTIATE_TEST_SUITE_P(Files, LogFileFaults,
                         ::testing::Values(Fault::missing, Fault::directory, Fault::fifo, Fault::linkToFifo),
                         ByContent());
INSTANTIATE_TEST_SUITE_P(Files, LogFileSaveFaults,
                         ::testing::Values(Fault::directory, Fault::fifo, Fault::linkToFifo), ByContent());

TEST_F(LogFileWindow, SaveThroughALinkKeepsTheLink)
{
    startTelling();
    solveTwo();
    writeLog("earlier");
    // Leaves the real file under kept.txt and a link to it under log.txt, as for a user who keeps
    // the journal elsewhere.
    ASSERT_TRUE(QFile::rename(pathOf(QStringLiteral("log.txt")), pathOf(QStringLiteral("kept.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("kept.txt"), pathOf(QStringLiteral("log.txt"))));
    click(form->Command7);
    // A save that wrote a new file and renamed it over log.txt would fail here, as the link would
    // be gone.
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("log.txt"))).isSymLink());
    QFile target(pathOf(QStringLiteral("kept.txt")));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal::decodeJournal(target.readAll()).entries, journalEntries());
    EXPECT_EQ(messages, QStringList());
}

TEST_F(LogFileWindow, LoadOfOddLinesTellsOnceWhatItMet)
{
    startTelling();
    QByteArray bytes = journal::encodeJournal({QStringLiteral("1) x=1")}, fixedClock);
    // Adds a line without «записано», an empty line, and a line with byte 0x98, which has no
    // character in Windows-1251, ended by a bare LF. The last one counts three times: as lacking
    // the word, as unreadable and as oddly ended.
    bytes += "2) x=2 from elsewhere\r\n\r\n3) \x98\n";
    writeLog(bytes);
    click(form->Command8);
    EXPECT_EQ(journalEntries(), (QStringList{QStringLiteral("1) x=1"), QStringLiteral("2) x=2 from elsewhere"),
                                             QStringLiteral("3) \uFFFD")}));
    EXPECT_EQ(form->List1->selectedIndex(), 2);
    // Four kinds of oddity, yet one message: they are gathered and told together.
    ASSERT_EQ(messages.size(), 1);
    const QString &told = messages.first();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Журнал загружен"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("2 строки без слова «записано» загружены целиком")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("1 пустая строка пропущена"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("в 1 строке есть знаки, которые программа не может прочесть")))
        << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("1 строка окончена иначе, чем в файлах этой программы, но прочитана")))
        << told.toStdString();
    // The last line does have a line break, so nothing may be said about a file cut short.
    EXPECT_FALSE(told.contains(QStringLiteral("обрез"))) << told.toStdString();
    // Words a user need not know.
    for (const char *word : {"CR", "LF", "Windows-1251", "\uFFFD"})
        EXPECT_FALSE(told.contains(QString::fromUtf8(word))) << word << " in " << told.toStdString();
}

TEST_F(LogFileWindow, LoadOfMoreThanTheJournalHoldsTellsHowManyWereLeftOut)
{
    startTelling();
    QStringList many;
    // One entry too many: 32768 lines for a journal of 32767. arg() fills both places of %1, so
    // every entry shows its own number.
    for (int n = 1; n <= journal::capacity + 1; ++n)
        many << QStringLiteral("%1) x=%1").arg(n);
    writeLog(journal::encodeJournal(many, fixedClock));
    click(form->Command8);
    ASSERT_EQ(form->List1->entryCount(), journal::capacity);
    // The entries kept are the first ones, and the surplus is dropped from the end of the file.
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=32767"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(
        QStringLiteral("1 строка не загружена: в журнале помещается не больше 32767 записей")))
        << messages.first().toStdString();
    // The journal is full: a solve records nothing.
    solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
    EXPECT_EQ(form->List1->entryCount(), journal::capacity);
}

// --- A user's day ----------------------------------------------------------------------

TEST_F(LogFileWindow, SolveSaveQuitStartAgainLoad)
{
    startTelling();
    solveTwo();
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    // Selects the middle entry, the one without roots; deleting it leaves a gap in the numbers,
    // which must survive saving and loading.
    form->List1->setSelectedIndex(1);
    ASSERT_TRUE(form->Command6->isEnabled());
    click(form->Command6); // leaves "1) x1=2; x2=1" and "3) x=1"
    const QStringList journalBefore = journalEntries();
    click(form->Command7);
    const QByteArray firstSave = logBytes();

    // The first window is destroyed before the second is made, so whatever comes back can come
    // from the file alone.
    form.reset();
    startTelling();
    EXPECT_EQ(form->List1->entryCount(), 0);
    click(form->Command8);
    EXPECT_EQ(journalEntries(), journalBefore);
    EXPECT_EQ(form->Label7->text(), QStringLiteral("x=1"));
    EXPECT_FALSE(form->Command7->isEnabled());

    // Saving what was loaded writes the same entries, with no space added.
    form->Command7->setEnabled(true);
    // Loading left Save disabled, and a click on a disabled button does nothing, hence the
    // enabling by hand just above.
    click(form->Command7);
    // Compared without the clock's part, since the two saves may fall in different seconds.
    EXPECT_EQ(entryParts(logBytes()), entryParts(firstSave));
    EXPECT_EQ(messages, QStringList());
}

// --- What a load tells, in Russian ------------------------------------------------

struct PluralCase {
    int emptyLines;
    // A piece of the message in UTF-8. It starts at the dash, so that "1 пустая" cannot be found
    // inside "21 пустая".
    const char *told;
};
std::string rowName(const PluralCase &c) { return std::to_string(c.emptyLines) + "_lines"; }

class LogFilePlurals : public LogFileWindow, public ::testing::WithParamInterface<PluralCase> {};

TEST_P(LogFilePlurals, CountsTakeTheirRussianForm)
{
    startTelling();
    QByteArray bytes = journal::encodeJournal({QStringLiteral("1) x=1")}, fixedClock);
    // Each bare line break after the one real entry is one empty line for the loader to count.
    for (int i = 0; i < GetParam().emptyLines; ++i)
        bytes += "\r\n";
    writeLog(bytes);
    click(form->Command8);
    EXPECT_EQ(journalEntries(), QStringList{QStringLiteral("1) x=1")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QString::fromUtf8(GetParam().told)))
        << messages.first().toStdString();
}

// The last two digits decide before the last one: 21 takes the form of 1 and 22 that of 2, but 11,
// 12 and 111 take that of 5. The first row also pins the line break before the item and the full
// stop after it.
INSTANTIATE_TEST_SUITE_P(Counts, LogFilePlurals,
                         ::testing::Values(PluralCase{1, "\n– 1 пустая строка пропущена."},
                                           PluralCase{2, "– 2 пустые строки пропущены"},
                                           PluralCase{4, "– 4 пустые строки пропущены"},
                                           PluralCase{5, "– 5 пустых строк пропущено"},
                                           PluralCase{11, "– 11 пустых строк пропущено"},
                                           PluralCase{12, "– 12 пустых строк пропущено"},
                                           PluralCase{21, "– 21 пустая строка пропущена"},
                                           PluralCase{22, "– 22 пустые строки пропущены"},
                                           PluralCase{111, "– 111 пустых строк пропущено"}),
                         ByContent());

TEST_F(LogFileWindow, AFileOfOneLineLoadsAnEmptyJournalAndSaysSo)
{
    startTelling();
    solveTwo();
    writeLog("        Журнал Tavrel\r\n");
    click(form->Command8);
    // The two solved entries are gone: a readable file replaces the journal even when it brings
    // nothing.
    EXPECT_EQ(journalEntries(), QStringList());
    EXPECT_EQ(form->List1->selectedIndex(), -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("только первая строка заголовка")))
        << messages.first().toStdString();
}

// Pins the whole message for a folder, where LogFileSaveFaults checks just its beginning and that
// a reason is given.
TEST_F(LogFileWindow, ANewFileThatCannotBeWrittenIsNoEarlierFile)
{
    startTelling();
    solveTwo();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    click(form->Command7);
    ASSERT_EQ(messages.size(), 1);
    // A folder in its place is something, but no earlier journal.
    EXPECT_EQ(messages.first(), QStringLiteral("Журнал не сохранён: файл log.txt не удалось записать.\n"
                                               "Причина: это папка, а не файл."));
}
