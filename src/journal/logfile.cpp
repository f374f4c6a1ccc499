#include "journal/logfile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <time.h>

namespace journal {

namespace {

constexpr char codecName[] = "windows-1251";
constexpr char cr = '\r';
constexpr char lf = '\n';
// "з", the first letter of "записано", in Windows-1251.
constexpr char mark = '\xE7';

const QString headerLines = QStringLiteral("        Журнал Tavrel\r\n"
                                           "        -----------------------\r\n");

// The character of each byte as Qt's codec reads it; the bytes the code page
// leaves undefined, and NUL, read as U+FFFD.
struct ByteTable {
    std::array<char16_t, 256> character{};
    std::array<bool, 256> undefined{};
};

const ByteTable &byteTable()
{
    static const ByteTable table = [] {
        ByteTable t;
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        QStringDecoder decoder(codecName);
        const QString read = decoder.isValid() ? decoder.decode(all) : QString();
        for (int b = 0; b < 256; ++b) {
            // A single-byte code page gives one character per byte; anything
            // else would be a codec this reader cannot use.
            const char16_t c = read.size() == 256 ? read.at(b).unicode() : char16_t(0xFFFD);
            // The C1 controls stand in for the undefined byte (0x98). A NUL
            // byte is no character of a text: a screen reader would end the
            // entry there, so it counts as undefined too.
            const bool undefined = b == 0 || c == 0xFFFD || (b >= 0x80 && c >= 0x80 && c <= 0x9F);
            t.undefined[b] = undefined;
            t.character[b] = undefined ? char16_t(0xFFFD) : c;
        }
        return t;
    }();
    return table;
}

QByteArray toCodePage(const QString &text)
{
    const ByteTable &table = byteTable();
    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    // The codec writes U+0098 as the byte 0x98, which the code page leaves
    // undefined and a reader does not take back.
    const bool allDefined = std::none_of(bytes.cbegin(), bytes.cend(), [&table](char b) {
        return table.undefined[static_cast<unsigned char>(b)];
    });
    if (!encoder.hasError() && allDefined)
        return bytes;
    // Something has no byte in the code page: write it as "?", one for each
    // character (a surrogate pair is one character). The bytes of the rest
    // are those the codec reads back.
    static const QHash<char16_t, char> byteOf = [&table] {
        QHash<char16_t, char> map;
        for (int b = 0; b < 256; ++b)
            if (!table.undefined[b])
                map.insert(table.character[b], static_cast<char>(b));
        return map;
    }();
    bytes.clear();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes += byteOf.value(c.unicode(), '?');
    }
    return bytes;
}

} // namespace

LineClock localClock(const QLocale &locale, const TimeSource &source)
{
    // The texts of the period [start, end) of the last precise reading: a
    // second, or a ms where the time format shows ms. Turning a reading into
    // local time and text is done again only when a reading leaves it.
    struct Period {
        QLocale locale;
        TimeSource source;
        qint64 unit = 1000;
        qint64 start = 0, end = 0; // none before the first reading
        QString dateText = {}, timeText = {};

        void read()
        {
            const qint64 now = source.precise();
            if (now >= start && now < end)
                return;
            start = now - ((now % unit) + unit) % unit;
            end = start + unit;
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
            dateText = locale.toString(local.date(), QLocale::ShortFormat);
            timeText = locale.toString(local.time(), QLocale::LongFormat);
        }
        // The precise reading lies in [coarse, coarse + lag).
        bool stillIn() const
        {
            const qint64 coarse = source.coarse();
            return coarse >= start && coarse + source.lag <= end;
        }
    };
    auto period = std::make_shared<Period>(Period{locale, source});
    // "z" writes the ms in Qt's formats.
    if (locale.timeFormat(QLocale::LongFormat).contains(u'z'))
        period->unit = 1;
    LineClock clock{
        [period] {
            period->read();
            return period->dateText;
        },
        [period] {
            period->read();
            return period->timeText;
        },
    };
    if (source.coarse)
        clock.unchanged = [period] { return period->stillIn(); };
    return clock;
}

