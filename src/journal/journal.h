#pragma once
// The journal's entries: "n) body", numbered by the count at adding plus one.

#include <QString>

namespace journal {

// The journal holds at most this many entries, in the list and in a file.
inline constexpr int capacity = 32767;

// "n) body".
QString entryText(int number, const QString &body);

// What the result box shows for a selected entry: the text from its first
// "x" to the end; empty for an entry with an "a" and no "x" (coefficients);
// otherwise "Нет решений".
QString resultShownFor(const QString &entry);

} // namespace journal
