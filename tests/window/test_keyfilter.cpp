// The key filter of the five number fields: what a keystroke may put in, and
// every other way of bringing text into a field.

#include "support/formfixture.h"

#include "window/keyfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using tablerows::PrintTo;

// --- The pure rule ---------------------------------------------------------

struct RuleCase {
    // Kept as int, not the 16-bit type the rule takes, so that a row can spell a code as '0' + 256
    // or -'5' without a narrowing error in its braces.
    int code;
    int caret;
    const char16_t *text;
    bool allowSign, allowComma;
    int result; // what the field takes: the code, another code or 0
};

// GoogleTest finds this overload by argument type and uses it to show a failing row. Codes
// strictly between the space and 0x7f print as quoted characters; the space, control codes,
// negative codes and codes from 0x7f up print as numbers, so a row such as {13, ...} stays
// readable in a log.
void PrintTo(const RuleCase &r, std::ostream *os)
{
    *os << std::boolalpha << '{';
    if (r.code > ' ' && r.code < 0x7f)
        *os << '\'' << static_cast<char>(r.code) << '\'';
    else
        *os << r.code;
    *os << ", " << r.caret << ", u\"" << QString::fromUtf16(r.text).toStdString() << "\", " << r.allowSign
        << ", " << r.allowComma << ", " << r.result << '}';
}

// Builds the test's name out of the row's own values, so rows that differ in code, caret, text or
// permissions can be told apart without a hand-written label.
std::string rowName(const RuleCase &r)
{
    // The same printable range as in PrintTo: '-' goes through namePart as a character, while 27
    // becomes "Code" followed by its number.
    const std::string code = r.code > ' ' && r.code < 0x7f ? namePart(std::string(1, static_cast<char>(r.code)))
                                                           : "Code" + namePart(static_cast<double>(r.code));
    // The test for 0 comes before the test for an unchanged code. The row with code 0 and result 0
    // satisfies both and has to be named Dropped, not Taken. Whatever is left, such as '.' giving
    // ',', is named TakenAsComma.
    return join({code, "At" + std::to_string(r.caret), "In" + namePart(QString::fromUtf16(r.text)),
                 r.allowSign ? "Sign" : "NoSign", r.allowComma ? "Comma" : "NoComma",
                 r.result == 0        ? "Dropped"
                 : r.result == r.code ? "Taken"
                                      : "TakenAsComma"});
}

class FilterRule : public ::testing::TestWithParam<RuleCase> {};

// Calls the rule directly with a caret and a text, with no form or widget, so combinations that
// the window's fields never produce can be checked too.
TEST_P(FilterRule, GivesTheCodeBackOrZero)
{
    const RuleCase &r = GetParam();
    // The value of each row fits in 16 bits, so the cast changes none of them: '0' + 256 arrives
    // as 304, not as '0'. That row therefore fails if the rule looks only at the low byte.
    const auto code = static_cast<std::int16_t>(r.code);
    EXPECT_EQ(keyfilter::filtered(code, r.caret, QString::fromUtf16(r.text), r.allowSign, r.allowComma),
              r.result);
}

// What the fields cannot show: the rule with signs or commas forbidden, and
// codes no keyboard of ours sends.
const RuleCase ruleCases[] = {
    // code, caret, text, signs allowed, comma allowed, what the field takes
    {8, 0, u"", false, false, 8},
    {'-', 0, u"", false, true, 0},
    {'+', 1, u"5", false, true, 0},
    {'-', 1, u"5", true, false, '-'},
    {',', 0, u"", true, false, 0},
    {',', 1, u"5", false, true, ','},
    {'0', 3, u"--5", false, false, '0'},
    {'9', 0, u"", false, false, '9'},
    {'/', 0, u"", true, true, 0}, // just below '0'
    {':', 0, u"", true, true, 0}, // just above '9'
    {'*', 0, u"", true, true, 0}, // just below '+'
    {13, 0, u"", true, true, 0},
    {27, 0, u"", true, true, 0},
    {127, 0, u"", true, true, 0},
    {0xFF, 0, u"", true, true, 0}, // я in Windows-1251
    {'0' + 256, 0, u"", true, true, 0},
    {-'5', 0, u"", true, true, 0},
    {0, 0, u"", true, true, 0},
    {'-', 2, u"12", true, true, 0},
    {',', 3, u"1;5", true, true, ','},
    {',', 0, u"1,5", true, true, 0},
    // The period is the decimal comma: it goes in as one where a comma would.
    {'.', 0, u"", true, true, ','},
    {'.', 1, u"5", false, true, ','},
    {'.', 0, u"", true, false, 0},
    {'.', 3, u"1,5", true, true, 0},
    {'.', 2, u"1;5", true, true, ','},
};