namespace {

qint64 preciseNow() { return QDateTime::currentMSecsSinceEpoch(); }

qint64 coarseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

LineClock systemClock()
{
    TimeSource source{preciseNow};
    // Reading the clock precisely costs more than the rest of an entry line.
    // The coarse clock costs next to nothing and lags by the time since the
    // kernel's last tick; it is trusted to a lag of 6 ticks (the kernel moves
    // the clock on from another processor when its ticks stall for 5).
    timespec tick{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0 && tick.tv_sec == 0 && tick.tv_nsec > 0) {
        source.coarse = coarseNow;
        // One ms more for the ms cut off each reading.
        source.lag = 6 * ((tick.tv_nsec + 999999) / 1000000) + 1;
    }
    return localClock(QLocale::system(), source);
}

namespace {

// One date and time, and the lines from `firstLine` on that carry it.
struct Stamp {
    qsizetype firstLine;
    QString date, time;
};

// The clock read for each of `lines` lines, the date before the time; a run
// of lines with the same texts is one stamp.
std::vector<Stamp> readStamps(qsizetype lines, const LineClock &clock)
{
    std::vector<Stamp> stamps;
    for (qsizetype line = 0; line < lines; ++line) {
        if (!stamps.empty() && clock.unchanged && clock.unchanged())
            continue;
        QString date = clock.date();
        QString time = clock.time();
        if (stamps.empty() || date != stamps.back().date || time != stamps.back().time)
            stamps.push_back({line, std::move(date), std::move(time)});
    }
    return stamps;
}

// What follows the entry on its line.
QString lineEnd(const Stamp &stamp)
{
    return QStringLiteral(" записано") + stamp.date + QChar(u' ') + stamp.time + QStringLiteral("\r\n");
}

// How many lines carry the stamp.
qsizetype linesOf(const std::vector<Stamp> &stamps, std::size_t k, qsizetype lines)
{
    return (k + 1 < stamps.size() ? stamps[k + 1].firstLine : lines) - stamps[k].firstLine;
}

// The whole file as text.
QString journalText(const QStringList &entries, const std::vector<Stamp> &stamps)
{
    std::vector<QString> ends;
    qsizetype size = headerLines.size();
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        ends.push_back(lineEnd(stamps[k]));
        size += ends.back().size() * linesOf(stamps, k, entries.size());
    }
    for (const QString &entry : entries)
        size += entry.size();
    QString text = headerLines;
    text.reserve(size);
    std::size_t k = 0;
    for (qsizetype line = 0; line < entries.size(); ++line) {
        if (k + 1 < stamps.size() && stamps[k + 1].firstLine == line)
            ++k;
        text += entries[line];
        text += ends[k];
    }
    return text;
}

// The byte of each character that the codec writes as one defined byte and
// reads back as that character, -1 for any other. A text of these alone is
// written byte for byte as the codec writes it, a character at a time.
using FastBytes = std::array<qint16, 0x10000>;

const FastBytes &fastBytes()
{
    static const FastBytes table = [] {
        FastBytes t;
        t.fill(-1);
        const ByteTable &read = byteTable();
        QString characters;
        QByteArray bytes;
        for (int b = 0; b < 256; ++b) {
            if (!read.undefined[b]) {
                characters += QChar(read.character[b]);
                bytes += static_cast<char>(b);
            }
        }
        QStringEncoder encoder(codecName);
        const QByteArray written = encoder.isValid() ? encoder.encode(characters) : QByteArray();
        if (encoder.hasError() || written.size() != characters.size())
            return t; // all takes the codec's way
        for (qsizetype i = 0; i < characters.size(); ++i)
            if (written[i] == bytes[i])
                t[characters[i].unicode()] = static_cast<unsigned char>(bytes[i]);
        return t;
    }();
    return table;
}

using Chars = std::uint16_t __attribute__((vector_size(16))); // eight UTF-16 characters
using Lanes = std::int16_t __attribute__((vector_size(16)));  // all ones where a test holds
using Bytes = std::uint8_t __attribute__((vector_size(8)));

// Whether the test holds in all eight lanes.
inline bool allLanes(Lanes test)
{
    quint64 halves[2];
    std::memcpy(halves, &test, sizeof halves);
    return (halves[0] & halves[1]) == ~quint64(0);
}

// Windows-1251 writes the letters А..я, U+0410..U+044F, as 0xC0..0xFF: the
// character less this.
constexpr int letterOffset = 0x410 - 0xC0;

// Whether the table writes ASCII (but NUL) as itself and the letters А..я
// (U+0410..U+044F) as the bytes 0xC0..0xFF, as Windows-1251 does.
bool blocksByOffset(const FastBytes &byteOf)
{
    for (int c = 1; c < 0x80; ++c)
        if (byteOf[c] != c)
            return false;
    for (int i = 0; i < 0x40; ++i)
        if (byteOf[0xC0 + letterOffset + i] != 0xC0 + i)
            return false;
    return true;
}

// Writes the bytes of eight characters at `out` where each is ASCII but NUL
// or one of А..я; else writes nothing and gives false.
inline bool putEight(const char16_t *from, char *out)
{
    Chars c;
    std::memcpy(&c, from, sizeof c);
    const Lanes ascii = (c - 1) < 0x7F; // NUL wraps round to 0xFFFF
    const Lanes letter = (c - (0xC0 + letterOffset)) < 0x40;
    if (!allLanes(ascii | letter))
        return false;
    const Bytes bytes = __builtin_convertvector(c - (Chars(letter) & letterOffset), Bytes);
    std::memcpy(out, &bytes, sizeof bytes);
    return true;
}

// Writes the text's bytes at `out` and gives the end; nullptr when one of its
// characters has no byte in the table. ASCII and А..я go eight characters at
// a time where the table writes them by their offset, a text's last few
// together with the ones before them. Made in its caller's loop: a call for
// each entry costs a tenth of the file's making.
[[gnu::always_inline]] inline char *putBytes(char *out, QStringView text, const FastBytes &byteOf)
{
    static const bool byOffset = blocksByOffset(byteOf);
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    if (byOffset && end - p >= 8) {
        for (; end - p >= 8 && putEight(p, out); p += 8)
            out += 8;
        const qsizetype left = end - p;
        if (left < 8 && (left == 0 || putEight(end - 8, out + left - 8)))
            return out + left;
    }
    for (; p < end; ++p) {
        const qint16 b = byteOf[*p];
        if (b < 0)
            return nullptr;
        *out++ = static_cast<char>(b);
    }
    return out;
}

// The file by the table, each line's end made once for its stamp; nothing
// when a character needs the codec's way.
std::optional<QByteArray> encodedByTable(const QStringList &entries, const std::vector<Stamp> &stamps)
{
    const FastBytes &byteOf = fastBytes();
    std::vector<QByteArray> ends;
    qsizetype size = headerLines.size();
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        const QString end = lineEnd(stamps[k]);
        QByteArray bytes(end.size(), Qt::Uninitialized);
        if (!putBytes(bytes.data(), end, byteOf))
            return std::nullopt;
        size += bytes.size() * linesOf(stamps, k, entries.size());
        ends.push_back(std::move(bytes));
    }
    for (const QString &entry : entries)
        size += entry.size();
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = putBytes(bytes.data(), headerLines, byteOf);
    std::size_t k = 0;
    for (qsizetype line = 0; line < entries.size() && out; ++line) {
        if (k + 1 < stamps.size() && stamps[k + 1].firstLine == line)
            ++k;
        out = putBytes(out, entries[line], byteOf);
        if (out) {
            std::memcpy(out, ends[k].constData(), static_cast<std::size_t>(ends[k].size()));
            out += ends[k].size();
        }
    }
    if (!out)
        return std::nullopt;
    return bytes;
}

} // namespace

