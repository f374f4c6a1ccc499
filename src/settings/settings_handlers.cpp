// Restoring the four remembered choices at start and saving them on Exit.

#include "settings/settingsfile.h"
#include "window/form1.h"

#include <cstdio>

void Form1::Form_Load()
{
    settings::Choices choices;
    QString error;
    // No dialog at start: the program runs on with the fresh-start values.
    if (!settings::restore(choices, &error))
        std::fprintf(stderr, "tavrel: %s: %s\n", qPrintable(settings::fileName()),
                     qPrintable(error));

    // Setting Check1 runs Check1_Click while the window is still hidden.
    (void)Check1->setValue(choices.oneRoot);
    (void)Check2->setValue(choices.recordRoots);
    (void)Combo1->setChosenIndex(choices.rounding);
    (void)Check3->setValue(choices.noSolveRecord);
}

void Form1::Command3_Click()
{
    const settings::Choices choices{Check1->value(), Check2->value(),
                                    static_cast<std::int16_t>(Combo1->currentIndex()),
                                    Check3->value()};
    QString error;
    if (!settings::save(choices, &error)) {
        const QString text = QStringLiteral("Не удалось сохранить настройки в файл %1:\n%2")
                                 .arg(settings::fileName(), error);
        tell(text);
    }
    endProgram();
}