// ValuesIn copies the table into the suite, so a row added to ruleCases becomes a test of its own
// with no further change here.
INSTANTIATE_TEST_SUITE_P(Codes, FilterRule, ::testing::ValuesIn(ruleCases), ByContent());

// --- Real key events on a real field -----------------------------------------

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char16_t *text; // what the key types, as an X server reports it
};

// What the wired handler did with a keystroke: left the code as it was, replaced it by a comma,
// set it to 0, or was never called. PrintTo for KeyCase indexes its names by these values, so the
// order matters there.
enum class Filter { Accepts, GivesComma, Drops, NotAsked };

// A field's state written as its text with the caret as "|" or the selection
// in brackets: "1|2" has the caret behind the 1, "1[,5]" the ",5" selected.
struct KeyCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char *name;
    const char16_t *before;
    Stroke stroke;
    Filter filter;
    const char16_t *after;
    bool clearEnabled; // Command2 afterwards; it is disabled before
};

struct FieldState {
    QString text;
    int caret = 0;     // without a selection
    // -1 stands for no selection; prepare and expectState look at this to decide whether caret or
    // selected applies.
    int selStart = -1; // with one
    QString selected;
};

// Markers are not copied into the text, so the length collected so far is the position a marker
// stands for. For "1[,5]" the '[' is met at length 1 and the ']' at length 3, which gives the text
// "1,5", selStart 1 and selected ",5". A '[' needs its ']' further on, and none of the three
// marker characters can be part of a pictured text.
FieldState parse(const char16_t *picture)
{
    FieldState s;
    const QString p = QString::fromUtf16(picture);
    int selEnd = -1;
    for (QChar ch : p) {
        if (ch == u'|')
            s.caret = int(s.text.size());
        else if (ch == u'[')
            s.selStart = int(s.text.size());
        else if (ch == u']')
            selEnd = int(s.text.size());
        else
            s.text += ch;
    }
    // Cut out only after the loop, because the selection's end and the text inside it are not
    // known before the whole picture is read.
    if (s.selStart >= 0)
        s.selected = s.text.mid(s.selStart, selEnd - s.selStart);
    return s;
}

// Key and modifiers print in hexadecimal, the form in which Qt's headers list them; std::dec is
// put back so that numbers printed later are not affected.
void PrintTo(const Stroke &s, std::ostream *os)
{
    *os << "{key 0x" << std::hex << s.key << std::dec << ", modifiers 0x" << std::hex << s.mods.toInt()
        << std::dec << ", u\"" << QString::fromUtf16(s.text).toStdString() << "\"}";
}

void PrintTo(const KeyCase &k, std::ostream *os)
{
    // Indexed by the enumerator's value, so the names must stand in the order in which Filter
    // declares them.
    static const char *const filters[] = {"Accepts", "GivesComma", "Drops", "NotAsked"};
    *os << "{\"" << k.name << "\", u\"" << QString::fromUtf16(k.before).toStdString() << "\", ";
    PrintTo(k.stroke, os);
    *os << ", " << filters[static_cast<int>(k.filter)] << ", u\"" << QString::fromUtf16(k.after).toStdString()
        << "\", " << std::boolalpha << k.clearEnabled << "}";
}

// A pointer to member rather than to a widget: the table can be built before any form exists, and
// startOn resolves it against the form of the running test.
struct Field {
    const char *name;
    ui::TextBox *Form1::*box;
};

const Field fields[] = {
    {"Text1", &Form1::Text1}, {"Text2", &Form1::Text2}, {"Text3", &Form1::Text3},
    {"Text4", &Form1::Text4}, {"Text5", &Form1::Text5},
};

// The key-press handler that the window wired to the field, watched: every
// code it was asked about and the code it left.
class NumberField : public FormTest {
protected:
    // Has to run before prepare, send or expectState, which all use field. start() comes first
    // because the member pointer is applied to the form. It returns void because the ASSERT macros
    // leave the function with a plain return.
    void startOn(const Field &f)
    {
        start();
        field = form.get()->*f.box;
        // The handler is copied out before it is replaced. The wrapper keeps that copy by value,
        // so the window's own filter still decides and the test only listens.
        const ui::TextBox::KeyPressHandler wired = field->keyPressHandler();
        ASSERT_TRUE(wired) << f.name << " has no key-press handler";
        // The code is passed by reference, and the handler answers by changing it. Recording it
        // before and after the call keeps asked and left equally long, with matching positions: a
        // period in an empty field adds '.' to asked and ',' to left.
        field->setKeyPressHandler([this, wired](std::int16_t &k) {
            asked.push_back(k);
            wired(k);
            left.push_back(k);
        });
        // Key handling in a line edit depends on focus, so a test whose field cannot get it stops
        // here and does not blame the filter.
        ASSERT_TRUE(ui::moveFocus(field));
    }

