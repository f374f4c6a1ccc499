// The solution window's numbers and pictures: the whole content (steps and
// exact roots) for coefficients of 15 significant digits each and for the
// longest fields, the window brought up to date, the PDF of the solution,
// and one repaint of the graph at several zooms, against their goals.

#include "calc/steps.h"
#include "explain/parabolagraph.h"
#include "explain/solutionpaper.h"
#include "explain/solutionwindow.h"
#include "window/form1.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double contentGoalSeconds = 0.005;
constexpr double repaintGoalSeconds = 0.016;
constexpr int samples = 200;
// The window for the longest fields and the PDF: fewer runs, each longer.
constexpr int paperSamples = 20;
constexpr double paperGoalSeconds = 0.020;

// Equations whose coefficients have 15 significant digits each: two
// irrational roots with long integers under the root, complex roots, roots
// far apart, and huge and tiny magnitudes.
const std::vector<calc::EquationTexts> equations = {
    {"1,23456789012345", "-9,87654321098765", "3,14159265358979"},
    {"7,77777777777777", "1,23456789012345", "9,99999999999999"},
    {"1,00000000000001", "-100000000,000001", "1,00000000000001"},
    {"1,23456789012345E+150", "-9,87654321098765E+152", "3,14159265358979E+154"},
    {"1,23456789012345E-150", "9,87654321098765E-148", "-3,14159265358979E-146"},
    {"-2,71828182845905E+300", "1,41421356237310E+154", "1,73205080756888E+8"},
    // Integers of hundreds of digits under the root: D and a root beyond a double.
    {"1,23456789012345E-300", "9,87654321098765E+300", "1,11111111111111E+300"},
    {"4,94065645841247E-324", "1,23456789012345E-320", "-9,87654321098765E+300"},
};

// The hardest fields a user can type: 32 767 digits each (the most a field
// holds), and numbers as far apart as the program reads (1E-99999 beside
// 1E+300), whose exact values have hundreds of thousands of digits.
constexpr double longestGoalSeconds = 0.020;
const std::vector<calc::EquationTexts> longest = [] {
    const std::string sevens = "1," + std::string(32765, '7'), threes = "-9," + std::string(32764, '3');
    return std::vector<calc::EquationTexts>{
        {sevens, threes, sevens},
        {"1E-99999", "1", "1E-99999"},
        {"1E-99999", "-1E+300", "1E+300"},
        {"1E-99999", sevens, threes},
    };
}();

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
    std::vector<double> times;
    double median() const
    {
        std::vector<double> t = times;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }
    double worst() const { return *std::max_element(times.begin(), times.end()); }
};

template <typename F>
Figures timed(F &&work, int runs = samples)
{
    Figures f;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        f.times.push_back(seconds(Clock::now() - start));
    }
    return f;
}

const char *verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Zoom {
    const char *name;
    double factor; // of the first view's width, about the first root or the vertex
};
const Zoom zooms[] = {{"first view", 1},
                      {"zoomed in 1E+06", 1e-6},
                      {"zoomed in to the limit", 1e-30},
                      {"zoomed out 1E+10", 1e10},
                      {"zoomed out to the limit", 1e300}};

// Sets the view to the first one scaled about the graph's first mark.
void zoomTo(ParabolaGraph &graph, const calc::Explanation &e, double factor)
{
    graph.showFirstView();
    const calc::GraphMark &m = e.marks.front();
    graph.zoomAt(graph.toPixel(m.x, m.y, graph.size()), factor);
}

