// Save and Load of a full journal (32767 entries), beside a plain write and
// read of the same bytes as the floor, and the load of a file of one 100 MB
// line. Prints the times, their ratios to the floor and the peak memory.

#include "journal/logfile.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QTemporaryDir *workDir = nullptr;

QString pathOf(const char *name) { return workDir->filePath(QString::fromLatin1(name)); }

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QStringList fullJournal()
{
    QStringList entries;
    entries.reserve(journal::capacity);
    for (int n = 1; n <= journal::capacity; ++n)
        entries << (n % 3 ? QStringLiteral("%1) x1=1234,56; x2=-0,0078").arg(n)
                          : QStringLiteral("%1) Нет решений").arg(n));
    return entries;
}

const QStringList &entries()
{
    static const QStringList all = fullJournal();
    return all;
}

const QByteArray &fileBytes()
{
    static const QByteArray bytes = journal::encodeJournal(entries(), journal::systemClock());
    return bytes;
}

void finish(benchmark::State &state)
{
    state.counters["peak_MB"] = peakMegabytes();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileBytes().size());
}

void PlainWrite(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(pathOf("plain.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(fileBytes()) != fileBytes().size())
            state.SkipWithError("plain write failed");
    }
    finish(state);
}

void Save(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = journal::encodeJournal(entries(), journal::systemClock());
        if (!journal::saveJournalFile(pathOf("log.txt"), bytes).ok)
            state.SkipWithError("save failed");
    }
    finish(state);
}

void PlainRead(benchmark::State &state)
{
    journal::saveJournalFile(pathOf("log.txt"), fileBytes());
    for (auto _ : state) {
        QFile file(pathOf("log.txt"));
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(file.readAll());
    }
    finish(state);
}

void Load(benchmark::State &state)
{
    journal::saveJournalFile(pathOf("log.txt"), fileBytes());
    for (auto _ : state) {
        journal::Loaded read;
        if (!journal::loadJournalFile(pathOf("log.txt"), read).ok || read.entries.size() != journal::capacity)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(read);
    }
    finish(state);
}

// The handlers, with the list box filled and emptied as the user sees it.
void WindowSave(benchmark::State &state)
{
    QDir::setCurrent(workDir->path());
    Form1 form;
    form.showMessage = [&state](const QString &) { state.SkipWithError("save failed"); };
    for (const QString &entry : entries())
        form.List1->append(entry);
    for (auto _ : state) {
        form.Command7->setEnabled(true);
        form.Command7_Click();
    }
    finish(state);
}

void WindowLoad(benchmark::State &state)
{
    QDir::setCurrent(workDir->path());
    journal::saveJournalFile(pathOf("log.txt"), fileBytes());
    Form1 form;
    form.showMessage = [&state](const QString &) { state.SkipWithError("load failed"); };
    for (auto _ : state)
        form.Command8_Click();
    if (form.List1->entryCount() != journal::capacity)
        state.SkipWithError("load gave too few entries");
    finish(state);
}

// Written in pieces, so that making the file does not raise the peak.
void writeOneLineFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("header\r\n-------\r\n");
    const QByteArray piece(1 << 20, 'x');
    for (qint64 written = 0; written < size; written += piece.size())
        file.write(piece);
    file.write("\r\n");
}

void LoadOneLineOf100MB(benchmark::State &state)
{
    const double before = peakMegabytes();
    writeOneLineFile(pathOf("huge.txt"), qint64(100) << 20);
    for (auto _ : state) {
        journal::Loaded read;
        if (!journal::loadJournalFile(pathOf("huge.txt"), read).ok || read.entries.size() != 1
            || read.report.cut != 1)
            state.SkipWithError("huge load failed");
        benchmark::DoNotOptimize(read);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_rise_MB"] = peakMegabytes() - before;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t(100) << 20));
    QFile::remove(pathOf("huge.txt"));
}

// Keeps the mean time of each benchmark for the ratios at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.iterations > 0)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime(); // all in ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

} // namespace

// First, so that its rise of the peak is its own.
BENCHMARK(LoadOneLineOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowSave)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowLoad)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    workDir = &dir;
    const QString previous = QDir::currentPath();

    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QDir::setCurrent(previous);

    auto &ms = reporter.milliseconds;
    auto ratio = [&ms](const char *what, const char *floor) {
        if (ms.count(what) && ms.count(floor) && ms[floor] > 0)
            std::printf("%-12s %8.2f ms, %5.1f times the %s of %.2f ms\n", what, ms[what],
                        ms[what] / ms[floor], floor, ms[floor]);
    };
    std::printf("\nA journal of %d entries, %lld bytes:\n", journal::capacity,
                static_cast<long long>(fileBytes().size()));
    ratio("Save", "PlainWrite");
    ratio("WindowSave", "PlainWrite");
    ratio("Load", "PlainRead");
    ratio("WindowLoad", "PlainRead");
    std::printf("Peak memory of the process: %.1f MB\n", peakMegabytes());
    return 0;
}