QByteArray encodeJournal(const QStringList &entries, const LineClock &clock)
{
    const std::vector<Stamp> stamps = readStamps(entries.size(), clock);
    if (std::optional<QByteArray> bytes = encodedByTable(entries, stamps))
        return *std::move(bytes);
    return toCodePage(journalText(entries, stamps));
}

// --- Reading -------------------------------------------------------------

namespace {

// Whether the table reads the bytes 0x01..0x7F as themselves and 0xC0..0xFF
// as А..я (U+0410..U+044F), as Windows-1251 does.
bool readsBlocksByOffset(const ByteTable &table)
{
    for (int b = 1; b < 0x80; ++b)
        if (table.undefined[b] || table.character[b] != b)
            return false;
    for (int b = 0xC0; b < 0x100; ++b)
        if (table.undefined[b] || table.character[b] != b + letterOffset)
            return false;
    return true;
}

// Reads eight bytes into `out` where each is ASCII but NUL or one of
// 0xC0..0xFF; else writes nothing and gives false.
inline bool readEight(const char *from, char16_t *out)
{
    Bytes b;
    std::memcpy(&b, from, sizeof b);
    const Chars c = __builtin_convertvector(b, Chars);
    const Lanes ascii = (c - 1) < 0x7F; // NUL wraps round to 0xFFFF
    const Lanes letter = c >= 0xC0;
    if (!allLanes(ascii | letter))
        return false;
    const Chars read = c + (Chars(letter) & letterOffset);
    std::memcpy(out, &read, sizeof read);
    return true;
}

// Reads the bytes into `out`, one character each, by the table; tells
// whether one of them is undefined. Eight at a time where they are ASCII
// and А..я and the table reads those by their offset.
bool readBytes(QByteArrayView bytes, char16_t *out)
{
    const ByteTable &table = byteTable();
    static const bool byOffset = readsBlocksByOffset(table);
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (byOffset)
        for (; end - p >= 8 && readEight(p, out); p += 8)
            out += 8;
    bool undefined = false;
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        *out++ = table.character[b];
        undefined = undefined || table.undefined[b];
    }
    return undefined;
}

} // namespace

