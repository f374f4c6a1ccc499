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

LineClock systemClock()
{
    // Reading the clock is cheap, turning the reading into local time and
    // text is not: both are done again only when the reading has changed.
    struct Last {
        QLocale locale = QLocale::system();
        qint64 reading = 0;
        QDateTime local;
        QDate date;
        QTime time;
        QString dateText, timeText;

        void read()
        {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now != reading || !local.isValid()) {
                reading = now;
                local = QDateTime::fromMSecsSinceEpoch(now);
            }
        }
    };
    auto last = std::make_shared<Last>();
    return LineClock{
        [last] {
            last->read();
            if (last->local.date() != last->date || last->dateText.isNull()) {
                last->date = last->local.date();
                last->dateText = last->locale.toString(last->date, QLocale::ShortFormat);
            }
            return last->dateText;
        },
        [last] {
            last->read();
            if (last->local.time() != last->time || last->timeText.isNull()) {
                last->time = last->local.time();
                last->timeText = last->locale.toString(last->time, QLocale::LongFormat);
            }
            return last->timeText;
        },
    };
}

QByteArray encodeJournal(const QStringList &entries, const LineClock &clock)
{
    QString text = headerLines;
    qsizetype size = text.size();
    for (const QString &entry : entries)
        size += entry.size() + 40;
    text.reserve(size);
    for (const QString &entry : entries) {
        text += entry;
        text += QStringLiteral(" записано");
        text += clock.date();
        text += QChar(u' ');
        text += clock.time();
        text += QStringLiteral("\r\n");
    }
    return toCodePage(text);
}

// --- Reading -------------------------------------------------------------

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
            const ByteTable &table = byteTable();
            QString entry(kept_.size(), Qt::Uninitialized);
            bool undefined = false;
            for (qsizetype i = 0; i < kept_.size(); ++i) {
                const auto b = static_cast<unsigned char>(kept_[i]);
                entry[i] = QChar(table.character[b]);
                undefined = undefined || table.undefined[b];
            }
            if (undefined)
                ++report.undefinedBytes;
            result_.entries.append(std::move(entry));
        }
    }
    ++lineNumber_;
    kept_.clear();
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
    const files::Status read = files::readFile(
        path, [&reader](QByteArrayView piece) { reader.feed(piece); }, -1, nullptr, identity);
    if (read)
        loaded = reader.finish();
    return read;
}

} // namespace journal
