// The date and time of the entry lines: made once where the lines share
// them, with the file's bytes as when every line made its own, and the
// local clock's cheap reading trusted only where it cannot be wrong.

#include "journal/logfile.h"

#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '[' << bytes.left(200).toHex(' ').toStdString() << (bytes.size() > 200 ? " …]" : "]");
}
QT_END_NAMESPACE

namespace {

// The file as it was made before the lines shared their texts: each line
// reads the clock and appends its own texts, and the whole text goes through
// the codec at once.
QByteArray everyLineItsOwn(const QStringList &entries, const journal::LineClock &clock)
{
    QString text = QStringLiteral("        Журнал Tavrel\r\n        -----------------------\r\n");
    for (const QString &entry : entries) {
        text += entry + QStringLiteral(" записано");
        text += clock.date();
        text += QChar(u' ');
        text += clock.time();
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// A full journal as the program writes it, and one entry of every character
// the code page has a byte for (0x98 and NUL have none).
QStringList fullJournal()
{
    QStringList entries;
    for (int n = 1; n <= journal::capacity; ++n)
        entries << (n % 3 ? QStringLiteral("%1) x1=1234,56; x2=-0,0078").arg(n)
                          : QStringLiteral("%1) Нет решений").arg(n));
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all += static_cast<char>(b);
    entries[journal::capacity / 2] = QStringLiteral("16384) ") + QStringDecoder("windows-1251").decode(all);
    return entries;
}

// The time that the local clock of a test reads: fixed unless a test moves it.
qint64 preciseMs = 0, coarseMs = 0;
int preciseReadings = 0;
qint64 precise()
{
    ++preciseReadings;
    return preciseMs;
}
qint64 coarse() { return coarseMs; }

journal::LineClock testClock(const char *locale)
{
    return journal::localClock(QLocale(QString::fromLatin1(locale)), {precise, coarse, 10});
}

// 22.12.2026 02:59:46,500 local time.
qint64 aMoment() { return QDateTime(QDate(2026, 12, 22), QTime(2, 59, 46, 500)).toMSecsSinceEpoch(); }

class LineStamps : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        preciseMs = coarseMs = aMoment();
        preciseReadings = 0;
    }
};

} // namespace

// The old way read the same fixed clock for every line, in the locale's
// formats as the system clock writes them.
TEST_P(LineStamps, AFullJournalIsByteForByteAsWhenEveryLineMadeItsOwn)
{
    const QLocale locale{QString::fromLatin1(GetParam())};
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(aMoment());
    const journal::LineClock oldClock{[&] { return locale.toString(local.date(), QLocale::ShortFormat); },
                                      [&] { return locale.toString(local.time(), QLocale::LongFormat); }};
    const QStringList entries = fullJournal();
    const QByteArray bytes = journal::encodeJournal(entries, testClock(GetParam()));
    EXPECT_EQ(bytes, everyLineItsOwn(entries, oldClock));
    // Within the second and far from its end the texts are made once.
    EXPECT_EQ(preciseReadings, 2);
}

INSTANTIATE_TEST_SUITE_P(Locales, LineStamps, ::testing::Values("ru_RU", "en_US", "de_DE"),
                         [](const auto &test) { return std::string(test.param); });

// A clock without the cheap reading is read for every line; where its texts
// change the lines take the new ones, at the line where they changed.
TEST(LineStampsChanging, EachLineCarriesTheTextsItsOwnReadingGave)
{
    struct Counting {
        int dates = 0, times = 0;
        journal::LineClock clock()
        {
            return {[this] { return QStringLiteral("%1.12.2026").arg(1 + dates++ / 1000); },
                    [this] { return QStringLiteral("12:00:%1").arg(times++ / 7 % 60, 2, 10, QChar(u'0')); }};
        }
    } mine, old;
    const QStringList entries = fullJournal();
    EXPECT_EQ(journal::encodeJournal(entries, mine.clock()), everyLineItsOwn(entries, old.clock()));
    EXPECT_EQ(mine.dates, journal::capacity);
    EXPECT_EQ(mine.times, journal::capacity);
}

