// The solution window's files (the graph's picture, the PDF) on a full disk: a small tmpfs in a mount
// namespace of the child's own, filled until only a few pages are left, at
// sizes below the new file, around its first block and none at all. Each
// row runs in a child process; it asserts what the user is told, that the
// earlier file at the chosen name is byte for byte as it was and that no
// piece of the new one is left beside it. A row with room enough shows that
// the same disk takes the file whole.

#include "explain/solutionwindow.h"
#include "journal/childprocess.h"
#include "support/formfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

using tablerows::PrintTo;

enum class Kind { png, svg, pdf };

struct ExportFault {
    const char *name;
    Kind kind;
    qint64 roomLeft; // bytes the disk has left when the save is tried; < 0: not filled
};

const ExportFault rows[] = {
    {"Png_NoRoomLeft", Kind::png, 0},          {"Png_OnePageLeft", Kind::png, 4096},
    {"Png_SixPagesLeft", Kind::png, 6 * 4096}, {"Svg_OnePageLeft", Kind::svg, 4096},
    {"Pdf_NoRoomLeft", Kind::pdf, 0},          {"Pdf_OnePageLeft", Kind::pdf, 4096},
    {"Png_RoomEnough", Kind::png, -1},         {"Pdf_RoomEnough", Kind::pdf, -1},
};

QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::png: return QStringLiteral("график.png");
    case Kind::svg: return QStringLiteral("график.svg");
    case Kind::pdf: break;
    }
    return QStringLiteral("решение.pdf");
}

// A small picture of another graph, standing at the name before the save.
QByteArray earlierBytes(Kind kind)
{
    if (kind == Kind::svg)
        return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>\n");
    if (kind == Kind::pdf)
        return QByteArrayLiteral("%PDF-1.4\n% an earlier solution\n%%EOF\n");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Fills the file system, then gives back `room` bytes of the filler.
void fillDiskLeaving(qint64 room)
{
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray page(4096, 'f');
    while (::write(fd, page.constData(), page.size()) == page.size()) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    const off_t full = ::lseek(fd, 0, SEEK_END);
    ASSERT_GE(full, room);
    ASSERT_EQ(::ftruncate(fd, full - room), 0);
    ::close(fd);
}

} // namespace

class ExportFaultChild : public FormTest, public ::testing::WithParamInterface<ExportFault> {};

TEST_P(ExportFaultChild, DISABLED_InTheWindow)
{
    const QString here = childDir();
    if (here.isEmpty())
        GTEST_SKIP() << "runs only as the child of ExportFaults.KeepTheEarlierFile";
    ASSERT_TRUE(QDir::setCurrent(here));
    const ExportFault row = GetParam();
    const QString name = fileName(row.kind);
    const QByteArray earlier = earlierBytes(row.kind);
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size() && f.flush());
    }

    start();
    solve(QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("-1"));
    form->mnuExplain->trigger();
    SolutionWindow *w = form->solutionWindow();
    ASSERT_TRUE(w);
    QStringList messages;
    w->showMessage = [&](const QString &text) { messages << text; };
    const QString path = QDir(here).filePath(name);
    w->askSavePath = [&] { return path; };
    w->askPdfPath = [&] { return path; };
    if (row.roomLeft >= 0)
        fillDiskLeaving(row.roomLeft);

    click(row.kind == Kind::pdf ? w->pdfButton : w->saveButton);
    const QString notSaved = row.kind == Kind::pdf ? QStringLiteral("Решение не сохранено")
                                                   : QStringLiteral("График не сохранён");
    if (row.roomLeft < 0) {
        EXPECT_EQ(messages, QStringList());
        const QByteArray saved = contents(name);
        EXPECT_NE(saved, earlier);
        if (row.kind == Kind::png) {
            QImage image;
            EXPECT_TRUE(image.loadFromData(saved, "PNG"));
            EXPECT_GE(image.width(), 640);
        }
        if (row.kind == Kind::pdf) {
            EXPECT_TRUE(saved.startsWith("%PDF-"));
            EXPECT_TRUE(saved.trimmed().endsWith("%%EOF")) << "the whole document";
        }
    } else {
        EXPECT_EQ(messages, QStringList{notSaved + QStringLiteral(": файл ") + QDir::toNativeSeparators(path)
                                        + QStringLiteral(" не удалось записать, прежний файл остался как был.\n"
                                                         "Причина: на диске нет свободного места.")});
        EXPECT_EQ(contents(name), earlier);
    }
    // Nothing but the picture and the filler: no piece of a new file.
    QStringList left = QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                            | QDir::System);
    left.removeAll(QStringLiteral("filler"));
    left.removeAll(QStringLiteral("tavrel.ini")); // the settings file the program makes at start
    EXPECT_EQ(left, QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(Rows, ExportFaultChild, ::testing::ValuesIn(rows), ByContent());

class ExportFaults : public ::testing::TestWithParam<ExportFault> {};

TEST_P(ExportFaults, KeepTheEarlierFile)
{
    const ExportFault row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList arguments = {
        QStringLiteral("-rm"),
        QStringLiteral("sh"),
        QStringLiteral("-c"),
        QStringLiteral("mount -t tmpfs -o size=256k tavrel-test \"$1\" && shift && exec \"$@\""),
        QStringLiteral("sh"),
        dir.path()};
    const QString test = QStringLiteral("Rows/ExportFaultChild.DISABLED_InTheWindow/")
                         + QString::fromLatin1(row.name);
    const ChildRun run = runChild(QStringLiteral("unshare"), arguments, test, dir.path(), 60000);
    if (!run.ran)
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -rm): "
                     << run.output.toStdString();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ExportFaults, ::testing::ValuesIn(rows), ByContent());
