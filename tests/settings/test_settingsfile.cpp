// The settings file: restoring the four choices at start, saving them on Exit.

#include "settings/settingsfile.h"
#include "support/formfixture.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <utility>

namespace {

using Bytes = std::initializer_list<int>;

// Takes ints because a byte such as 0xff would be a narrowing error in a braced list of char; the
// cast below keeps the low eight bits, so 0xff becomes the byte ff.
QByteArray bytes(Bytes values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// A file of `size` bytes filled with `filler`, with `record` laid over the
// start of each record in turn.
QByteArray records(std::initializer_list<Bytes> heads, qsizetype size, char filler = '\0')
{
    QByteArray b(size, filler);
    qsizetype at = 0;
    for (Bytes head : heads) {
        const QByteArray h = bytes(head);
        // A head that would run past the end is skipped whole, because replacing there would make
        // the array longer than `size`. The cut files rely on this exact length: with size 129 the
        // second head {2} just fits at 128, and with 387 a head {2, 0} fits at 384 and leaves one
        // byte of the value behind it.
        if (at + h.size() <= size)
            b.replace(at, h.size(), h);
        // Moves on even after a skipped head, so the n-th head belongs to the n-th record and to
        // no other.
        at += settings::recordSize;
    }
    return b;
}

// The marker keeps a file that cannot be opened apart from an empty one; otherwise a missing file
// would pass wherever an empty file is expected.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only if every byte was accepted. Opening for writing truncates, so nothing of an older,
// longer file remains, and empty content still creates the file. The QFile closes on return, so
// the form can read the bytes straight away.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in QByteArray's own
// namespace, which these macros open when Qt is built inside one. Failed comparisons then show
// spaced hex bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << b.toHex(' ').toStdString(); }
QT_END_NAMESPACE

namespace settings {
void PrintTo(const Choices &c, std::ostream *os)
{
    *os << "{Check1=" << c.oneRoot << " Check2=" << c.recordRoots << " Combo1=" << c.rounding
        << " Check3=" << c.noSolveRecord << '}';
}
// These rows carry no name of their own, so one is put together from all four values; two rows
// with equal choices would get the same name.
std::string rowName(const Choices &c)
{
    return join({"Check1_" + namePart(c.oneRoot), "Check2_" + namePart(c.recordRoots),
                 "Combo1_" + namePart(c.rounding), "Check3_" + namePart(c.noSolveRecord)});
}
} // namespace settings

// --- The record format -----------------------------------------------------

TEST(SettingsRecords, ExampleChoicesGiveTheirBytes)
{
    const QByteArray file = settings::encode({1, 0, 3, 1});
    // The order is one root, record roots, rounding, no solve record. Each record is a two-byte
    // tag, here 2, then a two-byte value, low byte first, and zeros up to the next record.
    const QByteArray expected = records({{2, 0, 1, 0}, {2, 0, 0, 0}, {2, 0, 3, 0}, {2, 0, 1, 0}}, 512);
    EXPECT_EQ(file, expected);
}

// The first record shows the byte order: 2 becomes 02 00. The third, at 256, shows the sign: -1 in
// 16 bits is ff ff, which would look the same in either order, so both checks are needed.
TEST(SettingsRecords, NegativeValuesAreTwosComplementLittleEndian)
{
    const QByteArray file = settings::encode({2, 0, -1, 0});
    EXPECT_EQ(file.first(4), bytes({2, 0, 2, 0}));
    EXPECT_EQ(file.sliced(256, 4), bytes({2, 0, 0xff, 0xff}));
}

class SettingsRoundTrip : public ::testing::TestWithParam<settings::Choices> {};

// This proves only that the two functions undo each other; a layout mistake made in both would
// pass here. The byte-for-byte tests above are what fix the format.
TEST_P(SettingsRoundTrip, DecodesWhatItEncodes)
{
    EXPECT_EQ(settings::decode(settings::encode(GetParam())), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Choices, SettingsRoundTrip,
                         ::testing::Values(settings::Choices{0, 0, 0, 0}, settings::Choices{1, 1, 10, 1},
                                           settings::Choices{2, 2, -1, 2}, settings::Choices{0, 1, 5, 0}),
                         ByContent());

// --- Restore at start, through the window ------------------------------------

using tablerows::PrintTo;

struct RestoreCase {
    const char *name;
    QByteArray file;
    settings::Choices shown; // what the four controls hold after the restore
};

std::string rowName(const RestoreCase &c) { return c.name; }

class Settings : public FormTest {
protected:
    // Reads the controls themselves, not the file, so a comparison covers decoding and the window
    // together. The cast is there because braces refuse to narrow an int index to 16 bits; an
    // index of -1, nothing selected, survives it.
    settings::Choices shown() const
    {
        return {form->Check1->value(), form->Check2->value(),
                static_cast<std::int16_t>(form->Combo1->currentIndex()), form->Check3->value()};
    }
    void leaveByExit(bool byMenu)
    {
        if (byMenu)
            form->mnuExit->trigger();
        else
            click(form->Command3);
    }
};

class SettingsRestore : public Settings, public ::testing::WithParamInterface<RestoreCase> {};

// The file has to be in place before create(), which already runs the restore; the window need not
// be shown for the controls to hold their values.
TEST_P(SettingsRestore, ControlsTakeTheStoredValues)
{
    const RestoreCase &row = GetParam();
    ASSERT_TRUE(writeAll(pathOf(QStringLiteral("tavrel.ini")), row.file));
    create();
    EXPECT_EQ(shown(), row.shown);
    // Text5 is locked to Text4 exactly while the one-root option is ticked.
    EXPECT_EQ(form->Text5->isEnabled(), row.shown.oneRoot != 1);
    // Restoring a ticked one-root option locks the field but puts nothing into it.
    EXPECT_TRUE(form->Text5->text().isEmpty());
    // The restore leaves the file as it found it.
    EXPECT_EQ(readAll(pathOf(QStringLiteral("tavrel.ini"))), row.file);
}

const QByteArray garbage = QByteArray(124, '\xa5');

// Each record is judged alone, so a bad one leaves its neighbours' values standing. Accepted are
// tag 2 with 0 to 2 for a check box or -1 to 10 for the list; anything else shows 0. All 16 bits
// count: the value 01 01 is 257, not 1, and the tag 00 02 is 512, not 2. A file of 388 bytes (3 *
// 128 + 4) just holds the fourth value, while 387 loses its high byte and the whole value with it.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRestore,
    ::testing::Values(
        RestoreCase{"Empty", {}, {0, 0, 0, 0}},
        RestoreCase{"Example",
                    records({{2, 0, 1, 0}, {2, 0, 0, 0}, {2, 0, 3, 0}, {2, 0, 1, 0}}, 512),
                    {1, 0, 3, 1}},
        RestoreCase{"Index10",
                    records({{2, 0, 0, 0}, {2, 0, 1, 0}, {2, 0, 10, 0}, {2, 0, 0, 0}}, 512),
                    {0, 1, 10, 0}},
        RestoreCase{"IndexNone", records({{2, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0xff, 0xff}}, 388), {0, 0, -1, 0}},
        RestoreCase{"OnlyFirstFourBytes", bytes({2, 0, 1, 0}), {1, 0, 0, 0}},
        RestoreCase{"OnlyFirstRecord", records({{2, 0, 1, 0}}, 128, '\x7f'), {1, 0, 0, 0}},
        RestoreCase{"ShortFourthRecord",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 4, 0}, {2, 0, 1, 0}}, 388),
                    {1, 1, 4, 1}},
        RestoreCase{"Greyed",
                    records({{2, 0, 2, 0}, {2, 0, 2, 0}, {2, 0, 2, 0}, {2, 0, 2, 0}}, 512),
                    {2, 2, 2, 2}},
        RestoreCase{"TagNone",
                    records({{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 7, 0}, {0, 0, 1, 0}}, 512),
                    {0, 0, 0, 0}},
        RestoreCase{"GarbageBehindTheValues",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 6, 0}, {2, 0, 1, 0}}, 512, '\xa5'),
                    {1, 1, 6, 1}},
        // Values the controls do not take give that control's fresh start.
        RestoreCase{"CheckValue3",
                    records({{2, 0, 3, 0}, {2, 0, 1, 0}, {2, 0, 5, 0}, {2, 0, 1, 0}}, 512),
                    {0, 1, 5, 1}},
        RestoreCase{"CheckValueMinus1",
                    records({{2, 0, 1, 0}, {2, 0, 0xff, 0xff}, {2, 0, 5, 0}, {2, 0, 1, 0}}, 512),
                    {1, 0, 5, 1}},
        RestoreCase{"CheckValueHighByte",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 5, 0}, {2, 0, 1, 1}}, 512),
                    {1, 1, 5, 0}},
        RestoreCase{"Index11",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 11, 0}, {2, 0, 1, 0}}, 512),
                    {1, 1, 0, 1}},
        RestoreCase{"IndexMinus2",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 0xfe, 0xff}, {2, 0, 1, 0}}, 512),
                    {1, 1, 0, 1}},
        RestoreCase{"UnknownTag",
                    records({{3, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 5, 0}, {2, 0, 1, 0}}, 512),
                    {0, 1, 5, 1}},
        RestoreCase{"BigEndianTag",
                    records({{0, 2, 1, 0}, {2, 0, 1, 0}, {0, 2, 5, 0}, {2, 0, 1, 0}}, 512),
                    {0, 1, 0, 1}},
        RestoreCase{"CutInsideTheValue",
                    records({{2, 0, 1, 0}, {2, 0, 1, 0}, {2, 0, 5, 0}, {2, 0}}, 387),
                    {1, 1, 5, 0}},
        RestoreCase{"CutInsideTheTag", records({{2, 0, 1, 0}, {2}}, 129), {1, 0, 0, 0}}),
    ByContent());

