#pragma once
// The journal's entries: "n) body", numbered by the count at adding plus one.

#include <QString>

namespace journal {

// "n) body".
QString entryText(int number, const QString &body);

// What the result box shows for a selected entry: the text from its first
// "x" to the end; empty for an entry with an "a" and no "x" (coefficients);
// otherwise "Нет решений".
QString resultShownFor(const QString &entry);

} // namespace journal