JournalReader::JournalReader() { kept_.reserve(maxEntryLength + 1); }

void JournalReader::feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        if (afterCr_) {
            afterCr_ = false;
            if (*p == lf) {
                endLine(true);
                ++p;
                continue;
            }
            endLine(false);
        }
        // The rest of the current line within these bytes.
        const char *lineEnd = static_cast<const char *>(std::memchr(p, lf, end - p));
        if (!lineEnd)
            lineEnd = end;
        if (const void *c = std::memchr(p, cr, lineEnd - p))
            lineEnd = static_cast<const char *>(c);
        keep(QByteArrayView(p, lineEnd - p));
        if (lineEnd == end)
            break;
        if (*lineEnd == cr)
            afterCr_ = true;
        else
            endLine(false);
        p = lineEnd + 1;
    }
}

void JournalReader::keep(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    lineStarted_ = true;
    // The header lines are skipped unread, and so is a line once its "з" is
    // found or its entry is too long to keep.
    if (lineNumber_ < 2 || marked_ || cut_ || result_.entries.size() >= capacity)
        return;
    qsizetype length = bytes.size();
    if (const void *m = std::memchr(bytes.data(), mark, length)) {
        length = static_cast<const char *>(m) - bytes.data();
        marked_ = true;
    }
    // One byte more than an entry may hold, for the separator space.
    const qsizetype room = maxEntryLength + 1 - kept_.size();
    if (length > room) {
        length = room;
        cut_ = true;
        marked_ = false;
    }
    kept_.append(bytes.first(length));
}

void JournalReader::endLine(bool regularEnd)
{
    if (!regularEnd)
        ++result_.report.otherLineEnds;
    if (lineNumber_ >= 2) {
        LoadReport &report = result_.report;
        if (!lineStarted_) {
            ++report.empty;
        } else if (result_.entries.size() >= capacity) {
            ++report.leftOut;
        } else {
            bool cut = cut_;
            if (marked_ && kept_.endsWith(' '))
                kept_.chop(1);
            if (kept_.size() > maxEntryLength) {
                kept_.truncate(maxEntryLength);
                cut = true;
            }
            if (cut)
                ++report.cut;
            else if (!marked_)
                ++report.withoutMark;
            QString entry(kept_.size(), Qt::Uninitialized);
            if (readBytes(kept_, reinterpret_cast<char16_t *>(entry.data())))
                ++report.undefinedBytes;
            result_.entries.append(std::move(entry));
        }
    }
    ++lineNumber_;
    kept_.resize(0); // keeps its room for the next line
    marked_ = false;
    cut_ = false;
    lineStarted_ = false;
}

Loaded JournalReader::finish()
{
    if (afterCr_) {
        afterCr_ = false;
        endLine(false);
    } else if (lineStarted_) {
        endLine(false);
    }
    result_.report.oneLine = lineNumber_ == 1;
    Loaded done = std::move(result_);
    result_ = Loaded();
    lineNumber_ = 0;
    return done;
}

Loaded decodeJournal(QByteArrayView bytes)
{
    JournalReader reader;
    reader.feed(bytes);
    return reader.finish();
}

// --- The disk side -------------------------------------------------------

files::Status saveJournalFile(const QString &path, const QByteArray &bytes, files::Identity *written)
{
    if (!QStringEncoder(codecName).isValid())
        return files::Status::failure(QStringLiteral("в системе нет кодировки файла журнала"));
    return files::writeFile(path, bytes, written);
}

files::Status loadJournalFile(const QString &path, Loaded &loaded, files::Identity *identity)
{
    JournalReader reader;
    files::Status read = files::readFile(
        path, [&reader](QByteArrayView piece) { reader.feed(piece); }, -1, nullptr, identity);
    if (read)
        loaded = reader.finish();
    return read;
}

} // namespace journal
