#pragma once
// Fault tests that need a process of their own (a private mount namespace
// with a small tmpfs, an unprivileged user, or a guard against a hang): the
// test program runs one of its own disabled tests as a child under a
// wrapper command, with the child's directory in an environment variable.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

inline constexpr char childDirVariable[] = "TAVREL_FAULT_CHILD_DIR";

// The child's directory; empty in an ordinary run.
inline QString childDir() { return qEnvironmentVariable(childDirVariable); }

struct ChildRun {
    bool ran = false;    // the child test started
    bool passed = false; // and passed
    QString output;
};

// Runs one disabled test of this program as a child under the given command
// (program and arguments before the test program's own). A child that does
// not end within the time is killed and has failed.
inline ChildRun runChild(const QString &program, QStringList arguments, const QString &test, const QString &dir,
                         int milliseconds = 120000)
{
    arguments << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_also_run_disabled_tests")
              << QStringLiteral("--gtest_filter=") + test;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDirVariable), dir);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    ChildRun run;
    if (!child.waitForStarted()) {
        run.output = QStringLiteral("did not start: ") + child.errorString();
        return run;
    }
    const bool ended = child.waitForFinished(milliseconds);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.ran = run.output.contains(QStringLiteral("[ RUN      ] ") + test);
    run.passed = ended && run.ran && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    if (!ended)
        run.output += QStringLiteral("\n(the child did not end in time and was killed)");
    return run;
}