TEST_F(Settings, FreshStartCreatesAnEmptyFile)
{
    create();
    EXPECT_EQ(shown(), (settings::Choices{0, 0, 0, 0}));
    EXPECT_TRUE(form->Text5->isEnabled());
    // Made only after create(), since QFileInfo may keep what it first learned about a file.
    const QFileInfo file(pathOf(QStringLiteral("tavrel.ini")));
    ASSERT_TRUE(file.isFile());
    EXPECT_EQ(file.size(), 0);
}

TEST_F(Settings, StoredOneRootStartsWithX2Locked)
{
    ASSERT_TRUE(writeAll(pathOf(QStringLiteral("tavrel.ini")), bytes({2, 0, 1, 0})));
    start();
    EXPECT_FALSE(form->Text5->isEnabled());
    EXPECT_EQ(focused(), form->Text1);
    // The locked field still follows: what is typed as x1 appears in it as x2.
    type(form->Text4, QStringLiteral("1,5"));
    EXPECT_EQ(form->Text5->text(), QStringLiteral("1,5"));
}

TEST_F(Settings, GreyedValuesCountAsNotTicked)
{
    // The same stored 2 means greyed for the three check boxes but simply item 2 for the list.
    ASSERT_TRUE(writeAll(pathOf(QStringLiteral("tavrel.ini")),
                         records({{2, 0, 2, 0}, {2, 0, 2, 0}, {2, 0, 2, 0}, {2, 0, 2, 0}}, 512)));
    start();
    EXPECT_EQ(form->Check1->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form->Check2->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form->Check3->checkState(), Qt::PartiallyChecked);

    // x2 does not follow x1.
    EXPECT_TRUE(form->Text5->isEnabled());
    type(form->Text4, QStringLiteral("2"));
    EXPECT_TRUE(form->Text5->text().isEmpty());

    // Coefficients from roots are not recorded...
    type(form->Text5, QStringLiteral("1"));
    click(form->Command5);
    // From the roots 2 and 1 the middle coefficient is -(2 + 1) = -3, which shows that the button
    // did its work although the journal stays empty.
    EXPECT_EQ(form->Text2->text(), QStringLiteral("-3"));
    EXPECT_EQ(form->List1->entryCount(), 0);

    // ...and solutions are.
    click(form->Command1);
    // Solves the coefficients the previous click left in the fields, so the two clicks cannot
    // change places.
    EXPECT_EQ(form->List1->entryCount(), 1);

    // The user's click ticks a greyed box.
    click(form->Check1);
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_FALSE(form->Text5->isEnabled());
}

