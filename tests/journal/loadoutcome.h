#pragma once
// A load of log.txt as one value: its status together with what it read.

#include "journal/logfile.h"

#include <QString>

struct LoadOutcome {
    bool ok = false;
    QString reason;
    journal::Loaded loaded;
};

inline LoadOutcome loadFile(const QString &path)
{
    LoadOutcome o;
    const files::Status s = journal::loadJournalFile(path, o.loaded);
    o.ok = s.ok;
    o.reason = s.reason;
    return o;
}
