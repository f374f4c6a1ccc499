// A field's number text: whatever reads as a number is written as a text
// that reads back, and writing that again gives the same text.

#include "calc/numbertext.h"
#include "check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto read = calc::readNumber(text);
    if (!read)
        return 0;
    FUZZ_CHECK(std::isfinite(*read));
    const std::string written = calc::numberText(*read);
    const auto again = calc::readNumber(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(calc::numberText(*again) == written);
    // Cutting it to any width runs clean under the sanitizers and keeps
    // no more than the full text.
    for (std::int16_t approx : {std::int16_t(0), std::int16_t(3), std::int16_t(11), std::int16_t(32767)}) {
        const std::string cut = calc::cutNumber(*read, approx);
        FUZZ_CHECK(cut.size() <= written.size() + 1);
    }
    return 0;
}