TEST_F(Settings, UnreadableFileStartsFreshWithALineOnStderrAndOneMessageOnceShown)
{
    // A folder under the file's name makes opening it fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrel.ini")));
    bool messageShown = false;
    // Built by hand instead of through create(), so that the hooks are set before Form_Load runs
    // and a message shown during the load would be noticed.
    form = std::make_unique<Form1>();
    form->endProgram = [this] { programEnded = true; };
    form->showMessage = [&](const QString &) {
        EXPECT_TRUE(form->isVisible()) << "told before the window is shown";
        EXPECT_FALSE(messageShown) << "told twice";
        messageShown = true;
    };
    ::testing::internal::CaptureStderr();
    form->Form_Load();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown(), (settings::Choices{0, 0, 0, 0}));
    EXPECT_TRUE(form->Text5->isEnabled());
    // The load itself only writes to stderr; the message waits until start() shows the window.
    EXPECT_FALSE(messageShown);
    EXPECT_NE(err.find("tavrel.ini"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    start();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messageShown);
}

// --- Save on Exit --------------------------------------------------------------

struct ExitCase {
    const char *name;
    bool oneRoot, recordRoots;
    int selector;
    bool noSolveRecord;
    bool byMenu; // File → Exit instead of the button
};

std::string rowName(const ExitCase &c) { return c.name; }

class SettingsExit : public Settings, public ::testing::WithParamInterface<ExitCase> {};

