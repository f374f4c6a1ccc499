// The journal file's bytes, and reading files as this program and others
// write them; the disk side in a temporary directory.

#include "journal/loadoutcome.h"
#include "journal/logfile.h"
#include "support/rows.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

using journal::LoadReport;

// Checks the journal both as bytes in memory and as a file on disk, against expected bytes spelled
// out by hand in Windows-1251. The writing tests pass entries and a made-up clock to the encoder
// and compare the result with the shared header bytes and entry lines. The reading table goes
// through the decoder twice, once as a whole and once in small pieces, and both must give the same
// entries and the same counts of odd lines. The disk tests save and load inside a temporary
// directory, then look at what lies there afterwards, so that a refused save is also shown to have
// changed nothing.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '[' << bytes.toHex(' ').toStdString() << ']';
}
QT_END_NAMESPACE

namespace journal {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// LoadReport; moved elsewhere, a failed comparison would no longer print the counts by name.
void PrintTo(const LoadReport &r, std::ostream *os)
{
    *os << "{withoutMark " << r.withoutMark << ", empty " << r.empty << ", otherLineEnds " << r.otherLineEnds
        << ", undefinedBytes " << r.undefinedBytes << ", cut " << r.cut << ", leftOut " << r.leftOut << '}';
}
} // namespace journal

namespace {

using tablerows::PrintTo;

// fromHex skips characters that are not hex digits, so the spaces in the literals only group the
// bytes: "cde5f2 20" gives four bytes.
QByteArray hex(const char *digits) { return QByteArray::fromHex(digits); }

// The two header lines in Windows-1251, written out byte by byte.
const QByteArray header = hex("2020202020202020 c6f3f0ede0eb 20 54617672656c 0d0a"
                              "2020202020202020 2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d 0d0a");
const QByteArray zapisano = hex("e7e0efe8f1e0edee"); // "записано"

// A clock whose every reading differs, so that the bytes show which reading
// went where.
struct CountingClock {
    // Counted up before use, so the first reading gives 1. The texts put a fixed 0 before the
    // number and keep two digits only up to the ninth reading.
    int dates = 0, times = 0;
    // One letter per reading, d for a date and t for a time, in the order in which they were made.
    QString calls;
    // The two functions hold a pointer to this object, so it must outlive the clock it hands out.
    journal::LineClock clock()
    {
        return {[this] {
                    calls += u'd';
                    return QStringLiteral("0%1.01.2024").arg(++dates);
                },
                [this] {
                    calls += u't';
                    return QStringLiteral("12:00:0%1").arg(++times);
                }};
    }
};

// The same two texts stand in line() below; change one and the other must follow, or the
// comparisons that use both fail.
const journal::LineClock fixedClock{[] { return QStringLiteral("22.12.2026"); },
                                    [] { return QStringLiteral("02:59:46"); }};

// One entry line as a save under fixedClock gives it. The entry comes in as Windows-1251 bytes;
// one space separates it from the mark, while the date follows the mark directly: "1) x=1" becomes
// "1) x=1 записано22.12.2026 02:59:46" and CR LF.
QByteArray line(const QByteArray &entry) { return entry + ' ' + zapisano + "22.12.2026 02:59:46\r\n"; }

} // namespace

// --- Writing ---------------------------------------------------------------

TEST(LogFileFormat, EmptyJournalIsTheTwoHeaderLines)
{
    CountingClock clock;
    EXPECT_EQ(journal::encodeJournal({}, clock.clock()), header);
    // With no entry line to stamp, the clock must not be read at all.
    EXPECT_EQ(clock.calls, QString());
}

// The numbers 1, 3 and 4 leave a gap on purpose: the number is part of the entry's text, and the
// encoder must not renumber by place in the list.
TEST(LogFileFormat, EntriesInListOrderWithTheirOwnNumbersAndAReadingOfTheClockEach)
{
    CountingClock clock;
    const QByteArray bytes = journal::encodeJournal(
        {QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"), QStringLiteral("4) x=1")},
        clock.clock());
    // The stamps count 1, 2, 3 by line and not by the entries' own numbers, so entry 3 carries
    // 02.01.2024 and 12:00:02.
    const QByteArray expected = header + "1) x1=2; x2=1 " + zapisano + "01.01.2024 12:00:01\r\n" + "3) "
                                + hex("cde5f2 20 f0e5f8e5ede8e9") + ' ' + zapisano + "02.01.2024 12:00:02\r\n"
                                + "4) x=1 " + zapisano + "03.01.2024 12:00:03\r\n";
    EXPECT_EQ(bytes, expected);
    // The date is read before the time, and both for one line before the next line is begun.
    EXPECT_EQ(clock.calls, QStringLiteral("dtdtdt"));
}

