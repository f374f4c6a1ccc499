#include "window/form1.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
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
