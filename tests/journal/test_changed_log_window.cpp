// A log.txt that another program changes after this run loaded or saved it:
// Save asks before it overwrites the change, and only then.

#include "journal/logfile.h"
#include "settings/settingsfile.h"
#include "support/formfixture.h"
#include "support/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using tablerows::PrintTo;

const journal::LineClock fixedClock{[] { return QStringLiteral("24.12.2026"); },
                                    [] { return QStringLiteral("07:45:00"); }};

// How this run last met log.txt before the change.
enum class Look { load, save, none };
// What another program then does to it.
enum class Change { untouched, renamedIntoPlace, rewrittenInPlace, sameSizeLater, touched, removed };

struct ChangeCase {
    Look look;
    Change change;
    bool overwrite; // the answer, where the question is asked
};

bool asks(const ChangeCase &c)
{
    return c.look != Look::none && c.change != Change::untouched && c.change != Change::removed;
}

std::string rowName(const ChangeCase &c)
{
    const char *looks[] = {"AfterLoad", "AfterSave", "NothingReadOrWritten"};
    const char *changes[] = {"Untouched",   "RenamedIntoPlace", "RewrittenInPlace", "SameSizeWrittenLater",
                             "TouchedOnly", "Removed"};
    std::string name = std::string(looks[int(c.look)]) + "_" + changes[int(c.change)];
    if (asks(c))
        name += c.overwrite ? "_Overwrite" : "_Cancel";
    return name;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes into the file that stands at the path, keeping its inode.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Moves the file's time of change a second on, as a later write would on a
// file system whose clock is coarser than two writes in a row.
void laterTime(const QString &path)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class ChangedLogFile : public FormTest {
protected:
    void startTelling()
    {
        create();
        form->showMessage = [this](const QString &text) { messages << text; };
        start();
    }
    QString log() const { return pathOf(QStringLiteral("log.txt")); }

    // Makes this run meet log.txt as the row says, and leaves something
    // unsaved in the journal.
    void meet(Look look)
    {
        solve(QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("2"));
        switch (look) {
        case Look::load:
            writeOther(journal::encodeJournal({QStringLiteral("7) x=7")}, fixedClock));
            click(form->Command8); // the unsaved entry is given up
            ASSERT_EQ(journalEntries(), QStringList{QStringLiteral("7) x=7")});
            break;
        case Look::save: click(form->Command7); break;
        case Look::none: writeOther(journal::encodeJournal({QStringLiteral("7) x=7")}, fixedClock)); break;
        }
        solveAgain(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"));
        ASSERT_TRUE(form->Command7->isEnabled());
        ASSERT_TRUE(form->journalUnsaved);
    }
    void writeOther(const QByteArray &bytes)
    {
        QFile f(log());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // What another program does; gives the bytes log.txt then holds.
    QByteArray change(Change c)
    {
        const QByteArray other = journal::encodeJournal({QStringLiteral("8) x1=1; x2=0")}, fixedClock);
        switch (c) {
        case Change::untouched:
        case Change::touched: break;
        case Change::renamedIntoPlace: {
            QFile f(pathOf(QStringLiteral("other.txt")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(other) == other.size());
            f.close();
            const ino_t before = inodeOf(log());
            EXPECT_EQ(::rename("other.txt", "log.txt"), 0);
            EXPECT_NE(inodeOf(log()), before);
            break;
        }
        case Change::rewrittenInPlace: {
            const QByteArray was = readAll(log());
            rewriteInPlace(log(), other);
            EXPECT_NE(other.size(), was.size());
            break;
        }
        case Change::sameSizeLater: {
            QByteArray same = readAll(log());
            same[same.size() - 3] = same[same.size() - 3] == '1' ? '2' : '1';
            rewriteInPlace(log(), same);
            break;
        }
        case Change::removed: EXPECT_TRUE(QFile::remove(log())); break;
        }
        if (c == Change::touched || c == Change::sameSizeLater)
            laterTime(log());
        return readAll(log());
    }

    QStringList messages;
};

class ChangedLogFileRows : public ChangedLogFile, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedLogFileRows, SaveAsksOnlyAboutAChangeAndOverwritesOnlyOnYes)
{
    const ChangeCase row = GetParam();
    startTelling();
    meet(row.look);
    const QByteArray theirs = change(row.change);
    overwriteAnswer = row.overwrite;
    messages.clear();

    click(form->Command7);

    EXPECT_EQ(overwriteQuestions, asks(row) ? 1 : 0);
    EXPECT_EQ(messages, QStringList());
    if (asks(row) && !row.overwrite) {
        // The other program's file stands as it wrote it; nothing was saved.
        EXPECT_EQ(readAll(log()), theirs);
        EXPECT_TRUE(form->Command7->isEnabled());
        EXPECT_TRUE(form->journalUnsaved);
        EXPECT_NE(focused(), form->Command8);
        // Asked again on the next Save, and overwritten on yes.
        overwriteAnswer = true;
        click(form->Command7);
        EXPECT_EQ(overwriteQuestions, 2);
    }
    EXPECT_EQ(journal::decodeJournal(readAll(log())).entries, journalEntries());
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_FALSE(form->journalUnsaved);

    // The file is now the one this run wrote: the next Save asks nothing.
    const int questions = overwriteQuestions;
    solveAgain(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("1"));
    click(form->Command7);
    EXPECT_EQ(overwriteQuestions, questions);
    EXPECT_EQ(journal::decodeJournal(readAll(log())).entries, journalEntries());
}

namespace {

std::vector<ChangeCase> changeRows()
{
    std::vector<ChangeCase> rows;
    for (Look look : {Look::load, Look::save})
        for (Change c : {Change::untouched, Change::renamedIntoPlace, Change::rewrittenInPlace,
                         Change::sameSizeLater, Change::touched, Change::removed}) {
            rows.push_back({look, c, true});
            if (asks(rows.back()))
                rows.push_back({look, c, false});
        }
    rows.push_back({Look::none, Change::rewrittenInPlace, true});
    return rows;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Changes, ChangedLogFileRows, ::testing::ValuesIn(changeRows()), ByContent());

// Something other than a file in place of log.txt is no change to ask
// about: Save tells why it cannot write there.
TEST_F(ChangedLogFile, AFolderInPlaceIsToldNotAskedAbout)
{
    startTelling();
    meet(Look::save);
    ASSERT_TRUE(QFile::remove(log()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    click(form->Command7);
    EXPECT_EQ(overwriteQuestions, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Журнал не сохранён")))
        << messages.first().toStdString();
    EXPECT_TRUE(form->Command7->isEnabled());
}

// Сохранить in the unsaved-journal question overwrites a changed file only
// on yes too; on no, Exit does not go on and the journal stays.
TEST_F(ChangedLogFile, ExitThatSavesAsksBeforeOverwriting)
{
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "cancel");
        programEnded = false;
        saveQuestions = overwriteQuestions = 0;
        startTelling();
        meet(Look::save);
        const QStringList journalBefore = journalEntries();
        const QByteArray theirs = change(Change::renamedIntoPlace);
        saveAnswer = Form1::SaveAnswer::save;
        overwriteAnswer = overwrite;
        click(form->Command3);
        EXPECT_EQ(saveQuestions, 1);
        EXPECT_EQ(overwriteQuestions, 1);
        EXPECT_EQ(programEnded, overwrite);
        EXPECT_EQ(QFileInfo(pathOf(settings::fileName())).size(), overwrite ? settings::fileSize : 0);
        if (overwrite) {
            EXPECT_EQ(journal::decodeJournal(readAll(log())).entries, journalBefore);
        } else {
            EXPECT_EQ(readAll(log()), theirs);
            EXPECT_EQ(journalEntries(), journalBefore);
            EXPECT_TRUE(form->journalUnsaved);
        }
        EXPECT_EQ(messages, QStringList());
        form.reset();
        ASSERT_TRUE(QFile::remove(log()));
    }
}

// The program's own box: the question, «Перезаписать» and «Отмена» with an
// access key each, Отмена the default. Enter, Escape and a letter typed
// alone keep the file; Alt+П overwrites it.
TEST_F(ChangedLogFile, TheQuestionBoxOverwritesOnlyOnItsButton)
{
    startTelling();
    meet(Look::save);
    const QByteArray theirs = change(Change::renamedIntoPlace);
    form->askToOverwrite = nullptr;

    struct Seen {
        bool box = false, sharpIcon = false;
        QString text, informative, defaultCaption;
        QStringList captions;
    } seen;
    // Answers the box from its own event loop once it is the active window,
    // then closes it with Escape if the key pressed nothing.
    auto answerWith = [&](Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers) {
        seen = Seen{};
        QTimer::singleShot(0, form.get(), [&, key, text, modifiers] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.box = true;
            seen.text = box->text();
            seen.informative = box->informativeText();
            seen.sharpIcon = showsSharpIcon(box, QMessageBox::Question);
            for (QAbstractButton *b : box->buttons())
                seen.captions << b->text();
            if (box->defaultButton())
                seen.defaultCaption = box->defaultButton()->text();
            EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
            QWidget *focusedInBox = box->focusWidget() ? box->focusWidget() : box;
            QTest::sendKeyEvent(QTest::Press, focusedInBox, key, text, modifiers);
            QTest::sendKeyEvent(QTest::Release, focusedInBox, key, text, modifiers);
            bool pressed = false;
            for (QAbstractButton *b : box->buttons())
                pressed = pressed || b->isDown();
            if (box->isVisible() && !pressed)
                QTest::keyClick(box, Qt::Key_Escape);
        });
        click(form->Command7);
    };

    const auto cyrillicPe = static_cast<Qt::Key>(QChar(u'П').unicode());
    answerWith(Qt::Key_Escape, QString(), Qt::NoModifier);
    ASSERT_TRUE(seen.box);
    EXPECT_EQ(seen.text, QStringLiteral("Файл log.txt изменился на диске после того, как журнал был "
                                        "загружен или сохранён. Перезаписать его?"));
    EXPECT_EQ(seen.informative, QStringLiteral("То, что другая программа записала в файл, будет потеряно."));
    seen.captions.sort();
    EXPECT_EQ(seen.captions, (QStringList{QStringLiteral("&Отмена"), QStringLiteral("&Перезаписать")}));
    EXPECT_EQ(seen.defaultCaption, QStringLiteral("&Отмена"));
    EXPECT_TRUE(seen.sharpIcon);
    EXPECT_EQ(readAll(log()), theirs);

    answerWith(Qt::Key_Return, QString(), Qt::NoModifier);
    EXPECT_TRUE(seen.box);
    EXPECT_EQ(readAll(log()), theirs);
    answerWith(cyrillicPe, QStringLiteral("п"), Qt::NoModifier);
    EXPECT_TRUE(seen.box);
    EXPECT_EQ(readAll(log()), theirs);
    EXPECT_TRUE(form->Command7->isEnabled());

    answerWith(cyrillicPe, QStringLiteral("п"), Qt::AltModifier);
    EXPECT_TRUE(seen.box);
    EXPECT_EQ(journal::decodeJournal(readAll(log())).entries, journalEntries());
    EXPECT_FALSE(form->Command7->isEnabled());
    EXPECT_EQ(messages, QStringList());
}
