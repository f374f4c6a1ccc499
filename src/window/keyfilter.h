#pragma once
// The key filter of the number fields: which typed characters may enter.

#include <QString>

#include <cstdint>

namespace keyfilter {

// The code if the character may be typed at caretPosition into text, else 0:
// Backspace always; "+" or "-" at position 0 or 1 (when signs are allowed);
// "," when the text (selection included) holds none (when allowed); digits.
std::int16_t filtered(std::int16_t code, int caretPosition, const QString &text, bool allowSign,
                      bool allowComma);

} // namespace keyfilter