TEST(LogFileFormat, TrailingSpacesOfAnEntryAreWritten)
{
    // Three spaces stand before the mark here: the entry's own two and the separator.
    EXPECT_EQ(journal::encodeJournal({QStringLiteral("2) x=1  ")}, fixedClock), header + line("2) x=1  "));
}

TEST(LogFileFormat, CharactersWithoutAByteAreWrittenAsQuestionMarks)
{
    // U+263A, and U+1F600 as a surrogate pair: one "?" each.
    const QString entry = QStringLiteral("1) \u263A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("ё");
    // The pair is two QChars but one character, hence two question marks for three code units. The
    // letter ё after them, byte b8, shows that what follows a replaced character still comes out
    // right.
    EXPECT_EQ(journal::encodeJournal({entry}, fixedClock), header + line("1) ??" + hex("b8")));
}

// The codec would write U+0098 as the byte 0x98, which the code page leaves
// undefined, and U+0000 as a NUL byte; each is written as "?" like any other
// character without a byte, alone or beside characters that have one.
TEST(LogFileFormat, TheUndefinedByteAndNulAreNeverWritten)
{
    EXPECT_EQ(journal::encodeJournal({QStringLiteral("1) x=\u0098")}, fixedClock), header + line("1) x=?"));
    // Here a letter with a byte stands between two characters without one, so replacing the first
    // must not disturb its neighbours.
    EXPECT_EQ(journal::encodeJournal({QStringLiteral("1) \u0098ё\u263A")}, fixedClock),
              header + line("1) ?" + hex("b8") + "?"));
    EXPECT_EQ(
        journal::encodeJournal({QStringLiteral("1) x=1") + QChar(u'\0') + QStringLiteral("2")}, fixedClock),
        header + line("1) x=1?2"));
}

// ASCII and the letters А..я are written and read eight at a time, the last
// few of an entry together with the ones before them. At every length
// around those groups and at every place in them, a letter outside А..я
// (Ё, which has a byte) and a character without a byte are written as the
// codec writes them, and the letter reads back.
TEST(LogFileFormat, AnOddCharacterAtAnyPlaceOfAnEntryOfAnyLength)
{
    // 15 characters, a length that shares no factor with eight, so the repeated text falls
    // differently into each group. It holds both ends of the range А..я, and its last character is
    // a space, so some entries also end in one.
    const QString plain = QStringLiteral("x1=Нет-0,7;яАz ");
    QStringEncoder codec("windows-1251");
    // Up to 25 takes in three full groups and one character over. With each place tried at each
    // length, that makes 1 + 2 + ... + 25 = 325 pairs.
    for (int length = 1; length <= 25; ++length) {
        for (int at = 0; at < length; ++at) {
            QString entry;
            for (int i = 0; i < length; ++i)
                entry += plain.at(i % plain.size());
            SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
            entry[at] = u'Ё';
            const QByteArray bytes = journal::encodeJournal({entry}, fixedClock);
            EXPECT_EQ(bytes, header + line(codec.encode(entry)));
            // At length 15 the entry mostly ends in its own space, so this also checks that
            // reading drops the separator and nothing more.
            EXPECT_EQ(journal::decodeJournal(bytes).entries, QStringList{entry});
            QString without = entry;
            without[at] = u'\u263A';
            // From here on entry is the expected text for the other string, with "?" where that
            // one has U+263A. This must come after the read-back check above, which still needs
            // the Ё.
            entry[at] = u'?';
            EXPECT_EQ(journal::encodeJournal({without}, fixedClock), header + line(codec.encode(entry)));
        }
    }
    // The codec serves as the reference, which holds only if it had a byte for all it was given; Ё
    // and "?" both have one.
    EXPECT_FALSE(codec.hasError());
}

TEST(LogFileFormat, TheSystemClockWritesTheLocaleShortDateAndLongTime)
{
    const QLocale locale = QLocale::system();
    const journal::LineClock clock = journal::systemClock();
    // The clock may pass a second or midnight between the readings.
    const QDateTime before = QDateTime::currentDateTime();
    const QString date = clock.date();
    const QString time = clock.time();
    const QDateTime after = QDateTime::currentDateTime();
    // Date and time are each held against both moments on their own, since midnight may pass
    // between the two readings: a date from before it and a time from after it are both right.
    EXPECT_TRUE(date == locale.toString(before.date(), QLocale::ShortFormat)
                || date == locale.toString(after.date(), QLocale::ShortFormat))
        << date.toStdString();
    EXPECT_TRUE(time == locale.toString(before.time(), QLocale::LongFormat)
                || time == locale.toString(after.time(), QLocale::LongFormat))
        << time.toStdString();
}

// --- Reading ---------------------------------------------------------------

struct ReadCase {
    // Also the source of the test's name, so it must differ from row to row: GoogleTest refuses
    // duplicate parameter names.
    const char *name;
    QByteArray bytes;
    QStringList entries;
    // Fields that a row does not name stay at zero or false, so {} expects a file with nothing odd
    // in it.
    LoadReport report;
};

std::string rowName(const ReadCase &c) { return namePart(c.name); }

class LogFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LogFileRead, GivesTheEntriesAndReportsTheOddLines)
{
    const ReadCase &c = GetParam();
    const journal::Loaded loaded = journal::decodeJournal(c.bytes);
    EXPECT_EQ(loaded.entries, c.entries);
    EXPECT_EQ(loaded.report, c.report);
    // A report must call itself irregular exactly when it differs from a default one, whichever
    // field makes the difference.
    EXPECT_EQ(loaded.report.irregular(), !(c.report == LoadReport{}));
}

