#pragma once
// A started main window in a temporary working directory of its own, and
// the user's actions on it.

#include "support/rows.h"
#include "window/form1.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates Form1 (Form_Load included) and shows it; the tests that look
    // at the state before the window is shown call create() alone.
    void create();
    void start();
    // start(), then 20 short entries in the journal, more than it shows:
    // "1) x=1" to "20) x=20".
    ui::ListBox *startWithJournalOfTwenty();

    // The user's actions.
    void type(QWidget *field, const QString &text); // real key events, one per character
    void typeChar(QWidget *field, QChar ch);        // one key event for any character
    void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void click(QWidget *widget);    // left mouse click in its middle
    void choose(int selectorIndex); // picks an item of the selector
    // Types a, b and c into empty fields and clicks Solve.
    void solve(const QString &a, const QString &b, const QString &c);

    // Sets a, b and c without typing and clicks Solve.
    void solveAgain(const QString &a, const QString &b, const QString &c);

    // Whether Clear journal, Delete and Save are enabled.
    struct JournalButtons {
        bool clear, del, save;
        bool operator==(const JournalButtons &) const = default;
        friend void PrintTo(const JournalButtons &b, std::ostream *os)
        {
            *os << "clear=" << b.clear << " delete=" << b.del << " save=" << b.save;
        }
    };
    JournalButtons journalButtons() const;
    void setJournalButtons(JournalButtons b);
    QStringList journalEntries() const;

    // The path of a file in the working directory.
    QString pathOf(const QString &name) const;
    QWidget *focused() const;

    QTemporaryDir dir;
    QString previousDir;
    std::unique_ptr<Form1> form;
    bool programEnded = false;
    // The question about an unsaved journal: how often it was asked, and
    // the answer given.
    int saveQuestions = 0;
    Form1::SaveAnswer saveAnswer = Form1::SaveAnswer::discard;
    // The question about a log.txt changed on disk: how often it was asked,
    // and whether the answer is «Перезаписать».
    int overwriteQuestions = 0;
    bool overwriteAnswer = false;
    // The offer of a recovered journal at start: how often it was made, how
    // many entries it named, and the answer given.
    int recoveryQuestions = 0;
    qint64 recoveryEntries = -1;
    Form1::RecoveryAnswer recoveryAnswer = Form1::RecoveryAnswer::later;
};
