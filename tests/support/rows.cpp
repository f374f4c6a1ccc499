/*
 * Turns test data into pieces of test names. The UTF-8 and QString overloads of namePart end in
 * the UTF-16 one, which walks the text in runs of equal characters and spells them through
 * spelled(). A double first becomes its shortest text, and join links finished pieces.
 */
#include "support/rows.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

// а to я, then ё.
constexpr std::array<const char *, 33> cyrillic = {
    "a", "b", "v", "g", "d",  "e",  "zh", "z",  "i",    "j", "k", "l", "m", "n",  "o",  "p", "r",
    "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya", "yo"};

std::string spelled(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return std::string(1, static_cast<char>(c));
    switch (c) {
    case u'-': return "Minus";
    case u'+': return "Plus";
    case u',': return "Comma";
    case u'.': return "Dot";
    case u'=': return "Eq";
    case u'/': return "Slash";
    case u':': return "Colon";
    case u'*': return "Star";
    case u' ':
    case u';':
    case u')':
    case u'_': return "_";
    default: break;
    }
    if (c >= u'а' && c <= u'я')
        return cyrillic[c - u'а'];
    if (c >= u'А' && c <= u'Я') {
        // Only the first letter is raised, so Ж gives "Zh". The hard and soft signs have an empty
        // spelling, with nothing to raise.
        std::string latin = cyrillic[c - u'А'];
        if (!latin.empty())
            latin[0] = static_cast<char>(latin[0] - 'a' + 'A');
        return latin;
    }
    if (c == u'ё')
        return cyrillic.back();
    if (c == u'Ё')
        return "Yo";
    // Room for the U, at most four hex digits of a 16-bit unit and the terminator; é gives "UE9".
    char code[8];
    std::snprintf(code, sizeof code, "U%X", static_cast<unsigned>(c));
    return code;
}

} // namespace

std::string namePart(std::u16string_view text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t run = 1;
        while (at + run < text.size() && text[at + run] == text[at])
            ++run;
        // "1000005" has five zeros and gives "1_0Times5_5", the underscores keeping the count
        // apart from its neighbours; four zeros stay "0000". A run that opens the text also gets
        // the leading underscore.
        if (run >= 5) {
            name += "_" + spelled(text[at]) + "Times" + std::to_string(run);
            if (at + run < text.size())
                name += "_";
        } else {
            for (std::size_t i = 0; i < run; ++i)
                name += spelled(text[at]);
        }
        at += run;
    }
    return name;
}

std::string namePart(const QString &text)
{
    return namePart(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
}

std::string namePart(std::string_view utf8)
{
    return namePart(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string namePart(const char *utf8) { return namePart(std::string_view(utf8)); }

std::string shortestText(double value)
{
    // The shortest form of a double takes at most 24 characters, so it fits. to_chars writes no
    // terminator, hence the end pointer below.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc())
        return "unwritable";
    return std::string(text, end);
}

std::string namePart(double value) { return namePart(shortestText(value)); }

std::string join(std::initializer_list<std::string> pieces)
{
    std::string name;
    for (const std::string &piece : pieces) {
        // No separator is written while the name is empty, so leading empty pieces vanish, but
        // {"a", "", "b"} gives "a__b".
        if (!name.empty())
            name += '_';
        name += piece;
    }
    return name;
}