// The same bytes fed in small pieces read the same, line ends split included.
TEST_P(LogFileRead, PiecesOfAnySizeReadAsTheWhole)
{
    const ReadCase &c = GetParam();
    // Pieces of one byte part each CR from its LF; the other sizes move the cuts to different
    // places in the lines.
    for (qsizetype piece : {1, 2, 3, 5, 64}) {
        // A new reader for each size, so that no counts or half-read line carry over. For the row
        // of zero bytes nothing is fed and finish() alone must give the empty result.
        journal::JournalReader reader;
        for (qsizetype at = 0; at < c.bytes.size(); at += piece)
            reader.feed(QByteArrayView(c.bytes).sliced(at, std::min(piece, c.bytes.size() - at)));
        const journal::Loaded loaded = reader.finish();
        EXPECT_EQ(loaded.entries, c.entries) << "pieces of " << piece;
        EXPECT_EQ(loaded.report, c.report) << "pieces of " << piece;
    }
}

// Three less than the limit because the rows put "1) " before it: together they are exactly as
// long as an entry may be, and one added "z" is one too many.
const QByteArray longPart(journal::maxEntryLength - 3, 'y');

// Some counts need tracing. After the mark, the bytes 98 e7 LF CR CR LF give two odd line ends:
// the LF closes the entry, the lone CR closes an empty line, and CR LF closes a second empty one;
// the 98 is not counted, as it follows the mark. With LF alone the two header lines count as well,
// which makes four. NUL bytes are counted by line, so three of them in two lines give 2.
INSTANTIATE_TEST_SUITE_P(
    Files, LogFileRead,
    ::testing::Values(
        ReadCase{"zero bytes", {}, {}, {}}, ReadCase{"header alone", header, {}, {}},
        ReadCase{"one line", "        Журнал Tavrel\r\n", {}, {.oneLine = true}},
        ReadCase{"one line without its end", "x", {}, {.otherLineEnds = 1, .oneLine = true}},
        ReadCase{"as other writers write it, with the separator space",
                 header + line("1) x1=2; x2=1") + line("3) " + hex("cde5f2 20 f0e5f8e5ede8e9"))
                     + line("4) x=1"),
                 {QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"), QStringLiteral("4) x=1")},
                 {}},
        ReadCase{"no space before the mark",
                 header + "5) x=2" + zapisano + "\r\n",
                 {QStringLiteral("5) x=2")},
                 {}},
        ReadCase{"only the one separator space is dropped",
                 header + line("1) x=1  "),
                 {QStringLiteral("1) x=1  ")},
                 {}},
        ReadCase{"header lines are skipped whatever they hold",
                 "1) x=1 " + zapisano + "\r\n" + hex("e798") + "\r\n" + line("2) x=2"),
                 {QStringLiteral("2) x=2")},
                 {}},
        ReadCase{"a line beginning with the mark is an empty entry",
                 header + zapisano + "\r\n",
                 {QString()},
                 {}},
        ReadCase{"the capital letter is no mark",
                 header + "1) " + hex("c7") + ' ' + zapisano + "\r\n",
                 {QStringLiteral("1) З")},
                 {}},
        ReadCase{"everything after the mark is ignored",
                 header + "1) x=1 " + zapisano + hex("98e7") + "\n\r\r\n",
                 {QStringLiteral("1) x=1")},
                 {.empty = 2, .otherLineEnds = 2}},
        ReadCase{"a line without the mark is loaded whole",
                 header + "7) x=3 written elsewhere\r\n" + line("8) x=4"),
                 {QStringLiteral("7) x=3 written elsewhere"), QStringLiteral("8) x=4")},
                 {.withoutMark = 1}},
        ReadCase{"empty lines are skipped",
                 header + "\r\n" + line("1) x=1") + "\r\n\r\n",
                 {QStringLiteral("1) x=1")},
                 {.empty = 3}},
        ReadCase{"LF alone ends lines",
                 "h1\nh2\n1) x=1 " + zapisano + "\n2) x=2\n",
                 {QStringLiteral("1) x=1"), QStringLiteral("2) x=2")},
                 {.withoutMark = 1, .otherLineEnds = 4}},
        ReadCase{"CR alone ends lines",
                 header + "1) x=1 " + zapisano + "\r2) x=2 " + zapisano + "\r\n",
                 {QStringLiteral("1) x=1"), QStringLiteral("2) x=2")},
                 {.otherLineEnds = 1}},
        ReadCase{"a last line without its end",
                 header + "1) x=1 " + zapisano + "01.01.2024",
                 {QStringLiteral("1) x=1")},
                 {.otherLineEnds = 1}},
        ReadCase{"the byte Windows-1251 leaves undefined",
                 header + "1) " + hex("98") + "x=1 " + zapisano + "\r\n" + line("2) x=2"),
                 {QStringLiteral("1) \uFFFDx=1"), QStringLiteral("2) x=2")},
                 {.undefinedBytes = 1}},
        ReadCase{"the undefined byte among ASCII ones",
                 header + line("1) x=1" + hex("98") + "; x2=2"),
                 {QStringLiteral("1) x=1\uFFFD; x2=2")},
                 {.undefinedBytes = 1}},
        ReadCase{"NUL bytes, counted by the line",
                 header + "1) x=1" + hex("00 00") + ' ' + zapisano + "\r\n" + line("2) x=2" + hex("00")),
                 {QStringLiteral("1) x=1\uFFFD\uFFFD"), QStringLiteral("2) x=2\uFFFD")},
                 {.undefinedBytes = 2}},
        ReadCase{"every other byte reads as its letter",
                 header + hex("80 a8 b8 c0 df e0 ff b9 20") + zapisano + "\r\n",
                 {QStringLiteral("Ђ Ё ё А Я а я №").remove(u' ')},
                 {}},
        ReadCase{"an entry as long as it may be",
                 header + line("1) " + longPart),
                 {QStringLiteral("1) ") + QString::fromLatin1(longPart)},
                 {}},
        ReadCase{"an entry one character too long is cut",
                 header + line("1) " + longPart + 'z'),
                 {QStringLiteral("1) ") + QString::fromLatin1(longPart)},
                 {.cut = 1}},
        ReadCase{"a line of 100000 bytes is cut",
                 header + "1) " + QByteArray(100000, 'y') + zapisano + "\r\n" + line("2) x=2"),
                 {QStringLiteral("1) ") + QString::fromLatin1(longPart), QStringLiteral("2) x=2")},
                 {.cut = 1}}),
    ByContent());