    // Puts the field into the pictured state and disables Command2.
    void prepare(const char16_t *picture)
    {
        // The text goes in first because the positions refer to it. The button and the two records
        // are reset last, so nothing that the setup itself caused can be taken for an effect of
        // the keystroke that follows.
        const FieldState s = parse(picture);
        field->setText(s.text);
        if (s.selStart >= 0)
            field->setSelection(s.selStart, int(s.selected.size()));
        else
            field->setCursorPosition(s.caret);
        form->Command2->setEnabled(false);
        asked.clear();
        left.clear();
    }

    void send(const Stroke &s)
    {
        // The text is given explicitly instead of being derived from the key. This is what lets
        // Ctrl+V arrive with "\x16" and the keypad's period with ".", as the table describes them.
        QTest::sendKeyEvent(QTest::Press, field, s.key, QString::fromUtf16(s.text), s.mods);
        QTest::sendKeyEvent(QTest::Release, field, s.key, QString::fromUtf16(s.text), s.mods);
    }

    void expectState(const char16_t *picture)
    {
        // Uses EXPECT throughout, so that a wrong text and a wrong caret are both reported in one
        // run.
        const FieldState s = parse(picture);
        EXPECT_EQ(field->text(), s.text);
        // Start and selected text together fix both ends of the selection. Which end holds the
        // caret is not checked: Shift+Left and Shift+Right leave it at opposite ends, and the
        // picture has no sign for that.
        if (s.selStart >= 0) {
            EXPECT_EQ(field->selectionStart(), s.selStart);
            EXPECT_EQ(field->selectedText(), s.selected);
        } else {
            // Checked on its own because a selection that should have vanished can leave the caret
            // at the expected position.
            EXPECT_FALSE(field->hasSelectedText());
            EXPECT_EQ(field->cursorPosition(), s.caret);
        }
    }

    // Null until startOn has picked the field.
    ui::TextBox *field = nullptr;
    // The codes as the handler received them and as it left them, in order, since the last
    // prepare.
    std::vector<std::int16_t> asked, left;
};

// Combines the watched field with a parameter pair, so a row of the table runs on a form of its
// own for each field.
class KeyTable : public NumberField, public ::testing::WithParamInterface<std::tuple<KeyCase, Field>> {};

