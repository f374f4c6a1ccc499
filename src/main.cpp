#include "window/form1.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char *argv[])
{
    // With no display at all Qt would abort with a page about platform plugins.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("tavrel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrel"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    if (!ui::installRussianQtTexts())
        qWarning("tavrel: Qt's Russian translation was not found; its own texts stay in English");

    Form1 form;
    form.Form_Load();
    form.showAtStart();
    return QApplication::exec();
}
