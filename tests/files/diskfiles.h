#pragma once
// What the disk layer's tests share: a clock that always reads the same, the
// bytes of a file, a file written whole, the names in a folder (hidden ones
// too), and a file system filled to its last byte.

#include "journal/logfile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

inline const journal::LineClock fixedClock{[] { return QStringLiteral("01.02.2024"); },
                                           [] { return QStringLiteral("10:20:30"); }};

inline QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

inline bool writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

inline QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Fills the file system of the working folder: whole pages first, then
// single bytes, into "filler".
inline void fillDisk()
{
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray page(4096, 'f');
    while (::write(fd, page.constData(), page.size()) == page.size()) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
}
