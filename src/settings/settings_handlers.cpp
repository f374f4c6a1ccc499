// Restoring the four remembered choices at start and saving them on Exit.

#include "journal/logfile.h"
#include "settings/settingsfile.h"
#include "window/form1.h"

void Form1::Form_Load()
{
    // What a save killed midway left beside the program's files goes first.
    for (const char *name : {journal::logFileName, journal::recoveryFileName})
        (void)files::sweepLeftovers(QString::fromLatin1(name));
    (void)files::sweepLeftovers(settings::fileName());

    settings::Choices choices;
    // The program runs on with the fresh-start values; the user hears of it
    // once the window is shown.
    if (const files::Status restored = settings::restore(choices); !restored) {
        files::warn(QStringLiteral("%1: %2").arg(settings::fileName(), restored.reason));
        startNotice_ = QStringLiteral("Настройки не прочитаны из файла %1: %2.\n"
                                      "Программа начинает с настроек по умолчанию.")
                           .arg(settings::fileName(), restored.reason);
    }

    // Setting Check1 runs Check1_Click while the window is still hidden.
    (void)Check1->setValue(choices.oneRoot);
    (void)Check2->setValue(choices.recordRoots);
    (void)Combo1->setChosenIndex(choices.rounding);
    (void)Check3->setValue(choices.noSolveRecord);
}

void Form1::Command3_Click()
{
    if (!journalMayBeLeft())
        return;
    const settings::Choices choices{Check1->value(), Check2->value(),
                                    static_cast<std::int16_t>(Combo1->currentIndex()), Check3->value()};
    if (const files::Status saved = settings::save(choices); !saved) {
        tell(files::failedSaveMessage(QStringLiteral("Настройки не сохранены"), settings::fileName(), saved));
    }
    ending_ = true;
    endProgram();
}