TEST_P(KeyTable, KeyOnField)
{
    const auto &[row, f] = GetParam();
    startOn(f);
    prepare(row.before);
    send(row.stroke);

    // The size checks also cover the release that send delivers: one stroke may reach the handler
    // once, on the press, and not a second time.
    switch (row.filter) {
    case Filter::Accepts:
        ASSERT_EQ(asked.size(), 1u);
        // With exactly one code recorded, equality of the two records means that the handler left
        // the code unchanged.
        EXPECT_EQ(left, asked);
        break;
    case Filter::GivesComma:
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(left, std::vector<std::int16_t>{','});
        break;
    case Filter::Drops:
        ASSERT_EQ(asked.size(), 1u);
        // The braces make a vector with one element of value 0, not an empty one: the handler was
        // asked and answered 0.
        EXPECT_EQ(left, std::vector<std::int16_t>{0});
        break;
    case Filter::NotAsked: EXPECT_TRUE(asked.empty()); break;
    }
    // Checked for dropped keys as well, since a refused character must not delete the selection it
    // would have replaced.
    expectState(row.after);
    EXPECT_EQ(form->Command2->isEnabled(), row.clearEnabled);
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
using enum Filter;

// For keys struck without modifiers; strokes that need Shift, Ctrl or the keypad flag are written
// out in full.
constexpr Stroke ch(Qt::Key key, const char16_t *text) { return {key, none, text}; }
constexpr Stroke minus = ch(Qt::Key_Minus, u"-");
constexpr Stroke plus = {Qt::Key_Plus, shift, u"+"};
constexpr Stroke comma = ch(Qt::Key_Comma, u",");
constexpr Stroke period = ch(Qt::Key_Period, u".");
constexpr Stroke keypadPeriod = {Qt::Key_Period, keypad, u"."};
// Carries the text "\b", so it reaches the handler as code 8 and its rows expect Accepts, unlike
// Delete, which types no character.
constexpr Stroke backspace = {Qt::Key_Backspace, none, u"\b"};
// The empty text is the point: with no character to judge, the handler is not expected to be
// called, and the rows built with it say NotAsked.
constexpr Stroke key(Qt::Key k, Qt::KeyboardModifiers mods = none) { return {k, mods, u""}; }

// Two rules show best in the rows with selections. The position that counts for a sign is where
// the selection starts: "1[23]" takes a minus although the selection ends at 3, while "12[3]"
// refuses it. The comma is looked for in the whole text, selected part included, so "1[,]5"
// refuses another comma even though typing it would replace the old one. A row's last value is
// true where the text changes and false where it stays or only the caret moves.
const KeyCase keyCases[] = {
    // The sign goes only in front of the first character or behind it.
    {"MinusIntoEmpty", u"|", minus, Accepts, u"-|", true},
    {"PlusIntoEmpty", u"|", plus, Accepts, u"+|", true},
    {"SignAt0", u"|12", plus, Accepts, u"+|12", true},
    {"SignAt1", u"1|2", minus, Accepts, u"1-|2", true},
    {"SignAt2", u"12|", minus, Drops, u"12|", false},
    {"PlusAt2", u"-5|", plus, Drops, u"-5|", false},
    {"SecondSignAt0", u"|-5", minus, Accepts, u"-|-5", true},
    {"SignBehindDigitAt1", u"5|", minus, Accepts, u"5-|", true},
    {"KeypadMinusAt2", u"12|", {Qt::Key_Minus, keypad, u"-"}, Drops, u"12|", false},
    // One comma, wherever it stands.
    {"CommaIntoEmpty", u"|", comma, Accepts, u",|", true},
    {"CommaBehindSign", u"-|", comma, Accepts, u"-,|", true},
    {"CommaLast", u"5|", comma, Accepts, u"5,|", true},
    {"SecondCommaAt0", u"|1,5", comma, Drops, u"|1,5", false},
    {"SecondCommaAt1", u"1|,5", comma, Drops, u"1|,5", false},
    {"SecondCommaAt2", u"1,|5", comma, Drops, u"1,|5", false},
    {"SecondCommaAt3", u"1,5|", comma, Drops, u"1,5|", false},
    {"CommaOverSelectedComma", u"1[,]5", comma, Drops, u"1[,]5", false},
    {"CommaOverWholeSelection", u"[1,5]", comma, Drops, u"[1,5]", false},
    // The period, from the main keys or the keypad's, is the decimal comma.
    {"PeriodIntoEmpty", u"|", period, GivesComma, u",|", true},
    {"PeriodBehindDigit", u"1|", period, GivesComma, u"1,|", true},
    {"PeriodInTheMiddle", u"1|5", period, GivesComma, u"1,|5", true},
    {"KeypadPeriod", u"5|", keypadPeriod, GivesComma, u"5,|", true},
    {"PeriodReplacesSelection", u"1[23]", period, GivesComma, u"1,|", true},
    {"PeriodBesideComma", u"1,5|", period, Drops, u"1,5|", false},
    {"KeypadPeriodBesideComma", u"|1,5", keypadPeriod, Drops, u"|1,5", false},
    {"PeriodOverSelectedComma", u"1[,]5", period, Drops, u"1[,]5", false},
    // Digits anywhere; a typed character replaces the selection.
    {"DigitIntoEmpty", u"|", ch(Qt::Key_7, u"7"), Accepts, u"7|", true},
    {"DigitBeforeSign", u"|-5", ch(Qt::Key_1, u"1"), Accepts, u"1|-5", true},
    {"DigitReplacesSelection", u"[1,5]", ch(Qt::Key_7, u"7"), Accepts, u"7|", true},
    {"DigitReplacesSelectedComma", u"1[,]5", ch(Qt::Key_7, u"7"), Accepts, u"17|5", true},
    {"KeypadDigit", u"|", {Qt::Key_3, keypad, u"3"}, Accepts, u"3|", true},
    {"MinusReplacesSelectionFrom0", u"[12]", minus, Accepts, u"-|", true},
    {"MinusReplacesSelectionFrom1", u"1[23]", minus, Accepts, u"1-|", true},
    {"MinusOverSelectionFrom2", u"12[3]", minus, Drops, u"12[3]", false},
    // Backspace always passes; in an empty field it changes nothing.
    {"BackspaceInEmpty", u"|", backspace, Accepts, u"|", false},
    {"Backspace", u"12|", backspace, Accepts, u"1|", true},
    {"BackspaceOnSelection", u"1[,5]", backspace, Accepts, u"1|", true},
    {"CtrlHDeletesLikeBackspace", u"12|", {Qt::Key_H, ctrl, u"\b"}, Accepts, u"1|", true},
    // Everything else that types a character is dropped.
    {"Space", u"1|", ch(Qt::Key_Space, u" "), Drops, u"1|", false},
    {"LetterA", u"|", ch(Qt::Key_A, u"a"), Drops, u"|", false},
    {"LetterSmallE", u"1|", ch(Qt::Key_E, u"e"), Drops, u"1|", false},
    {"LetterCapitalE", u"1|", {Qt::Key_E, shift, u"E"}, Drops, u"1|", false},
    {"CyrillicYa", u"1|", ch(static_cast<Qt::Key>(0x42F), u"я"), Drops, u"1|", false},
    {"CyrillicCapitalZhe", u"|", {static_cast<Qt::Key>(0x416), shift, u"Ж"}, Drops, u"|", false},
    {"CyrillicYo", u"|", ch(static_cast<Qt::Key>(0x401), u"ё"), Drops, u"|", false},
    {"OutsideTheCodePage", u"|", ch(Qt::Key_unknown, u"中"), Drops, u"|", false},
    {"Enter", u"1|", {Qt::Key_Return, none, u"\r"}, Drops, u"1|", false},
    {"Escape", u"1|", {Qt::Key_Escape, none, u"\x1b"}, Drops, u"1|", false},
    {"CtrlA", u"1|2", {Qt::Key_A, ctrl, u"\x01"}, Drops, u"1|2", false},
    {"CtrlC", u"[12]", {Qt::Key_C, ctrl, u"\x03"}, Drops, u"[12]", false},
    {"CtrlV", u"12|", {Qt::Key_V, ctrl, u"\x16"}, Drops, u"12|", false},
    {"CtrlX", u"[12]", {Qt::Key_X, ctrl, u"\x18"}, Drops, u"[12]", false},
    {"CtrlZ", u"12|", {Qt::Key_Z, ctrl, u"\x1a"}, Drops, u"12|", false},
    // Ctrl with a key that is no letter types nothing, though Qt's line edit
    // would insert what some of them carry.
    {"CtrlKeypadMinus", u"12|", {Qt::Key_Minus, ctrl | keypad, u"-"}, NotAsked, u"12|", false},
    {"CtrlKeypadPeriod", u"12|", {Qt::Key_Period, ctrl | keypad, u"."}, NotAsked, u"12|", false},
    {"CtrlShiftFormatCharacter", u"12|", {Qt::Key_unknown, ctrl | shift, u"\u200C"}, NotAsked, u"12|", false},
    {"CtrlDigit", u"12|", {Qt::Key_5, ctrl, u"5"}, NotAsked, u"12|", false},
    // Keys that type no character work as usual.
    {"Delete", u"|12", key(Qt::Key_Delete), NotAsked, u"|2", true},
    {"DeleteSelection", u"1[,5]", key(Qt::Key_Delete), NotAsked, u"1|", true},
    {"Left", u"12|", key(Qt::Key_Left), NotAsked, u"1|2", false},
    {"Right", u"|12", key(Qt::Key_Right), NotAsked, u"1|2", false},
    {"Home", u"12|", key(Qt::Key_Home), NotAsked, u"|12", false},
    {"End", u"|12", key(Qt::Key_End), NotAsked, u"12|", false},
    {"ShiftLeft", u"12|", key(Qt::Key_Left, shift), NotAsked, u"1[2]", false},
    {"ShiftRight", u"|12", key(Qt::Key_Right, shift), NotAsked, u"[1]2", false},
    {"ShiftHome", u"1,5|", key(Qt::Key_Home, shift), NotAsked, u"[1,5]", false},
    {"ShiftEnd", u"1|,5", key(Qt::Key_End, shift), NotAsked, u"1[,5]", false},
};

// Joins the two halves with an underscore, for example "MinusIntoEmpty_Text1".
std::string rowName(const std::tuple<KeyCase, Field> &row)
{
    return std::string(std::get<0>(row).name) + "_" + std::get<1>(row).name;
}

// Combine forms the full product, so one new row in keyCases adds a test for each entry of fields.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable,
                         ::testing::Combine(::testing::ValuesIn(keyCases), ::testing::ValuesIn(fields)),
                         ByContent());

