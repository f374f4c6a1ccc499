#pragma once
// The key filter of the number fields: which typed characters may enter.

#include <QString>

#include <cstdint>

namespace keyfilter {

// The code that the field takes for a character typed at caretPosition into
// text, or 0 to drop it: Backspace always; "+" or "-" at position 0 or 1
// (when signs are allowed); "," when the text (selection included) holds none
// (when allowed); digits. A "." is taken as the decimal comma, so it becomes
// "," where a comma would be let through and is dropped where one would not:
// the Latin layouts and the keypad type the decimal point there.
std::int16_t filtered(std::int16_t code, int caretPosition, const QString &text, bool allowSign,
                      bool allowComma);

} // namespace keyfilter
