/*
 * Screens the keys typed into the number fields: a KeyPress handler overwrites its KeyAscii with
 * the filter's answer, so 0 drops the key, while validnumber passes on the box's caret and text,
 * read before the character goes in.
 */
#include "window/keyfilter.h"

#include "window/form1.h"

namespace keyfilter {

std::int16_t filtered(std::int16_t code, int caretPosition, const QString &text, bool allowSign,
                      bool allowComma)
{
    switch (code) {
    case 8: return code;
    case '+':
    case '-': return allowSign && caretPosition <= 1 ? code : std::int16_t{0};
    case ',':
    // With "15" in the field, "." and "," both come back as ","; with "1,5" both come back as 0.
    case '.': return allowComma && !text.contains(QLatin1Char(',')) ? std::int16_t{','} : std::int16_t{0};
    default: return code >= '0' && code <= '9' ? code : std::int16_t{0};
    }
}

} // namespace keyfilter

std::int16_t Form1::validnumber(std::int16_t iascii, const ui::TextBox *txtbox, bool bsign, bool bpoint) const
{
    return keyfilter::filtered(iascii, txtbox->caretPosition(), txtbox->text(), bsign, bpoint);
}

void Form1::Text1_KeyPress(std::int16_t &KeyAscii) { KeyAscii = validnumber(KeyAscii, Text1, true, true); }
void Form1::Text2_KeyPress(std::int16_t &KeyAscii) { KeyAscii = validnumber(KeyAscii, Text2, true, true); }
void Form1::Text3_KeyPress(std::int16_t &KeyAscii) { KeyAscii = validnumber(KeyAscii, Text3, true, true); }
void Form1::Text4_KeyPress(std::int16_t &KeyAscii) { KeyAscii = validnumber(KeyAscii, Text4, true, true); }
void Form1::Text5_KeyPress(std::int16_t &KeyAscii) { KeyAscii = validnumber(KeyAscii, Text5, true, true); }