// --- Sequences of keys -------------------------------------------------------

TEST_F(NumberField, CommaComesBackAfterItIsDeleted)
{
    // Left moves the caret from the end to just behind the comma, "1,|5". The second comma is
    // refused there, Backspace then removes the first one, and with "1|5" a comma is taken again.
    // The rule thus depends on the present text, not on a memory of earlier keys.
    startOn(fields[0]);
    type(field, QStringLiteral("1,5"));
    press(field, Qt::Key_Left);
    type(field, QStringLiteral(","));
    EXPECT_EQ(field->text(), QStringLiteral("1,5"));
    press(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("15"));
    type(field, QStringLiteral(","));
    EXPECT_EQ(field->text(), QStringLiteral("1,5"));
}

TEST_F(NumberField, MixedKeysLeaveOnlyTheNumber)
{
    // The period becomes the one comma, after which both typed commas are refused. The letters and
    // the space go, and the final plus is dropped because the caret is then at 8, far behind the
    // first character.
    startOn(fields[2]);
    type(field, QStringLiteral("-1.2e3,4 5,6xя+"));
    EXPECT_EQ(field->text(), QStringLiteral("-1,23456"));
}

TEST_F(NumberField, PeriodsTypeOneDecimalComma)
{
    // The last period is refused beside the comma. Two Backspaces take away the 5 and then the
    // comma, leaving "1", so the next period is turned into a comma once more.
    startOn(fields[3]);
    type(field, QStringLiteral("1.5."));
    EXPECT_EQ(field->text(), QStringLiteral("1,5"));
    press(field, Qt::Key_Backspace);
    press(field, Qt::Key_Backspace);
    type(field, QStringLiteral(".7"));
    EXPECT_EQ(field->text(), QStringLiteral("1,7"));
}