// A character without a byte sends the whole file the codec's way; the
// lines keep their readings all the same.
TEST(LineStampsChanging, ACharacterWithoutAByteLeavesTheOtherBytesAsTheyWere)
{
    struct Counting {
        int readings = 0;
        journal::LineClock clock()
        {
            return {[this] { return QStringLiteral("0%1.01.2024").arg(1 + readings / 2000); },
                    [this] { return QStringLiteral("12:00:%1").arg(10 + readings++ / 1000); }};
        }
    } mine, old;
    QStringList entries = fullJournal();
    entries[5000] = QStringLiteral("5001) x=\u263A");
    QStringList asWritten = entries;
    asWritten[5000] = QStringLiteral("5001) x=?");
    EXPECT_EQ(journal::encodeJournal(entries, mine.clock()), everyLineItsOwn(asWritten, old.clock()));
}

// The cheap reading lags the precise one by less than 10 ms here: it
// vouches for the texts only while even the latest precise reading it allows
// would lie in the same second.
TEST(LocalClock, TheCheapReadingKeepsTheTextsOnlyWellInsideTheirSecond)
{
    const qint64 second = aMoment() - 500; // 02:59:46,000
    struct Row {
        qint64 coarse;
        bool unchanged;
    };
    const Row rows[] = {
        {second + 600, true},   {second, true},
        {second + 990, true},                        // the precise reading is before 02:59:47 still
        {second + 991, false},                       // it may be 02:59:47,000
        {second + 1500, false}, {second - 1, false}, // the clock was set back
    };
    for (const Row &row : rows) {
        const journal::LineClock clock = testClock("ru_RU");
        preciseMs = coarseMs = aMoment();
        EXPECT_FALSE(clock.unchanged()) << "no texts before the first reading";
        clock.date();
        clock.time();
        coarseMs = row.coarse;
        EXPECT_EQ(clock.unchanged(), row.unchanged) << "cheap reading at +" << row.coarse - second << " ms";
    }
}

// A save running across seconds, and across midnight, stamps each line with
// the second of its own reading. Here each line's cheap reading is 1 ms
// later than the last, and the precise one 5 ms ahead of it.
qint64 fiveAhead() { return coarseMs + 5; }
qint64 advancing() { return ++coarseMs; }

TEST(LocalClock, ASaveAcrossSecondsStampsEachLineWithItsOwn)
{
    const qint64 start = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 50)).toMSecsSinceEpoch();
    coarseMs = start;
    const QLocale locale(QStringLiteral("ru_RU"));
    int line = 0;
    const auto at = [&] { return QDateTime::fromMSecsSinceEpoch(start + line + 5); };
    const journal::LineClock oldClock{[&] { return locale.toString(at().date(), QLocale::ShortFormat); },
                                      [&] { return locale.toString(at().time(), QLocale::LongFormat); }};
    const QStringList entries = fullJournal();
    QByteArray expected;
    {
        // Each line of the old way reads its own moment.
        journal::LineClock stepping = oldClock;
        stepping.time = [&] {
            const QString t = oldClock.time();
            ++line;
            return t;
        };
        expected = everyLineItsOwn(entries, stepping);
    }
    EXPECT_EQ(journal::encodeJournal(entries, journal::localClock(locale, {fiveAhead, advancing, 10})),
              expected);
}

// Across a second, lines made after it carry the new time.
TEST(LocalClock, ANewSecondGivesNewTexts)
{
    preciseMs = coarseMs = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
    const journal::LineClock clock = testClock("ru_RU");
    const QString date = clock.date(), time = clock.time();
    preciseMs = coarseMs = preciseMs + 1;
    EXPECT_FALSE(clock.unchanged());
    EXPECT_EQ(clock.date(), QStringLiteral("01.01.2027"));
    EXPECT_NE(clock.date(), date);
    EXPECT_NE(clock.time(), time);
}
