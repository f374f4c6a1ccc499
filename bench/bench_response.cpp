// Two waits of the user against a bare Qt Widgets program doing the same in
// the same run: a click on «Решить» until the roots are on the screen, and the
// first opening of the solution window until it is drawn, beside a bare
// window of text opened the same way. Each time is taken in a fresh process
// (a child of this one) in a private Xvfb without a window manager, on a
// session bus of its own as on a desktop: from the event to the X server
// having the repaint that shows its outcome. The programs start alternately,
// each pair in the other order than the last, and the median of the pairs'
// ratios is printed with its goal and verdict.
//
//   bench_response [--pairs N]
// A child: bench_response --child tavrel-click|bare-click|tavrel-open|bare-open

#include "xvfb.h"

#include "explain/solutionwindow.h"
#include "window/desktop.h"
#include "window/form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Paint events of the widgets that `counts` picks, counted wherever they
// happen, inside the act itself too.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QWidget *)> counts) : counts_(std::move(counts))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && counts_(static_cast<QWidget *>(watched)))
            ++paints;
        return false;
    }
    int paints = 0;

private:
    std::function<bool(QWidget *)> counts_;
};

// A round trip to the X server: it has done all that the program sent.
void syncWithServer()
{
    // Qt's offscreen platform answers for X11 too, without a connection.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The ms from `act` until the X server has the repaint that paints a widget
// `shown` picks: the whole window is painted and sent within the same pass
// of the event loop.
double untilPainted(const std::function<bool(QWidget *)> &shown, const std::function<void()> &act)
{
    PaintWatch watch(shown);
    QElapsedTimer timer;
    timer.start();
    act();
    while (watch.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    syncWithServer();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void settle(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        std::exit(3);
    QCoreApplication::processEvents();
}

// The least a Qt program does for the same: three fields, a button, a label
// that gets the roots.
class BareSolver : public QWidget {
public:
    BareSolver()
    {
        auto *fields = new QHBoxLayout;
        for (QLineEdit *&f : field) {
            f = new QLineEdit(this);
            fields->addWidget(f);
        }
        solve = new QPushButton(QStringLiteral("&Решить"), this);
        result = new QLabel(this);
        result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(fields);
        layout->addWidget(solve);
        layout->addWidget(result);
        connect(solve, &QPushButton::clicked, this, [this] {
            const QLocale russian(QLocale::Russian);
            const double a = russian.toDouble(field[0]->text()), b = russian.toDouble(field[1]->text()),
                         c = russian.toDouble(field[2]->text());
            const double d = b * b - 4 * a * c;
            result->setText(QStringLiteral("x1=%1; x2=%2")
                                .arg(russian.toString((-b + std::sqrt(d)) / (2 * a)),
                                     russian.toString((-b - std::sqrt(d)) / (2 * a))));
        });
        resize(413, 371);
    }
    QLineEdit *field[3];
    QPushButton *solve;
    QLabel *result;
};

// Two equations with different roots, solved in turn.
const char *const coefficients[2][3] = {{"1", "-3,5", "2,25"}, {"2", "7,1", "-0,5"}};
constexpr int laterClicks = 9;

// The first click of the process, then the median of later ones.
struct Clicks {
    double first = 0, later = 0;
};

Clicks timeClicks(const std::array<QLineEdit *, 3> &fields, QWidget *button, QWidget *result)
{
    std::vector<double> times;
    for (int i = 0; i <= laterClicks; ++i) {
        for (int f = 0; f < 3; ++f)
            fields[f]->setText(QString::fromLatin1(coefficients[i % 2][f]));
        QCoreApplication::processEvents();
        times.push_back(untilPainted([result](QWidget *w) { return w == result; },
                                     [button] { QTest::mouseClick(button, Qt::LeftButton); }));
    }
    const double first = times.front();
    times.erase(times.begin());
    std::sort(times.begin(), times.end());
    return {first, times[times.size() / 2]};
}

Clicks tavrelClick()
{
    Form1 form;
    form.endProgram = [] {};
    form.showAtStart();
    settle(form);
    return timeClicks({form.Text1, form.Text2, form.Text3}, form.Command1, form.Label7);
}

Clicks bareClick()
{
    BareSolver window;
    window.show();
    settle(window);
    return timeClicks({window.field[0], window.field[1], window.field[2]}, window.solve, window.result);
}

double tavrelOpen()
{
    Form1 form;
    form.endProgram = [] {};
    form.showAtStart();
    settle(form);
    ui::TextBox *fields[] = {form.Text1, form.Text2, form.Text3};
    for (int i = 0; i < 3; ++i)
        fields[i]->setText(QString::fromLatin1(coefficients[0][i]));
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCoreApplication::processEvents();
    return untilPainted([](QWidget *w) { return qobject_cast<SolutionWindow *>(w->window()) != nullptr; },
                        [&] { form.mnuExplain->trigger(); });
}

// A window of rich text of about the same length as the steps, opened from
// the main window.
double bareOpen()
{
    QLabel window(QStringLiteral("Решение квадратных уравнений"));
    window.resize(413, 371);
    window.show();
    settle(window);
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("<p><b>Шаг %1.</b> D = b² − 4ac = (−3,5)² − 4·1·2,25 = 3,25; "
                               "x = (−b ± √D) / 2a</p>")
                    .arg(i);
    std::unique_ptr<QTextBrowser> steps;
    return untilPainted([&](QWidget *w) { return steps && w->window() == steps.get(); },
                        [&] {
                            steps = std::make_unique<QTextBrowser>();
                            steps->setHtml(text);
                            steps->resize(1040, 580);
                            steps->show();
                        });
}

int child(const char *what, int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrel"));
    const bool tavrel = std::strncmp(what, "tavrel", 6) == 0;
    if (tavrel) {
        ui::settleStyle(false);
        ui::installRussianQtTexts();
    }
    const std::string w = what;
    if (w == "tavrel-click" || w == "bare-click") {
        const Clicks c = w == "tavrel-click" ? tavrelClick() : bareClick();
        std::printf("%.4f %.4f\n", c.first, c.later);
    } else if (w == "tavrel-open" || w == "bare-open") {
        std::printf("%.4f\n", w == "tavrel-open" ? tavrelOpen() : bareOpen());
    } else {
        return 2;
    }
    return 0;
}

// Runs this program as a child of the given kind and reads its figures.
std::vector<double> runChild(const std::string &self, const char *what, const std::string &directory,
                             const std::string &display)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        // What Qt notes on its way is no news here.
        if (!std::freopen("/dev/null", "w", stderr) || chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
        execl(self.c_str(), self.c_str(), "--child", what, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<double> figures;
    std::istringstream read(out);
    for (double f; read >> f;)
        figures.push_back(f);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || figures.empty()) {
        std::fprintf(stderr, "bench_response: the child «%s» failed; bench_response --child %s tells why\n",
                     what, what);
        std::exit(1);
    }
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
    const char *title;
    std::size_t index; // among the child's figures
    double goal;       // the most the median ratio may be
};

struct Measure {
    const char *tavrel, *bare;
    const char *bareName;
    std::vector<Figure> figures;
};

const Measure measures[] = {
    {"tavrel-click",
     "bare-click",
     "a bare window's button and label",
     {{"the first click on «Решить» of the process until the roots are shown", 0, 1.5},
      {"a later click on «Решить» (the median of 9) until the roots are shown", 1, 1.5}}},
    {"tavrel-open",
     "bare-open",
     "a bare window of text",
     {{"the solution window's first opening until it is drawn", 0, 1.5}}},
};

void printRange(const char *name, const std::vector<double> &t)
{
    std::printf("  %-34s median %7.3f (min %.3f, max %.3f)\n", name, median(t),
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], 1, argv);
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        std::vector<char *> command = {const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp(command[0], command.data());
        std::fprintf(stderr,
                     "bench_response: dbus-run-session did not start (is the package dbus installed?)\n");
        return 1;
    }
    // A single pair's ratio moves by half its value under load; with 60 pairs
    // the median moves by a few hundredths from one run to the next.
    int pairs = 60;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
    char link[4096];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    if (length <= 0)
        return 1;
    const std::string self(link, static_cast<std::size_t>(length));
    char directory[] = "/tmp/tavrel-bench-response.XXXXXX";
    if (!mkdtemp(directory))
        return 1;

    bench::Xvfb server = bench::startXvfb();
    if (server.display.empty()) {
        std::fprintf(stderr, "bench_response: Xvfb did not start (is the package xvfb installed?)\n");
        return 1;
    }
    std::printf("Response of Tavrel against a bare Qt program, %d pairs of fresh processes each,\n"
                "under Xvfb %s, in ms:\n",
                pairs, server.display.c_str());
    for (const Measure &m : measures) {
        // One of each first, so that both find their libraries in memory.
        runChild(self, m.tavrel, directory, server.display);
        runChild(self, m.bare, directory, server.display);
        std::vector<std::vector<double>> t, b;
        for (int i = 0; i < pairs; ++i) {
            if (i % 2 == 0) {
                t.push_back(runChild(self, m.tavrel, directory, server.display));
                b.push_back(runChild(self, m.bare, directory, server.display));
            } else {
                b.push_back(runChild(self, m.bare, directory, server.display));
                t.push_back(runChild(self, m.tavrel, directory, server.display));
            }
        }
        for (const Figure &f : m.figures) {
            std::vector<double> tf, bf, ratios;
            for (int i = 0; i < pairs; ++i) {
                tf.push_back(t[i].at(f.index));
                bf.push_back(b[i].at(f.index));
                ratios.push_back(tf.back() / bf.back());
            }
            const double ratio = median(ratios);
            std::printf("%s:\n", f.title);
            printRange("Tavrel", tf);
            printRange(m.bareName, bf);
            std::printf("  ratio of the pairs: median %.2f (min %.2f, max %.2f); goal <= %.1f: %s\n", ratio,
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()), f.goal,
                        ratio <= f.goal ? "holds" : "NOT MET");
        }
    }
    double loads[3] = {0, 0, 0};
    if (getloadavg(loads, 3) > 0)
        std::printf("load average while measured: %.1f\n", loads[0]);
    server.stop();
    std::filesystem::remove_all(directory);
    return 0;
}