// The starting point is a fresh start, so one click on a box always means ticked and the values
// written are 0 or 1, never the greyed 2.
TEST_P(SettingsExit, WritesAllFourRecordsAndRestartRestoresThem)
{
    const ExitCase &row = GetParam();
    start();
    // The user's own clicks, starting from a fresh start.
    if (row.oneRoot)
        click(form->Check1);
    if (row.recordRoots)
        click(form->Check2);
    choose(row.selector);
    if (row.noSolveRecord)
        click(form->Check3);
    leaveByExit(row.byMenu);
    EXPECT_TRUE(programEnded);

    const settings::Choices expected{row.oneRoot, row.recordRoots, static_cast<std::int16_t>(row.selector),
                                     row.noSolveRecord};
    // The expected bytes are laid out by hand, without settings::encode, so a mistake there cannot
    // hide itself. Tags go to 0, 128, 256 and 384, values two bytes further; the high bytes stay
    // zero because no value exceeds 10. The row Example puts 1, 0, 3 and 1 at 2, 130, 258 and 386.
    QByteArray file(512, '\0');
    for (int r = 0; r < 4; ++r)
        file[r * 128] = 2;
    file[2] = static_cast<char>(row.oneRoot);
    file[128 + 2] = static_cast<char>(row.recordRoots);
    file[256 + 2] = static_cast<char>(row.selector);
    file[384 + 2] = static_cast<char>(row.noSolveRecord);
    EXPECT_EQ(readAll(pathOf(QStringLiteral("tavrel.ini"))), file);

    // The old form has to go first, so that start() builds a new one that reads the file just
    // written.
    form.reset();
    start();
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(form->Text5->isEnabled(), !row.oneRoot);
}

INSTANTIATE_TEST_SUITE_P(Choices, SettingsExit,
                         ::testing::Values(ExitCase{"Example", true, false, 3, true, false},
                                           ExitCase{"Item10", false, true, 10, false, false},
                                           ExitCase{"Unchanged", false, false, 0, false, false},
                                           ExitCase{"AllByMenu", true, true, 7, true, true}),
                         ByContent());

// The stored file is 300 bytes long, so the fourth record, due at 384, is absent and counts as 0.
// Exit replaces the whole file: the greyed 2 and the -1 are kept, the filler bytes are gone and
// all four records are present.
TEST_F(Settings, RewritesAGreyedValueAsItStands)
{
    ASSERT_TRUE(writeAll(pathOf(QStringLiteral("tavrel.ini")),
                         records({{2, 0, 2, 0}, {0, 0, 0, 0}, {2, 0, 0xff, 0xff}}, 300, '\x33')));
    start();
    click(form->Command3);
    EXPECT_EQ(readAll(pathOf(QStringLiteral("tavrel.ini"))), settings::encode({2, 0, -1, 0}));
}

TEST_F(Settings, ClosingTheWindowSavesNothing)
{
    const QByteArray saved = records({{2, 0, 1, 0}, {2, 0, 0, 0}, {2, 0, 3, 0}, {2, 0, 1, 0}}, 512);
    ASSERT_TRUE(writeAll(pathOf(QStringLiteral("tavrel.ini")), saved));
    start();
    // Three choices are changed, so a save on closing would alter the bytes compared below.
    click(form->Check1);
    click(form->Check2);
    choose(9);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(programEnded);
    EXPECT_EQ(readAll(pathOf(QStringLiteral("tavrel.ini"))), saved);

    form.reset();
    start();
    EXPECT_EQ(shown(), (settings::Choices{1, 0, 3, 1}));
}

TEST_F(Settings, FailedSaveShowsTheReasonThenEnds)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrel.ini")));
    ::testing::internal::CaptureStderr(); // the restore's own complaint
    create();
    (void)::testing::internal::GetCapturedStderr();
    QStringList messages;
    bool endedBeforeMessage = false;
    form->showMessage = [&](const QString &text) {
        messages << text;
        // Notes whether the program had already ended when the message came, which is the only way
        // to check the order afterwards.
        endedBeforeMessage = programEnded;
    };
    start();
    messages.clear(); // what the start told of the restore
    click(form->Check2);
    click(form->Command3);

    // Stops the test here if no message came, since the next lines read the first one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("tavrel.ini"))) << messages[0].toStdString();
    // The reason follows the file's name.
    EXPECT_GT(messages[0].section(QLatin1Char('\n'), 1).trimmed().size(), 0) << messages[0].toStdString();
    EXPECT_FALSE(endedBeforeMessage);
    // A failed save does not keep the user in the program.
    EXPECT_TRUE(programEnded);
    // Nothing is left behind in place of or beside the file.
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("tavrel.ini"))).isDir());
    // Hidden entries are listed too, so a temporary file left by the failed save would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("tavrel.ini")});
}
