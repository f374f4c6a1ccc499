/*
 * Turns the four choices into fixed-size records and back, and reads and writes them as a file.
 * Reading goes from restore() through decode() to readRecord(), whose result is range-checked for
 * each control, so one bad record falls back alone and the others keep their values. Saving
 * encodes the whole file anew, whatever it held before.
 */
#include "settings/settingsfile.h"

#include <QtEndian>

#include <optional>

namespace settings {

namespace {

constexpr qsizetype fieldSize = 2;

std::uint16_t readU16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}

// The integer a record holds, or nothing when it holds none that can be read.
std::optional<std::int16_t> readRecord(QByteArrayView bytes, int record)
{
    const qsizetype start = record * recordSize;
    if (start >= bytes.size())
        return 0;
    // With 129 bytes, record 1 starts at 128 and has one byte left, too few for a tag.
    if (bytes.size() - start < fieldSize)
        return std::nullopt;
    const std::uint16_t tag = readU16(bytes, start);
    if (tag == tagNone)
        return 0;
    if (tag != tagInteger || bytes.size() - start < 2 * fieldSize)
        return std::nullopt;
    // The cast brings back the sign: 0xFFFF becomes -1, the index for no choice.
    return static_cast<std::int16_t>(readU16(bytes, start + fieldSize));
}

std::int16_t checkValue(QByteArrayView bytes, int record, std::int16_t freshStart)
{
    const auto v = readRecord(bytes, record);
    return v && *v >= 0 && *v <= 2 ? *v : freshStart;
}

std::int16_t indexValue(QByteArrayView bytes, int record, std::int16_t freshStart)
{
    const auto v = readRecord(bytes, record);
    return v && *v >= -1 && *v <= 10 ? *v : freshStart;
}

void writeRecord(QByteArray &bytes, int record, std::int16_t value)
{
    // `bytes` must already reach past the record's value, as nothing here checks or grows it.
    // Record 2 has its tag at 256 and its value at 258.
    char *at = bytes.data() + record * recordSize;
    qToLittleEndian<std::uint16_t>(tagInteger, at);
    qToLittleEndian<std::int16_t>(value, at + fieldSize);
}

} // namespace

QString fileName() { return QStringLiteral("tavrel.ini"); }

Choices decode(QByteArrayView bytes)
{
    const Choices fresh;
    Choices c;
    c.oneRoot = checkValue(bytes, 0, fresh.oneRoot);
    c.recordRoots = checkValue(bytes, 1, fresh.recordRoots);
    c.rounding = indexValue(bytes, 2, fresh.rounding);
    c.noSolveRecord = checkValue(bytes, 3, fresh.noSolveRecord);
    return c;
}

QByteArray encode(const Choices &choices)
{
    QByteArray bytes(fileSize, '\0');
    writeRecord(bytes, 0, choices.oneRoot);
    writeRecord(bytes, 1, choices.recordRoots);
    writeRecord(bytes, 2, choices.rounding);
    writeRecord(bytes, 3, choices.noSolveRecord);
    return bytes;
}

files::Status restore(Choices &choices)
{
    // Reset first, so a missing file or a failed read leaves the fresh-start values, not the
    // caller's old ones.
    choices = Choices{};
    QByteArray bytes;
    bool missing = false;
    files::Status read = files::readFile(
        fileName(), [&bytes](QByteArrayView piece) { bytes.append(piece); }, fileSize, &missing);
    if (missing) {
        // A fresh start leaves the empty file behind; a folder that takes
        // no new file changes nothing for the user.
        if (const files::Status created = files::createIfMissing(fileName()); !created)
            files::warn(QStringLiteral("%1: не удалось создать: %2").arg(fileName(), created.reason));
        return files::Status{};
    }
    // Pieces gathered before a read failed are dropped, never decoded as a shorter file.
    if (read)
        choices = decode(bytes);
    return read;
}

files::Status save(const Choices &choices) { return files::writeFile(fileName(), encode(choices)); }

} // namespace settings