void report(Form1 &form)
{
    std::printf("Solution window, %d runs each\n", samples);
    // The goals hold for the median run; the worst run shows what a busy
    // machine adds (the load average is printed with it).
    double worstContent = 0, worstWindow = 0, worstRepaint = 0; // of the medians
    double loads[3] = {0, 0, 0};
    if (getloadavg(loads, 3) > 0)
        std::printf("  load average %.1f while measuring\n", loads[0]);
    std::printf("  content (steps and exact roots), median / worst:\n");
    for (const calc::EquationTexts &t : equations) {
        const Figures f = timed([&] { benchmark::DoNotOptimize(calc::plainText(calc::explainEquation(t))); });
        worstContent = std::max(worstContent, f.median());
        std::printf("    a=%-24s %8.3f / %8.3f ms\n", t.a.c_str(), f.median() * 1e3, f.worst() * 1e3);
    }

    double worstLongest = 0;
    std::printf("  content for the longest fields, median / worst:\n");
    for (const calc::EquationTexts &t : longest) {
        const Figures f = timed([&] { benchmark::DoNotOptimize(calc::plainText(calc::explainEquation(t))); });
        worstLongest = std::max(worstLongest, f.median());
        std::printf("    a=%-12.12s b=%-12.12s %8.3f / %8.3f ms\n", t.a.c_str(), t.b.c_str(), f.median() * 1e3,
                    f.worst() * 1e3);
    }

    // The same in the window: the fields read, the steps laid out as rich
    // text and the graph given its curve.
    form.mnuExplain->trigger();
    SolutionWindow *window = form.solutionWindow();
    window->resize(1040, 580);
    std::printf("  the window brought up to date (refresh), median / worst:\n");
    for (const calc::EquationTexts &t : equations) {
        form.Text1->setText(QString::fromStdString(t.a));
        form.Text2->setText(QString::fromStdString(t.b));
        form.Text3->setText(QString::fromStdString(t.c));
        const Figures f = timed([&] { window->refresh(); });
        worstWindow = std::max(worstWindow, f.median());
        std::printf("    a=%-24s %8.3f / %8.3f ms\n", t.a.c_str(), f.median() * 1e3, f.worst() * 1e3);
    }

    // The hardest case in the window: the longest fields.
    double worstWindowLongest = 0;
    std::printf("  the window brought up to date for the longest fields, median / worst of %d:\n",
                paperSamples);
    for (const calc::EquationTexts &t : longest) {
        form.Text1->setText(QString::fromStdString(t.a));
        form.Text2->setText(QString::fromStdString(t.b));
        form.Text3->setText(QString::fromStdString(t.c));
        const Figures f = timed([&] { window->refresh(); }, paperSamples);
        worstWindowLongest = std::max(worstWindowLongest, f.median());
        std::printf("    a=%-12.12s b=%-12.12s %8.3f / %8.3f ms\n", t.a.c_str(), t.b.c_str(), f.median() * 1e3,
                    f.worst() * 1e3);
    }

    // The PDF made whole in memory: the steps laid out for A4 and the graph
    // drawn into it (the write to disk is the journal's writer, measured by
    // the journal's benchmark).
    double worstPaper = 0, worstPaperLongest = 0;
    std::printf("  the PDF of the solution, median / worst of %d:\n", paperSamples);
    auto paperOf = [&](const std::vector<calc::EquationTexts> &set, double &worst) {
        for (const calc::EquationTexts &t : set) {
            const calc::Explanation e = calc::explainEquation(t);
            ParabolaGraph paperGraph;
            paperGraph.resize(600, 400);
            paperGraph.setExplanation(e);
            QByteArray bytes;
            const Figures f = timed([&] { bytes = paper::pdf(e, paperGraph, QDate(2026, 12, 24)); },
                                    paperSamples);
            worst = std::max(worst, f.median());
            std::printf("    a=%-12.12s b=%-12.12s %8.3f / %8.3f ms, %lld bytes\n", t.a.c_str(), t.b.c_str(),
                        f.median() * 1e3, f.worst() * 1e3, static_cast<long long>(bytes.size()));
        }
    };
    paperOf(equations, worstPaper);
    std::printf("  the PDF for the longest fields, median / worst of %d:\n", paperSamples);
    paperOf(longest, worstPaperLongest);

    // One repaint of the graph at the window's size, at scale 1 and 2.
    ParabolaGraph &graph = *window->graph;
    graph.resize(600, 500);
    for (int scale : {1, 2}) {
        std::printf("  one repaint of the graph, %dx%d at scale %d, median / worst:\n", graph.width(),
                    graph.height(), scale);
        QImage image(graph.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        for (const calc::EquationTexts &t : {equations[0], equations[1], equations[2]}) {
            const calc::Explanation e = calc::explainEquation(t);
            graph.setExplanation(e);
            for (const Zoom &z : zooms) {
                zoomTo(graph, e, z.factor);
                const Figures f = timed([&] {
                    QPainter painter(&image);
                    graph.render(painter, graph.size());
                });
                worstRepaint = std::max(worstRepaint, f.median());
                std::printf("    a=%-18s %-24s %8.3f / %8.3f ms\n", t.a.c_str(), z.name, f.median() * 1e3,
                            f.worst() * 1e3);
            }
        }
    }
    std::printf("Goals:\n");
    std::printf("  content under %.0f ms (slowest median %.3f ms): %s\n", contentGoalSeconds * 1e3,
                worstContent * 1e3, verdict(worstContent < contentGoalSeconds));
    std::printf("  content for the longest fields under %.0f ms (slowest median %.3f ms): %s\n",
                longestGoalSeconds * 1e3, worstLongest * 1e3, verdict(worstLongest < longestGoalSeconds));
    std::printf("  the window brought up to date under %.0f ms (slowest median %.3f ms): %s\n",
                contentGoalSeconds * 1e3, worstWindow * 1e3, verdict(worstWindow < contentGoalSeconds));
    std::printf("  the window for the longest fields under %.0f ms (slowest median %.3f ms): %s\n",
                longestGoalSeconds * 1e3, worstWindowLongest * 1e3,
                verdict(worstWindowLongest < longestGoalSeconds));
    std::printf("  the PDF page under %.0f ms (slowest median %.3f ms): %s\n", paperGoalSeconds * 1e3,
                worstPaper * 1e3, verdict(worstPaper < paperGoalSeconds));
    std::printf("  the PDF for the longest fields under %.0f ms (slowest median %.3f ms): %s\n",
                paperGoalSeconds * 1e3, worstPaperLongest * 1e3, verdict(worstPaperLongest < paperGoalSeconds));
    std::printf("  repaint of the graph under %.0f ms at any zoom (slowest median %.3f ms): %s\n\n",
                repaintGoalSeconds * 1e3, worstRepaint * 1e3, verdict(worstRepaint < repaintGoalSeconds));
}

void BM_Content(benchmark::State &state)
{
    const calc::EquationTexts &t = equations[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::explainEquation(t));
}
BENCHMARK(BM_Content)->DenseRange(0, static_cast<int>(equations.size()) - 1)->Unit(benchmark::kMicrosecond);

void BM_Repaint(benchmark::State &state)
{
    static ParabolaGraph graph;
    graph.resize(600, 500);
    const calc::Explanation e = calc::explainEquation(equations[0]);
    graph.setExplanation(e);
    zoomTo(graph, e, zooms[state.range(0)].factor);
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        graph.render(painter, graph.size());
    }
    state.SetLabel(zooms[state.range(0)].name);
}
BENCHMARK(BM_Repaint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        Form1 form;
        form.endProgram = [] {};
        form.showAtStart();
        report(form);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
