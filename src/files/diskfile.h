#pragma once
// The disk side shared by the journal file and the settings file: reading a
// regular file without ever blocking on a pipe or a device, and replacing a
// file whole or not at all. Both file layers report through Status.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace files {

// What happened to the file that stood at the path before a failed save.
enum class Earlier {
    none,    // there was none
    kept,    // it is byte for byte as it was
    damaged, // written in place, the write failed and the old bytes could not be put back
};

// The outcome of reading or writing one of the program's files.
struct Status {
    bool ok = true;
    QString reason;                 // in Russian, when not ok
    Earlier earlier = Earlier::none; // after a failed save

    explicit operator bool() const { return ok; }
    static Status failure(QString why, Earlier earlier = Earlier::none)
    {
        return Status{false, std::move(why), earlier};
    }
};

// The message after a failed save: what was not saved (as "Журнал не
// сохранён"), that the file could not be written, what became of the earlier
// file and the reason, as in «Журнал не сохранён: файл log.txt не удалось
// записать, прежний файл остался как был.\nПричина: нет свободного места.»
QString failedSaveMessage(const QString &notSaved, const QString &fileName, const Status &status);

// The user's text for a system error number.
QString reasonFor(int error);
// Why a file that is not a regular one is refused.
QString notRegularReason(unsigned mode);

// Reads the regular file at the path (links followed) piece by piece, at
// most `limit` bytes when limit >= 0. The file is opened without blocking and
// checked on the opened descriptor, so a pipe, a socket, a device or a
// folder is refused however it came there. `missing` is set when nothing
// stands at the path.
Status readFile(const QString &path, const std::function<void(QByteArrayView)> &piece,
                qint64 limit = -1, bool *missing = nullptr);

// Puts `bytes` at the path whole, or reports failure with the earlier file
// as it was. A link to a regular file stays a link and its target gets the
// new content; a link loop, a link to nothing and anything but a regular
// file are refused. The bytes go to a new file beside the target, synced
// and renamed over it; where the folder refuses new files but the file
// itself is writable, the file is rewritten in place after its full size
// has been reserved.
Status writeFile(const QString &path, QByteArrayView bytes);

// Creates an empty file when nothing stands at the path; an existing file
// is not touched.
Status createIfMissing(const QString &path);

// The program's one channel for diagnostics: a line on stderr.
void warn(const QString &text);

} // namespace files
