// The journal at its capacity in the real, shown window: filling it entry by
// entry, one add and one delete in a full journal, clearing it, and the
// memory the full journal takes.

#include "journal/journal.h"
#include "window/form1.h"

#include <QApplication>
#include <QStyleFactory>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double fillGoalSeconds = 0.5;
constexpr double stepGoalSeconds = 0.001;
constexpr double memoryGoalBytes = 20.0 * 1024 * 1024;
constexpr int stepSamples = 200;

Form1 *form = nullptr;

// Bodies as solves write them, made beforehand so that only the journal's
// own work is timed.
const std::vector<QString> &bodies()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> b;
        b.reserve(journal::capacity);
        for (int i = 0; i < journal::capacity; ++i) {
            if (i % 3 == 0)
                b.push_back(QStringLiteral("x1=%1,41; x2=-%1,41").arg(i));
            else if (i % 3 == 1)
                b.push_back(QStringLiteral("x=%1,5").arg(i));
            else
                b.push_back(QStringLiteral("Нет решений"));
        }
        return b;
    }();
    return all;
}

// Lets the window do what follows each handler in the running program:
// lay out the list and paint.
void settle() { QCoreApplication::processEvents(); }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void add(int i)
{
    if (!form->addtojournal(bodies()[static_cast<std::size_t>(i)]))
        std::fprintf(stderr, "the journal refused entry %d\n", i + 1);
}

// Brings the journal to its capacity without timing it: with the list hidden
// the view leaves its layout for the moment it is shown again.
void refill()
{
    form->List1->hide();
    for (int i = form->List1->entryCount(); i < journal::capacity; ++i)
        add(i);
    form->List1->show();
    settle();
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double heapBytes() { return static_cast<double>(mallinfo2().uordblks); }

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

struct Steps {
    std::vector<double> times;
    double median() const
    {
        std::vector<double> t = times;
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        return t[t.size() / 2];
    }
    double worst() const { return *std::max_element(times.begin(), times.end()); }
};

const char *verdict(bool holds) { return holds ? "holds" : "NOT MET"; }

template <class Step>
double timed(Step step)
{
    const Clock::time_point start = Clock::now();
    step();
    settle();
    return seconds(Clock::now() - start);
}

// The figures and goals, on a journal filled once from empty.
void reportJournal()
{
    form->Command4_Click();
    settle();
    const double rssBefore = residentBytes(), heapBefore = heapBytes();

    // The fill, with each entry added as a solve adds it (selected, the
    // result box rewritten), and the window brought up to date at the end.
    constexpr int slice = 1000;
    double firstSlice = 0, lastSlice = 0;
    const double fill = timed([&] {
        const Clock::time_point start = Clock::now();
        Clock::time_point lastStart = start;
        for (int i = 0; i < journal::capacity; ++i) {
            if (i == slice)
                firstSlice = seconds(Clock::now() - start);
            if (i == journal::capacity - slice)
                lastStart = Clock::now();
            add(i);
        }
        lastSlice = seconds(Clock::now() - lastStart);
    });
    const double rssFull = residentBytes(), heapFull = heapBytes();

    // Deleting the selected (last) entry of the full journal, then adding it
    // back so that the journal is full again.
    Steps deletes, adds;
    for (int k = 0; k < stepSamples; ++k) {
        deletes.times.push_back(timed([] { form->Command6_Click(); }));
        adds.times.push_back(timed([] { add(journal::capacity - 1); }));
    }
    const int entries = form->List1->entryCount();

    // What the list view redoes from scratch on every insertion and removal.
    const double layout = timed([] { form->List1->doItemsLayout(); });

    bool refused = false;
    const double refusal = timed([&] { refused = !form->addtojournal(bodies().front()); });
    const double clear = timed([] { form->Command4_Click(); });

    const double rssGrowth = rssFull - rssBefore, heapGrowth = heapFull - heapBefore;
    std::printf("Journal of %d entries in the shown window\n", entries);
    std::printf("  fill from empty, %d adds:             %10.1f ms\n", journal::capacity, fill * 1e3);
    std::printf("    its first %d adds:                   %10.1f ms\n", slice, firstSlice * 1e3);
    std::printf("    its last %d adds:                    %10.1f ms\n", slice, lastSlice * 1e3);
    std::printf("  one add to a full journal, median:   %10.3f ms (worst of %d: %.3f ms)\n",
                adds.median() * 1e3, stepSamples, adds.worst() * 1e3);
    std::printf("  one delete in a full journal, median:%10.3f ms (worst of %d: %.3f ms)\n",
                deletes.median() * 1e3, stepSamples, deletes.worst() * 1e3);
    std::printf("  one layout of the full list view:    %10.3f ms\n", layout * 1e3);
    std::printf("  add refused by the full journal:     %10.4f ms (%s)\n", refusal * 1e3,
                refused ? "refused" : "NOT refused");
    std::printf("  clear the full journal:              %10.3f ms\n", clear * 1e3);
    std::printf("  memory of the full journal:          %10.2f MiB resident, %.2f MiB heap\n", mib(rssGrowth),
                mib(heapGrowth));
    std::printf("Goals:\n");
    std::printf("  whole fill under %.1f s: %s\n", fillGoalSeconds, verdict(fill < fillGoalSeconds));
    std::printf("  one add and one delete in a full journal under %.0f ms (median): %s\n",
                stepGoalSeconds * 1e3,
                verdict(adds.median() < stepGoalSeconds && deletes.median() < stepGoalSeconds));
    std::printf("  full journal under %.0f MiB (resident and heap growth): %s\n\n", mib(memoryGoalBytes),
                verdict(rssGrowth < memoryGoalBytes && heapGrowth < memoryGoalBytes));
    std::fflush(stdout);
}

// --- The same steps, repeated by the benchmark library ---------------------

// The fill from empty is not repeated here: shown, it takes as long as the
// figure above says, every time.
void BM_AddToFullJournal(benchmark::State &state)
{
    refill();
    for (auto _ : state) {
        form->Command6_Click();
        settle();
        state.SetIterationTime(timed([] { add(journal::capacity - 1); }));
    }
}
BENCHMARK(BM_AddToFullJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DeleteInFullJournal(benchmark::State &state)
{
    refill();
    for (auto _ : state) {
        state.SetIterationTime(timed([] { form->Command6_Click(); }));
        add(journal::capacity - 1);
        settle();
    }
}
BENCHMARK(BM_DeleteInFullJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ClearFullJournal(benchmark::State &state)
{
    for (auto _ : state) {
        refill();
        state.SetIterationTime(timed([] { form->Command4_Click(); }));
    }
}
BENCHMARK(BM_ClearFullJournal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    Form1 window;
    window.showMessage = [](const QString &) {};
    window.endProgram = [] {};
    window.askToSave = [] { return Form1::SaveAnswer::discard; };
    window.showAtStart();
    settle();
    form = &window;
    bodies();

    reportJournal();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form = nullptr;
    return 0;
}
