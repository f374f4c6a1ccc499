#pragma once
// Printing and naming the rows of table-driven tests.
//
// A row's name is made from its content, so that `ctest -R` and
// --gtest_filter pick a case by what it tests, and the name is the same in
// every build. rowName(row), declared beside each row type, gives it (or the
// row's own `name` field, where the table writes the names out); ByContent
// hands it to INSTANTIATE_TEST_SUITE_P:
//
//   std::string rowName(const SolveCase &r) { return join({"a" + namePart(r.a), ...}); }
//   INSTANTIATE_TEST_SUITE_P(Outcomes, SolveTable, ::testing::ValuesIn(solveCases), ByContent());

#include <QString>

#include <gtest/gtest.h>

#include <concepts>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

QT_BEGIN_NAMESPACE
// Texts in failure messages, quoted.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

// A piece of a test name for a text: ASCII letters and digits stay; the
// signs, comma, period, "=", "/", ":" and "*" are spelled (Minus, Plus,
// Comma, Dot, Eq, Slash, Colon, Star); spaces, ";" and ")" become "_"; Cyrillic letters are
// transliterated; any other character becomes U and its code in hex. A run of
// five or more of one character is written once with its count ("0Times200").
// The empty text is "Empty".
std::string namePart(std::u16string_view text);
std::string namePart(std::string_view utf8);
std::string namePart(const char *utf8);
std::string namePart(const QString &text);
// The shortest text that reads back as the same double ("1.5e+20", "-0"),
// for the rows in failure messages.
std::string shortestText(double value);
// That text as a name piece: 1.5e20 gives "1Dot5ePlus20", -0.0 "Minus0".
std::string namePart(double value);

// The pieces joined by "_".
std::string join(std::initializer_list<std::string> pieces);

namespace tablerows {

// A row named by a function of its content, rowName(row) beside its type.
template <typename Row>
concept NamedByContent = requires(const Row &row)
{
    {
        rowName(row)
        } -> std::convertible_to<std::string>;
};
// A row whose first field is its name.
template <typename Row>
concept NamedByField = requires(const Row &row)
{
    {
        row.name
        } -> std::convertible_to<std::string_view>;
};

// A row's test name: rowName(row) where it is declared, else its name field.
template <typename Row>
requires NamedByContent<Row> || NamedByField<Row> std::string testName(const Row &row)
{
    if constexpr (NamedByContent<Row>)
        return rowName(row);
    else
        return std::string(row.name);
}

// How a row without a printer of its own stands in a failure message: its
// name field as written, else its rowName. GoogleTest finds PrintTo beside the
// row's type, so a test file that wants it says `using tablerows::PrintTo;` in the
// namespace of its rows; a PrintTo declared for the row itself (one that
// prints the whole row) is taken over this one.
template <typename Row>
requires NamedByContent<Row> || NamedByField<Row>
void PrintTo(const Row &row, std::ostream *os)
{
    if constexpr (NamedByField<Row>)
        *os << std::string_view(row.name);
    else
        *os << rowName(row);
}

} // namespace tablerows

// The name generator for INSTANTIATE_TEST_SUITE_P: rowName of the row, or
// the row's name field where it has no rowName.
struct ByContent {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row> &test) const
    {
        return tablerows::testName(test.param);
    }
};