// A key event that carries several characters, as some keyboards send.
TEST_F(NumberField, EachCharacterOfOneKeyEventIsFiltered)
{
    // Starting from "5", the 1 gives "51", the letter is dropped, the comma gives "51,", the minus
    // is refused at caret 3, the 2 gives "51,2" and the last comma is one too many. Six codes are
    // recorded for a single press.
    startOn(fields[1]);
    prepare(u"5|");
    QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QStringLiteral("1a,-2,"), Qt::NoModifier);
    EXPECT_EQ(field->text(), QStringLiteral("51,2"));
    EXPECT_EQ(asked, (std::vector<std::int16_t>{'1', 'a', ',', '-', '2', ','}));
    EXPECT_TRUE(form->Command2->isEnabled());
}

// --- Every other way in --------------------------------------------------------

// A plain line edit takes text by each route below; the number fields do not.
class OtherRoute : public NumberField {
protected:
    // The clipboard text mixes digits with a letter and a period, so it would show in a field
    // whether it was pasted whole or passed through the filter. It is set for each test anew
    // because some tests overwrite it.
    void SetUp() override
    {
        NumberField::SetUp();
        startOn(fields[0]);
        plain.resize(200, 30);
        plain.show();
        QApplication::clipboard()->setText(QStringLiteral("9x.9"));
    }
    // The clipboard belongs to the application, not to the form, so it is emptied here to keep its
    // text from reaching later tests.
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        NumberField::TearDown();
    }
    // The control for the routes: where a test first shows that this plain line edit takes the
    // text, an unchanged number field means a refusal and not an event that went astray.
    QLineEdit plain;
};

// Pairs a key with the editing action Qt should recognise in it. The bindings differ between
// platforms, so the tests check the match before they rely on it.
struct Shortcut {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QKeySequence::StandardKey action;
};

std::string rowName(const Shortcut &s) { return s.name; }

class PasteKeys : public OtherRoute, public ::testing::WithParamInterface<Shortcut> {};