TEST(LogFileReadLimit, LoadsTheFirst32767EntriesAndCountsTheRest)
{
    // Two entries more than fit, then an empty line. That line lies beyond the limit and is still
    // counted, so reading goes on to the end after the list is full.
    QByteArray bytes = header;
    for (int n = 1; n <= journal::capacity + 2; ++n)
        bytes += line(QByteArray::number(n) + ") x=" + QByteArray::number(n));
    bytes += "\r\n";
    const journal::Loaded loaded = journal::decodeJournal(bytes);
    // Fatal, because first() and last() below must not be called on an empty list.
    ASSERT_EQ(loaded.entries.size(), journal::capacity);
    EXPECT_EQ(loaded.entries.first(), QStringLiteral("1) x=1"));
    EXPECT_EQ(loaded.entries.last(), QStringLiteral("32767) x=32767"));
    EXPECT_EQ(loaded.report, (LoadReport{.empty = 1, .leftOut = 2}));
}

TEST(LogFileRoundTrip, SaveLoadSaveGivesTheSameEntriesAndBytes)
{
    // The last two entries end in a space of their own, so the file has two before the mark;
    // reading must drop just one for them to come back unchanged.
    const QStringList entries{QStringLiteral("1) x1=2; x2=1"), QStringLiteral("3) Нет решений"),
                              QStringLiteral("4) a=1; b=-3; c=2"), QStringLiteral("5) x=1 "),
                              QStringLiteral("6) ")};
    const QByteArray first = journal::encodeJournal(entries, fixedClock);
    const journal::Loaded loaded = journal::decodeJournal(first);
    EXPECT_EQ(loaded.entries, entries);
    EXPECT_FALSE(loaded.report.irregular());
    // Loading keeps no stamps, so the second save makes new ones; the bytes can agree only because
    // the clock is fixed.
    EXPECT_EQ(journal::encodeJournal(loaded.entries, fixedClock), first);
}

