// The disk layer's own promises, on plain files in a temporary folder: the
// identity that tells whether another program touched a file.

#include "files/diskfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DiskFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    static QByteArray name(const QString &path) { return QFile::encodeName(path); }
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static files::Identity identityOfARead(const QString &file)
    {
        files::Identity read;
        EXPECT_TRUE(files::readFile(file, [](QByteArrayView) {}, -1, nullptr, &read).ok);
        return read;
    }

    QTemporaryDir dir;
};

// --- Identity ------------------------------------------------------------------

TEST_F(DiskFile, TheIdentityOfAWriteIsWhatAReadAndALookSeeUntilTheFileIsTouched)
{
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "first", &written).ok);
    EXPECT_TRUE(written.exists);
    EXPECT_EQ(written.size, 5);
    EXPECT_EQ(files::identityOf(path("log.txt")), written);
    EXPECT_EQ(identityOfARead(path("log.txt")), written);

    // A change of mode alone is no change of the content.
    ASSERT_EQ(::chmod(name(path("log.txt")).constData(), 0600), 0);
    EXPECT_EQ(files::identityOf(path("log.txt")), written);

    // The same number of bytes written in place: only the time tells.
    struct stat st {};
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    write(path("log.txt"), "other");
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000; // a clock too coarse to tell otherwise
    ASSERT_EQ(::utimensat(AT_FDCWD, name(path("log.txt")).constData(), times, 0), 0);
    const files::Identity inPlace = files::identityOf(path("log.txt"));
    EXPECT_EQ(inPlace.inode, written.inode);
    EXPECT_NE(inPlace, written);
}

TEST_F(DiskFile, AFileRenamedIntoPlaceHasAnotherIdentityEvenWithTheSameSizeAndTime)
{
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "first", &written).ok);
    write(path("other"), "other");
    struct stat st {};
    ASSERT_EQ(::stat(name(path("log.txt")).constData(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name(path("other")).constData(), times, 0), 0);
    ASSERT_EQ(::rename(name(path("other")).constData(), name(path("log.txt")).constData()), 0);
    const files::Identity now = files::identityOf(path("log.txt"));
    EXPECT_TRUE(now.exists);
    EXPECT_EQ(now.modified, written.modified);
    EXPECT_NE(now, written);
}

TEST_F(DiskFile, NothingAtThePathHasNoIdentityAndALinkHasItsTargets)
{
    EXPECT_EQ(files::identityOf(path("log.txt")), files::Identity{});
    files::Identity written;
    ASSERT_TRUE(files::writeFile(path("target"), "bytes", &written).ok);
    ASSERT_EQ(::symlink("target", name(path("log.txt")).constData()), 0);
    EXPECT_EQ(files::identityOf(path("log.txt")), written);
    files::Identity throughTheLink;
    ASSERT_TRUE(files::writeFile(path("log.txt"), "longer bytes", &throughTheLink).ok);
    EXPECT_EQ(files::identityOf(path("target")), throughTheLink);
    EXPECT_EQ(throughTheLink.size, 12);
}

} // namespace
