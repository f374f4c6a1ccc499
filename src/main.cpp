#include "tavrel_config.h"
#include "window/accesskeys.h"
#include "window/desktop.h"
#include "window/form1.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <system_error>
#include <thread>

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
    // Read before QApplication takes its own options off the command line.
    const bool styleAsked = ui::styleAskedFor(argc, argv);
    // Reading the system's font configuration is the longest single step of
    // the start; it runs while Qt connects to the display and loads its
    // plugins, and is done before the first text is measured.
    std::thread fontConfiguration;
    try {
        fontConfiguration = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself when needed.
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVREL_DESKTOP_ID));
    ui::settleStyle(styleAsked);

    if (!ui::installRussianQtTexts())
        qWarning("tavrel: Qt's Russian translation was not found; its own texts stay in English");

    if (fontConfiguration.joinable())
        fontConfiguration.join();
    const ui::AccessKeysInEveryLayout accessKeys(ui::desktopLayouts());
    Form1 form;
    form.Form_Load();
    form.guardJournalAtEnd();
    form.showAtStart();
    return QApplication::exec();
}