// --- The disk ----------------------------------------------------------------

class LogFileDisk : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
    // without its directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString path(const char *name) const { return path(QString::fromUtf8(name)); }
    // A file that cannot be opened gives a text of its own and not empty bytes, so it cannot pass
    // for an empty file.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    // Returns nothing because the fatal assertions need a void function. They leave only this
    // helper; the calling test goes on. The file is closed, and its data flushed, when f goes out
    // of scope.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Hidden and System bring in dot files and FIFOs as well, so a leftover under such a name
    // would show up in the comparisons.
    QStringList names() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }
    void makeFifo(const QString &file) const
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    // lstat looks at the name itself, so a link to a FIFO does not count as one.
    static bool isFifo(const QString &file)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

    // GoogleTest builds a new fixture object for each test, so each starts in an empty directory,
    // which is removed along with the object.
    QTemporaryDir dir;
    const QByteArray bytes = journal::encodeJournal({QStringLiteral("1) x=1")}, fixedClock);
};

TEST_F(LogFileDisk, SaveReplacesTheWholeFile)
{
    // Much longer than the new journal: if a save only wrote over the beginning, a tail of "e"
    // would remain.
    write(path("log.txt"), QByteArray(5000, 'e'));
    const files::Status saved = journal::saveJournalFile(path("log.txt"), bytes);
    EXPECT_TRUE(saved.ok) << saved.reason.toStdString();
    EXPECT_EQ(contents(path("log.txt")), bytes);
    EXPECT_EQ(names(), QStringList{QStringLiteral("log.txt")});
}

TEST_F(LogFileDisk, SaveCreatesAMissingFileAndLoadReadsItBack)
{
    ASSERT_TRUE(journal::saveJournalFile(path("log.txt"), bytes).ok);
    const LoadOutcome read = loadFile(path("log.txt"));
    ASSERT_TRUE(read.ok) << read.reason.toStdString();
    EXPECT_EQ(read.loaded.entries, QStringList{QStringLiteral("1) x=1")});
}

TEST_F(LogFileDisk, SaveIntoADirectoryNamedLikeTheFileFailsAndLeavesIt)
{
    // The directory is given something inside, so that a save that cleared it away to make room
    // would be noticed.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("log.txt/inner")));
    const files::Status saved = journal::saveJournalFile(path("log.txt"), bytes);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.isEmpty());
    EXPECT_TRUE(QFileInfo(path("log.txt/inner")).isDir());
    EXPECT_EQ(names(), QStringList{QStringLiteral("log.txt")});
}

