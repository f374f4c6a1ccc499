// The solution on paper, read back as a reader gets it: the PDF's text by
// pdftotext, its page size by pdfinfo and its picture rendered by pdftoppm;
// the same pages from «Печать…» and «Сохранить как PDF…».

#include "explain/parabolagraph.h"
#include "explain/solutionpaper.h"
#include "explain/solutionwindow.h"
#include "support/formfixture.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// What a poppler tool prints for a file, or the reason it did not run.
QString poppler(const QString &tool, QStringList arguments)
{
    QProcess run;
    run.start(tool, arguments);
    if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2 %3)")
            .arg(tool, run.errorString(), QString::fromLocal8Bit(run.readAllStandardError()));
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Text without its white space (no-break spaces too): lines wrap on paper
// where the steps have none, between factors as at spaces.
QString flat(QString text)
{
    text.removeIf([](QChar ch) { return ch.isSpace(); });
    return text;
}

// A step as it stands on paper: the slash is the division slash there.
QString onPaper(const std::string &step)
{
    return flat(QString::fromStdString(step).replace(u'/', QChar(0x2215)));
}

struct PaperCase {
    const char *name;
    const char *a, *b, *c;
};

using tablerows::PrintTo;

class Paper : public ::testing::TestWithParam<PaperCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the PDF of the equation and returns its path.
    QString pdfOf(const calc::Explanation &e)
    {
        graph.resize(640, 420);
        graph.setExplanation(e);
        const QString path = dir.filePath(QStringLiteral("решение.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(paper::pdf(e, graph, date));
        return path;
    }
    QTemporaryDir dir;
    ParabolaGraph graph;
    const QDate date{2026, 12, 24};
};

TEST_P(Paper, OnePageWithTheDateTheStepsAndTheGraph)
{
    const PaperCase &row = GetParam();
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    ASSERT_FALSE(e.lines.empty());
    const QString path = pdfOf(e);

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();

    const QString text = flat(poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("24.12.2026"))) << text.toStdString();
    // Every step whole, in its order.
    qsizetype at = 0;
    for (const calc::StepLine &line : e.lines) {
        const qsizetype found = text.indexOf(onPaper(line.text), at);
        EXPECT_GE(found, 0) << "missing or out of order: " << line.text << "\nin: " << text.toStdString();
        if (found >= 0)
            at = found;
    }
    if (!e.verdict.empty()) {
        EXPECT_TRUE(text.contains(onPaper(e.verdict))) << text.toStdString();
    }
    if (e.drawable) {
        EXPECT_GE(text.indexOf(flat(QString::fromStdString(e.curveText)), at), 0)
            << "the graph's caption below the steps";
    }

    // The picture: white paper, black text at the top, the blue curve in
    // the lower part where there is a graph.
    const QString png = dir.filePath(QStringLiteral("страница"));
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm gave no picture";
    int white = 0, dark = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            white += c.lightness() > 245;
            dark += y < page.height() / 4 && c.lightness() < 90 && c.saturation() < 40;
            blue += y > page.height() / 4 && c.blue() > 150 && c.red() < 110 && c.blue() - c.red() > 80;
        }
    EXPECT_GT(white, page.width() * page.height() * 8 / 10) << "white paper";
    EXPECT_GT(dark, 100) << "black text at the top";
    EXPECT_EQ(blue > 30, e.drawable) << blue << " pixels of the curve";
}

INSTANTIATE_TEST_SUITE_P(Equations, Paper,
                         ::testing::Values(PaperCase{"TwoSurds", "1", "-2", "-1"},
                                           PaperCase{"NoRealRoot", "1", "2", "5"},
                                           PaperCase{"Linear", "0", "-6", "4"},
                                           PaperCase{"LongDigits", "1", "-100000000,00000001", "1"},
                                           PaperCase{"IncompleteBZero", "1", "0", "-9"}),
                         ByContent());

// Steps longer than a page go on to further pages, whole paragraphs to a
// page, each page with its date; the graph follows the last step.
TEST_F(Paper, LongStepsTakeMorePages)
{
    calc::Explanation e = calc::explainEquation({"1", "-2", "-1"});
    for (int n = 1; n <= 90; ++n)
        e.lines.push_back({calc::StepLine::Kind::Step, "Шаг " + std::to_string(n) + ": x = x"});
    const QString path = pdfOf(e);
    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    const int count = pages.captured(1).toInt();
    EXPECT_GE(count, 3);
    QString all;
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        const QString text = poppler(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("24.12.2026"))) << "page " << n;
        all += text;
    }
    for (int n = 1; n <= 90; ++n)
        EXPECT_EQ(all.count(QStringLiteral("Шаг %1: ").arg(n)), 1) << "step " << n;
    EXPECT_GT(all.lastIndexOf(QStringLiteral("y = x² − 2x − 1")), all.indexOf(QStringLiteral("Шаг 90:")));
}

class PaperFromTheWindow : public FormTest {};

// «Сохранить как PDF…» writes the pages, adding ".pdf" to a name without
// it; «Печать…» and Ctrl+P print the same pages on the printer the dialog
// gives, here one that prints into a file.
TEST_F(PaperFromTheWindow, SavesAndPrintsTheSamePages)
{
    start();
    solve(QStringLiteral("2"), QStringLiteral("-6"), QStringLiteral("4"));
    form->mnuExplain->trigger();
    SolutionWindow *w = form->solutionWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->printButton->text(), QStringLiteral("&Печать…"));
    EXPECT_EQ(w->pdfButton->text(), QStringLiteral("Сохранить как &PDF…"));
    w->askPdfPath = [this] { return pathOf(QStringLiteral("решение")); };
    click(w->pdfButton);
    const QString saved = pathOf(QStringLiteral("решение.pdf"));
    const QString today = paper::dateText(QDate::currentDate());
    const QString savedText = flat(poppler(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")}));
    EXPECT_TRUE(savedText.contains(flat(QStringLiteral("2x² − 6x + 4 = 0")))) << savedText.toStdString();
    EXPECT_TRUE(savedText.contains(today)) << savedText.toStdString();

    int asked = 0;
    const QString printed = pathOf(QStringLiteral("печать.pdf"));
    w->askPrinter = [&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(static_cast<QWidget *>(w->stepsView), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(asked, 1) << "Ctrl+P";
    EXPECT_EQ(flat(poppler(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")})), savedText);

    // Cancelled, nothing is printed.
    QFile::remove(printed);
    w->askPrinter = [&](QPrinter &) { return false; };
    click(w->printButton);
    EXPECT_FALSE(QFile::exists(printed));
}

} // namespace