TEST_P(PasteKeys, PasteNothing)
{
    const Shortcut &s = GetParam();
    // Without this check the test would pass for the wrong reason on a platform where the key is
    // not bound to Paste.
    ASSERT_TRUE(QKeyEvent(QEvent::KeyPress, s.key, s.mods).matches(s.action));
    plain.setText(QStringLiteral("12"));
    QTest::keyClick(&plain, s.key, s.mods);
    // setText leaves the caret at the end, so the clipboard's "9x.9" lands behind "12".
    ASSERT_EQ(plain.text(), QStringLiteral("129x.9"));

    prepare(u"12|");
    QTest::keyClick(field, s.key, s.mods);
    expectState(u"12|");
    EXPECT_FALSE(form->Command2->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, PasteKeys,
                         ::testing::Values(Shortcut{"CtrlV", Qt::Key_V, ctrl, QKeySequence::Paste},
                                           Shortcut{"ShiftInsert", Qt::Key_Insert, shift, QKeySequence::Paste}),
                         ByContent());

// Undo and redo would bring back texts that were never typed: here the one
// the program wrote before the user typed behind it.
class UndoKeys : public OtherRoute, public ::testing::WithParamInterface<Shortcut> {};

TEST_P(UndoKeys, ChangeNothing)
{
    const Shortcut &s = GetParam();
    ASSERT_TRUE(QKeyEvent(QEvent::KeyPress, s.key, s.mods).matches(s.action));
    const bool redo = s.action == QKeySequence::Redo;

    // A text no user could type, since the filter refuses the x; it can come only from the
    // program, which sets it without the filter.
    field->setText(QStringLiteral("x.5"));
    field->setCursorPosition(3);
    type(field, QStringLiteral("7"));
    // Redo needs a step that was undone. The call goes straight to the widget, because the undo
    // keys are expected to do nothing.
    if (redo)
        field->undo();
    // Proves that there is something to undo or redo; otherwise an unchanged text below would mean
    // nothing.
    ASSERT_TRUE(redo ? field->isRedoAvailable() : field->isUndoAvailable());
    // Read after the optional undo, so a redo row compares with the text that lacks the typed 7.
    // The button is disabled after that for the same reason: typing and undoing are part of the
    // setup.
    const QString before = field->text();
    form->Command2->setEnabled(false);

    QTest::keyClick(field, s.key, s.mods);
    EXPECT_EQ(field->text(), before);
    EXPECT_FALSE(form->Command2->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, UndoKeys,
                         ::testing::Values(Shortcut{"CtrlZ", Qt::Key_Z, ctrl, QKeySequence::Undo},
                                           Shortcut{"AltBackspace", Qt::Key_Backspace, Qt::AltModifier,
                                                    QKeySequence::Undo},
                                           Shortcut{"CtrlShiftZ", Qt::Key_Z, ctrl | shift, QKeySequence::Redo},
                                           Shortcut{"CtrlY", Qt::Key_Y, ctrl, QKeySequence::Redo}),
                         ByContent());

TEST_F(OtherRoute, CutKeysLeaveTheText)
{
    for (const Shortcut &s : {Shortcut{"CtrlX", Qt::Key_X, ctrl, QKeySequence::Cut},
                              Shortcut{"ShiftDelete", Qt::Key_Delete, shift, QKeySequence::Cut}}) {
        // Both keys run in one test, so the trace names the one that failed, and prepare restores
        // the selection before each.
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(QKeyEvent(QEvent::KeyPress, s.key, s.mods).matches(s.action));
        prepare(u"[1,5]");
        QTest::keyClick(field, s.key, s.mods);
        expectState(u"[1,5]");
        // The clipboard must still hold the text from SetUp: a cut that spared the field but
        // copied the selection would be caught here.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9x.9"));
    }
}

TEST_F(OtherRoute, ContextMenuOffersNothingThatChangesTheText)
{
    prepare(u"1[,]5");
    // Qt's own menu serves as the control: it does offer Paste, so the entry's absence from the
    // field's menu is a real difference.
    std::unique_ptr<QMenu> standard(field->createStandardContextMenu());
    // Looked up through the translation so that the comparison holds in any language. Only the
    // beginning is compared, because Qt may append the shortcut to the label.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    ASSERT_TRUE(std::any_of(standard->actions().cbegin(), standard->actions().cend(),
                            [&paste](QAction *a) { return a->text().startsWith(paste); }));

    std::unique_ptr<QMenu> menu = field->createContextMenu();
    QStringList names;
    for (QAction *a : menu->actions()) {
        // An entry with a submenu would hide further actions from this loop, so none is allowed.
        ASSERT_FALSE(a->menu()) << a->text().toStdString();
        if (!a->isSeparator())
            names << a->objectName();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("edit-copy"), QStringLiteral("select-all")}));
    // Guards front() and back() below, which must not be called on an empty list.
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_FALSE(menu->actions().front()->isSeparator());
    EXPECT_FALSE(menu->actions().back()->isSeparator());

    // The order matters: Copy runs while only the comma is selected, and Select All widens the
    // selection afterwards. The other way round the clipboard would hold "1,5".
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            a->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("1,5"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("1,5"));           // Select All ran
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(",")); // so did Copy
    EXPECT_FALSE(form->Command2->isEnabled());
}

// The menu that a right click opens is the same one.
TEST_F(OtherRoute, RightClickOpensThatMenu)
{
    prepare(u"12|");
    QStringList shown;
    // A std::function that captures itself by reference, so it can queue itself again for as long
    // as no popup is open. It therefore has to stay alive until the menu has been seen.
    std::function<void()> closeMenu = [&shown, &closeMenu] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup) {
            QTimer::singleShot(0, closeMenu); // not open yet
            return;
        }
        // The names are collected before the popup is closed, since the menu and its actions need
        // not outlive it.
        for (QAction *a : popup->actions())
            if (!a->isSeparator())
                shown << a->objectName();
        popup->close();
    };
    // Queued before the event is sent: the menu is expected to run its own event loop inside
    // sendEvent, so code after that call would come too late to close it.
    QTimer::singleShot(0, closeMenu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &event);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("edit-copy"), QStringLiteral("select-all")}));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
}

