// A field's number text: whatever reads as a number is written as a text
// that reads back, and writing that again gives the same text; read as the
// exact decimal it writes, it is shown as a text that reads back to the
// same text, and it reads exactly where it reads as a double.

#include "calc/numbertext.h"
#include "calc/typedsolve.h"
#include "check.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// −x through the coefficients of the roots x and 0, exactly.
calc::TypedCoefficients negated(std::string_view x) { return calc::coefficientsTyped(x, "0"); }

void checkExact(std::string_view text, std::optional<double> asDouble)
{
    const calc::TypedCoefficients once = negated(text);
    if (once.status != calc::TypedStatus::Done) {
        // Only a value nearer to zero than the exact reading takes, which a
        // double holds as 0, or one a hair beyond the largest double, which
        // rounds to it.
        FUZZ_CHECK(!asDouble || *asDouble == 0 || std::fabs(*asDouble) == DBL_MAX);
        return;
    }
    FUZZ_CHECK(asDouble.has_value());
    const calc::TypedCoefficients twice = negated(once.b.text);
    FUZZ_CHECK(twice.status == calc::TypedStatus::Done);
    const calc::TypedCoefficients thrice = negated(twice.b.text);
    FUZZ_CHECK(thrice.status == calc::TypedStatus::Done && thrice.b.text == once.b.text);
    FUZZ_CHECK(calc::readNumber(once.b.text).has_value());
    for (std::int16_t approx : {std::int16_t(0), std::int16_t(3), std::int16_t(11), std::int16_t(32767)})
        FUZZ_CHECK(calc::cutShown(once.b, approx).size() <= once.b.text.size());
    // The solve runs clean on it in every place.
    (void)calc::solveTyped(text, "1", "-1");
    (void)calc::solveTyped("1", text, "-1");
    (void)calc::solveTyped("-1", "1", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto read = calc::readNumber(text);
    checkExact(text, read);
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
