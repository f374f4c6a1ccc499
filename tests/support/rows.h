#pragma once
// Printing and naming the rows of table-driven tests.
//
// A row's name is made from its content, so that `ctest -R` and
// --gtest_filter pick a case by what it tests, and the name is the same in
// every build. rowName(row), declared beside each row type, gives it; ByContent
// hands it to INSTANTIATE_TEST_SUITE_P:
//
//   std::string rowName(const SolveCase &r) { return join({"a" + namePart(r.a), ...}); }
//   INSTANTIATE_TEST_SUITE_P(Outcomes, SolveTable, ::testing::ValuesIn(solveCases), ByContent());

#include <QString>

#include <gtest/gtest.h>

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

// The name generator for INSTANTIATE_TEST_SUITE_P: rowName of the row.
struct ByContent {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row> &info) const
    {
        return rowName(info.param);
    }
};
