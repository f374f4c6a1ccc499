// Save and Load of a full journal (32767 entries) against the least any
// program must do for the same file: a durable write of the same bytes
// (write, fsync, rename, folder fsync) and a read of them decoded from
// Windows-1251 by iconv. Also the load of a file of one 100 MB line. Prints
// the times, each ratio with its goal and verdict, and the peak memory.

#include "journal/logfile.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QTemporaryDir *workDir = nullptr;

QString pathOf(const char *name) { return workDir->filePath(QString::fromLatin1(name)); }

double peakMegabytes()
{
    rusage usage{};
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

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The floor of Save: the same bytes into a new file, synced, renamed over
// the earlier one, and the folder synced so that the rename is on disk too.
void DurableWrite(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(workDir->path());
    const QByteArray target = folder + "/durable.txt", temporary = folder + "/.durable.txt.new";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && writeAll(fd, fileBytes()) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool renamed = written && ::rename(temporary.constData(), target.constData()) == 0 && dir >= 0
                             && ::fsync(dir) == 0;
        if (dir >= 0)
            ::close(dir);
        if (!renamed)
            state.SkipWithError("durable write failed");
    }
    finish(state);
}

// The file layer alone: the bytes, made once, written as Save writes them.
void WriteFile(benchmark::State &state)
{
    for (auto _ : state)
        if (!journal::saveJournalFile(pathOf("log.txt"), fileBytes()).ok)
            state.SkipWithError("write failed");
    finish(state);
}

// The bytes of the file alone, made as Save makes them.
void Encode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(journal::encodeJournal(entries(), journal::systemClock()));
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

// The floor of Load: the file read whole and decoded from Windows-1251 into
// UTF-16, the form of a QString, by glibc's iconv.
void ReadDecode(benchmark::State &state)
{
    journal::saveJournalFile(pathOf("log.txt"), fileBytes());
    const QByteArray path = QFile::encodeName(pathOf("log.txt"));
    const iconv_t codec = iconv_open("UTF-16LE", "CP1251");
    if (codec == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv has no CP1251");
        return;
    }
    std::vector<char> bytes(static_cast<std::size_t>(fileBytes().size()));
    std::vector<char> text(bytes.size() * 2);
    for (auto _ : state) {
        std::size_t got = 0;
        if (const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
                got += static_cast<std::size_t>(n);
            ::close(fd);
        }
        char *in = bytes.data(), *out = text.data();
        std::size_t inLeft = got, outLeft = text.size();
        iconv(codec, nullptr, nullptr, nullptr, nullptr);
        if (got != bytes.size() || iconv(codec, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            state.SkipWithError("read and decode failed");
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    iconv_close(codec);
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

// Keeps the time of each benchmark for the summary at the end: the median of
// its runs, which are several under --benchmark_repetitions, or the median
// that the library computed where only aggregates are reported.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                runs_[name].push_back(run.GetAdjustedRealTime()); // all in ms
            else if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime)
                medians_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // In ms; 0 where the benchmark did not run or failed.
    double milliseconds(const std::string &name) const
    {
        if (const auto m = medians_.find(name); m != medians_.end())
            return m->second;
        const auto r = runs_.find(name);
        if (r == runs_.end() || r->second.empty())
            return 0;
        std::vector<double> t = r->second;
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> runs_;
    std::map<std::string, double> medians_;
};

} // namespace

// First, so that its rise of the peak is its own.
BENCHMARK(LoadOneLineOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DurableWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowSave)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowLoad)->Unit(benchmark::kMillisecond);

namespace {

struct Goal {
    const char *what;
    const char *floor;
    const char *floorName;
    double mostTimes; // of the floor
};

const Goal goals[] = {
    {"Save", "DurableWrite", "durable write", 1.2},
    {"WindowSave", "DurableWrite", "durable write", 1.2},
    {"Load", "ReadDecode", "read and decoding", 1.2},
    {"WindowLoad", "ReadDecode", "read and decoding", 1.2},
};

} // namespace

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

    // The disk's speed drifts with what else the machine does: by default
    // each benchmark runs 5 times, the runs of all shuffled together, and
    // the summary takes the median of each.
    std::vector<char *> arguments(argv, argv + argc);
    const bool repetitionsGiven = std::any_of(arguments.begin(), arguments.end(), [](const char *a) {
        return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    });
    char repetitions[] = "--benchmark_repetitions=5";
    char shuffled[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven)
        arguments.insert(arguments.begin() + 1, {repetitions, shuffled});
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QDir::setCurrent(previous);

    std::printf("\nA journal of %d entries, %lld bytes, in %s:\n", journal::capacity,
                static_cast<long long>(fileBytes().size()), qPrintable(dir.path()));
    const double durable = reporter.milliseconds("DurableWrite");
    const double read = reporter.milliseconds("ReadDecode");
    if (durable > 0)
        std::printf("floor: durable write (write, fsync, rename, folder fsync) %8.2f ms\n", durable);
    if (read > 0)
        std::printf("floor: read and decoding from Windows-1251 (iconv)        %8.2f ms\n", read);
    const double encode = reporter.milliseconds("Encode"), write = reporter.milliseconds("WriteFile");
    if (encode > 0 && write > 0 && durable > 0)
        std::printf(
            "Save's parts: making the bytes %.2f ms, writing them %.2f ms (%.2f times the durable write)\n",
            encode, write, write / durable);
    for (const Goal &g : goals) {
        const double t = reporter.milliseconds(g.what), floor = reporter.milliseconds(g.floor);
        if (t <= 0 || floor <= 0)
            continue;
        const double times = t / floor;
        std::printf("%-11s %8.2f ms, %5.2f times the %s; goal <= %.1f: %s\n", g.what, t, times, g.floorName,
                    g.mostTimes, times <= g.mostTimes ? "holds" : "NOT MET");
    }
    std::printf("Peak memory of the process: %.1f MB\n", peakMegabytes());
    return 0;
}