TEST_F(LogFileDisk, SaveWhereTheFolderIsAFileFailsAndLeavesThatFile)
{
    write(path("plain"), "earlier");
    // Here "plain" is a regular file where the path needs a folder, so nothing can be created
    // below it.
    const files::Status saved = journal::saveJournalFile(path("plain/log.txt"), bytes);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.isEmpty());
    EXPECT_EQ(contents(path("plain")), QByteArray("earlier"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("plain")});
}

TEST_F(LogFileDisk, SaveWritesThroughALinkToARegularFileAndKeepsTheLink)
{
    write(path("target.txt"), "earlier");
    // The target is relative and resolves from the link's own folder, so the link leads to the
    // file written just before.
    ASSERT_TRUE(QFile::link(QStringLiteral("target.txt"), path("log.txt")));
    const files::Status saved = journal::saveJournalFile(path("log.txt"), bytes);
    EXPECT_TRUE(saved.ok) << saved.reason.toStdString();
    // Replacing the name log.txt itself would leave a regular file here and the old text in
    // target.txt; this check and the next rule out both.
    EXPECT_TRUE(QFileInfo(path("log.txt")).isSymLink());
    EXPECT_EQ(contents(path("target.txt")), bytes);
    const LoadOutcome read = loadFile(path("log.txt"));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.loaded.entries, QStringList{QStringLiteral("1) x=1")});
}

// Opening a FIFO for reading would wait for a writer: these return at once.
TEST_F(LogFileDisk, AFifoOrALinkToOneIsRefusedUnopened)
{
    makeFifo(path("pipe"));
    ASSERT_TRUE(QFile::link(QStringLiteral("pipe"), path("log.txt")));
    makeFifo(path("fifo.txt"));
    // The first name reaches a FIFO through a link, the second is one itself; saving and loading
    // must refuse both.
    for (const QString &name : {QStringLiteral("log.txt"), QStringLiteral("fifo.txt")}) {
        const files::Status saved = journal::saveJournalFile(path(name), bytes);
        EXPECT_FALSE(saved.ok) << name.toStdString();
        EXPECT_FALSE(saved.reason.isEmpty());
        const LoadOutcome read = loadFile(path(name));
        EXPECT_FALSE(read.ok) << name.toStdString();
        EXPECT_FALSE(read.reason.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(path("log.txt")).isSymLink());
    EXPECT_TRUE(isFifo(path("pipe")));
    EXPECT_TRUE(isFifo(path("fifo.txt")));
    // The pipe, the link and the second FIFO: a refused save leaves no further file behind.
    EXPECT_EQ(names().size(), 3);
}

TEST_F(LogFileDisk, LoadOfAMissingFileOrADirectoryFailsWithTheReason)
{
    const LoadOutcome missing = loadFile(path("log.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.reason.isEmpty());
    // The same path, missing a moment ago, now names a directory, the other way a load can fail
    // here.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    const LoadOutcome directory = loadFile(path("log.txt"));
    EXPECT_FALSE(directory.ok);
    EXPECT_FALSE(directory.reason.isEmpty());
}

TEST_F(LogFileDisk, LoadReadsFilesLargerThanItsReadingPiece)
{
    QByteArray big = header;
    // 700 lines of over 3000 bytes make a file of more than 2 million bytes.
    const QByteArray wide(3000, 'w');
    for (int n = 1; n <= 700; ++n)
        big += line(QByteArray::number(n) + ") " + wide);
    write(path("log.txt"), big);
    const LoadOutcome read = loadFile(path("log.txt"));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.loaded.entries.size(), 700);
    // The prefix "700) " takes five characters of the limit, which leaves maxEntryLength - 5 for
    // the letters.
    EXPECT_EQ(read.loaded.entries.at(699),
              QStringLiteral("700) ") + QString(journal::maxEntryLength - 5, u'w'));
    // One cut per line and all else zero: a line broken between two reading pieces must not turn
    // up as an empty line, an odd line end or a second cut.
    EXPECT_EQ(read.loaded.report, (LoadReport{.cut = 700}));
}
