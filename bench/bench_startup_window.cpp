// The yardstick of bench_startup: the least a Qt Widgets program does to put
// a window with a line of text on the screen, at Tavrel's size. The text
// matters: the first text a program shows loads the system's font list,
// which costs more than all the rest of this program.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Решение квадратных уравнений"));
    window.setWindowTitle(QStringLiteral("Tavrel 1.02"));
    window.resize(413, 371);
    window.show();
    return QApplication::exec();
}
