#pragma once
// The journal file log.txt: Windows-1251, CR LF line ends, two header lines,
// then one line per entry: the entry, " записано", the short date, " " and
// the long time of the save. A reader keeps what stands before the first "з".

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "files/diskfile.h"
#include "journal/journal.h"

#include <functional>

namespace journal {

inline constexpr char logFileName[] = "log.txt";
// Where an unsaved journal is kept when a signal ends the program, in the
// format of log.txt, until the next start has offered it.
inline constexpr char recoveryFileName[] = "log.txt.recovery";

// An entry read from a file is kept to this many characters; the rest of an
// absurdly long line is skipped unread, so a load never holds more than about
// capacity * maxEntryLength characters whatever the file's size. At most
// capacity entries are loaded, as many as the journal holds.
inline constexpr int maxEntryLength = 1024;

// Where the date and time of each entry line come from, read in this order
// for every line.
struct LineClock {
    std::function<QString()> date;
    std::function<QString()> time;
    // Optional: true when date() and time() would give now what they gave
    // last, known without making the texts. A line for which it is true
    // takes the texts of the line before.
    std::function<bool()> unchanged = {};
};

// The readings of the time that a clock of local time is made from, in ms
// since the epoch. `coarse` is cheaper than `precise`, never ahead of it and
// behind it by less than `lag`.
struct TimeSource {
    qint64 (*precise)() = nullptr;
    qint64 (*coarse)() = nullptr; // none: every line reads `precise`
    qint64 lag = 0;
};

// Local time from the source, written in the locale's short date and long
// time formats. The texts are made once for each second (for each ms where
// the time format shows ms); within one, a line takes them after a coarse
// reading alone.
LineClock localClock(const QLocale &locale, const TimeSource &source);

// The system clock in local time, written in the system locale's formats.
LineClock systemClock();

// The whole file for the entries. Characters that Windows-1251 cannot write
// are written as "?".
QByteArray encodeJournal(const QStringList &entries, const LineClock &clock);

// What a load met besides regular entry lines; each count is of lines.
struct LoadReport {
    qint64 withoutMark = 0;    // no "з": loaded whole
    qint64 empty = 0;          // skipped
    qint64 otherLineEnds = 0;  // ended by LF or CR alone, or by the end of the file
    qint64 undefinedBytes = 0; // with bytes Windows-1251 does not define, read as U+FFFD
    qint64 cut = 0;            // longer than maxEntryLength: the rest left out
    qint64 leftOut = 0;        // beyond capacity entries
    bool oneLine = false;      // the file holds a single line: no entries at all

    bool irregular() const
    {
        return withoutMark || empty || otherLineEnds || undefinedBytes || cut || leftOut || oneLine;
    }
    bool operator==(const LoadReport &) const = default;
};

struct Loaded {
    QStringList entries;
    LoadReport report;
};

// Reads the file's bytes piece by piece, in pieces of any size, holding no
// more than the entries it keeps.
class JournalReader {
public:
    JournalReader();
    void feed(QByteArrayView bytes);
    // Ends the last line when the file does not.
    Loaded finish();

private:
    void endLine(bool regularEnd);
    void keep(QByteArrayView bytes);

    Loaded result_;
    QByteArray kept_;       // the current line's bytes before its first "з", up to the cap
    qint64 lineNumber_ = 0; // lines ended so far
    bool marked_ = false;   // the current line has met its "з"
    bool cut_ = false;
    bool lineStarted_ = false;
    bool afterCr_ = false; // the last line ended with a CR, whose LF may follow
};

Loaded decodeJournal(QByteArrayView bytes);

// The disk side. Both refuse a path that is, or links to, anything but a
// regular file, checked on the opened file.

// Replaces the file whole or leaves it as it was; a symbolic link to a
// regular file stays a link and its target gets the new content. `written`,
// when given, gets the identity of the file that holds the new bytes.
files::Status saveJournalFile(const QString &path, const QByteArray &bytes, files::Identity *written = nullptr);

// Reads and decodes the whole file into `loaded`. `read`, when given, gets
// the identity of the file as it was before its first byte was read.
files::Status loadJournalFile(const QString &path, Loaded &loaded, files::Identity *read = nullptr);

} // namespace journal