// Sends a drag of the text onto the widget and drops it; true if a drop was taken.
bool dropText(QWidget *w, const QString &text)
{
    // Lives on the stack through both sendEvent calls because the events hold only a pointer to
    // it.
    QMimeData data;
    data.setText(text);
    const QPointF at = w->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand so that a true result can come only from something that accepted the
    // event while it was delivered.
    enter.setAccepted(false);
    QApplication::sendEvent(w, &enter);
    // Sent even if the drag was refused, so a widget that ignores the enter event but still takes
    // the drop is noticed as well.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(w, &drop);
    return enter.isAccepted() || drop.isAccepted();
}

TEST_F(OtherRoute, DropIsRefused)
{
    plain.setText(QStringLiteral("12"));
    ASSERT_TRUE(dropText(&plain, QStringLiteral("3x")));
    // Only a change is asked for, because where the text lands depends on the font and on the
    // point of the drop.
    ASSERT_NE(plain.text(), QStringLiteral("12"));

    prepare(u"12|");
    EXPECT_FALSE(field->acceptDrops());
    EXPECT_FALSE(dropText(field, QStringLiteral("3x")));
    expectState(u"12|");
    EXPECT_FALSE(form->Command2->isEnabled());
}

// On X11 the middle button pastes the primary selection; the platform the
// tests run on may have none, so the clipboard holds the same text too.
TEST_F(OtherRoute, MiddleClickPastesNothing)
{
    QClipboard *clipboard = QApplication::clipboard();
    // The plain line edit can serve as control only where a primary selection exists; elsewhere
    // the test still checks the click on the number field.
    if (clipboard->supportsSelection()) {
        clipboard->setText(QStringLiteral("9x.9"), QClipboard::Selection);
        plain.setText(QStringLiteral("12"));
        QTest::mouseClick(&plain, Qt::MiddleButton, Qt::NoModifier, plain.rect().center());
        ASSERT_NE(plain.text(), QStringLiteral("12"));
    }
    prepare(u"12|");
    QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, field->rect().center());
    // Compares the text alone and not the pictured state, since a click may move the caret.
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_FALSE(form->Command2->isEnabled());
}

TEST_F(OtherRoute, InputMethodCommitIsFilteredCharacterByCharacter)
{
    // The control takes the commit whole, letter included, which shows that the event reaches a
    // line edit and inserts its text.
    QInputMethodEvent plainCommit;
    plainCommit.setCommitString(QStringLiteral("1a,2"));
    QApplication::sendEvent(&plain, &plainCommit);
    ASSERT_EQ(plain.text(), QStringLiteral("1a,2"));

    prepare(u"|");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1a,2"));
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), QStringLiteral("1,2"));
    // The letter is in the record too: it was put to the handler and refused there, not skipped
    // before.
    EXPECT_EQ(asked, (std::vector<std::int16_t>{'1', 'a', ',', '2'}));
    EXPECT_TRUE(form->Command2->isEnabled());
}

// The caret and the text are read anew before each character of a commit.
TEST_F(OtherRoute, InputMethodCommitSeesEachCharacterItBrings)
{
    // The minus is taken at 0 and the 1 behind it, the second minus is refused at caret 2, the
    // first comma is taken and the second refused. Judged against the empty field alone, all five
    // would have passed.
    prepare(u"|");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("-1-,,"));
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), QStringLiteral("-1,"));

    QInputMethodEvent committed;
    // A committed backspace acts like the key: it deletes the comma just typed.
    committed.setCommitString(QStringLiteral("\b"));
    QApplication::sendEvent(field, &committed);
    EXPECT_EQ(field->text(), QStringLiteral("-1"));
}

TEST_F(OtherRoute, InputMethodCommitOfDroppedCharactersChangesNothing)
{
    // The comma and the period are refused because the selected comma still counts as part of the
    // text, and the e is no number character. A plain line edit would replace the selection on a
    // commit, so the selection has to be checked along with the text.
    prepare(u"1[,]5");
    // The x is preedit text, which a line edit shows while composing but does not count as part of
    // its text; only the commit string is put to the filter.
    QInputMethodEvent commit(QStringLiteral("x"), {});
    commit.setCommitString(QStringLiteral(",.e"));
    QApplication::sendEvent(field, &commit);
    expectState(u"1[,]5");
    EXPECT_FALSE(form->Command2->isEnabled());
}

} // namespace
