#pragma once
// The settings file tavrel.ini: 128-byte records of tagged 16-bit values.
// Record 1 holds the one-root option, 2 the option to record coefficients
// from roots, 3 the index chosen in the rounding selector, 4 the option not
// to record solutions. Each record begins with a little-endian 16-bit tag
// (2: a 16-bit signed value follows; 0: no value) and the value; the rest of
// the record is not used.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "files/diskfile.h"

#include <cstdint>

namespace settings {

inline constexpr qsizetype recordSize = 128;
inline constexpr int recordCount = 4;
inline constexpr qsizetype fileSize = recordSize * recordCount;

inline constexpr std::uint16_t tagNone = 0;
inline constexpr std::uint16_t tagInteger = 2;

QString fileName(); // "tavrel.ini", in the working directory

// The four remembered choices, as the controls hold them.
struct Choices {
    std::int16_t oneRoot = 0;       // Check1: 0, 1 or 2 (greyed)
    std::int16_t recordRoots = 0;   // Check2: 0, 1 or 2
    std::int16_t rounding = 0;      // Combo1's chosen index: -1 (none) to 10
    std::int16_t noSolveRecord = 0; // Check3: 0, 1 or 2
    bool operator==(const Choices &) const = default;
};

// The value of a record (counting from 0), or the fresh-start value of its
// control where the record holds something the control does not take: a tag
// other than 0 and 2, a value out of range, a record cut off by the end of the
// bytes. A record wholly beyond the end, like the tag 0, reads as 0.
Choices decode(QByteArrayView bytes);

// All four records at full length, every unused byte zero.
QByteArray encode(const Choices &choices);

// Reads the choices from the file, opened for reading only, and creates it
// empty when it is missing; an existing file is not changed. Anything but a
// readable regular file gives the fresh-start values and the reason.
files::Status restore(Choices &choices);

// Replaces the file with the four records; a failure leaves the earlier file
// as it was and says why.
files::Status save(const Choices &choices);

} // namespace settings
