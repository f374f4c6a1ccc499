#pragma once
// The disk side shared by the journal file and the settings file: reading a
// regular file without ever blocking on a pipe or a device, and replacing a
// file whole or not at all, or, where its folder takes no new file,
// rewriting it in place (see writeFile). Both file layers report through
// Status.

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
    QString reason;                  // in Russian, when not ok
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

// Which file stands at a path and how it stood when the program last looked:
// the file itself (device and inode) and its content's state (size and time
// of the last change of its content, to the nanosecond the file system
// keeps). Another program that writes the file in place changes its time
// and mostly its size; one that renames another file into place changes its
// inode. A change of the owner or the mode alone changes nothing here.
// Equal identities mean "as far as the file system tells, untouched"; a
// writer that restores the time by hand and keeps the size is not seen.
struct Identity {
    bool exists = false; // a file stood there; all else is 0 when not
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since 1970-01-01 UTC

    bool operator==(const Identity &) const = default;
};

// The identity of what stands at the path now, links followed. Nothing at
// the path, or a path that cannot be looked at, gives an identity with
// `exists` false.
Identity identityOf(const QString &path);

// The user's text for a system error number. The calls below say
// «папка файла удалена» instead of «файл не найден» where the file's folder
// has been removed (the working folder too, which still opens as ".").
QString reasonFor(int error);
// Why a file that is not a regular one is refused.
QString notRegularReason(unsigned mode);

// Reads the regular file at the path (links followed) piece by piece, at
// most `limit` bytes when limit >= 0. The file is opened without blocking and
// checked on the opened descriptor, so a pipe, a socket, a device or a
// folder is refused however it came there. `missing` is set when nothing
// stands at the path. `read`, when given, gets the identity of the opened
// file as it was before its first byte was read (so that a writer busy
// during the read leaves a different identity behind).
Status readFile(const QString &path, const std::function<void(QByteArrayView)> &piece, qint64 limit = -1,
                bool *missing = nullptr, Identity *read = nullptr);

// Puts `bytes` at the path whole, or reports failure with the earlier file
// as it was. A link to a regular file stays a link and its target gets the
// new content; a link loop, a link to nothing and anything but a regular
// file are refused, and so is a link that another user put in a folder
// that everybody may write and that has the sticky bit (as Linux refuses to
// follow it under fs.protected_symlinks). `written`, when given, gets the
// identity of the file that holds the new bytes after a successful write,
// and after a failure once the new file has taken the place of the target
// (the folder's sync failed, so the save is not sure to be on disk).
//
// The bytes go to a new file beside the target, synced, given the earlier
// file's owner and mode (or 0666 less the umask for a file made anew),
// renamed over the target, and the folder synced. The new file has no name
// while it is written where the file system allows that (O_TMPFILE), so a
// kill leaves nothing behind; it is named ".<name>.XXXXXX" in the moment
// before the rename, and from the start where unnamed files are refused.
// Such a name left by a kill is removed by the next save or sweep. A long
// content is written in pieces, each sent on its way to the disk as soon as
// it is written so that the sync waits less; only that sync makes the file
// sure to be on disk, and only its result counts.
//
// Where the folder takes no new file, or refuses to replace the file (a
// folder with the sticky bit and another user's file, or a file mounted on
// the path, as a container mounts one), but the file itself
// is writable, the file is rewritten in place. That is not whole: the room
// for a longer content is reserved first, so a full disk fails before any
// byte changes, and a failed write puts the old bytes back when they could
// be read (else the result says the earlier file is damaged); but a kill
// in the midst of the write leaves the new bytes up to where it got,
// followed by old bytes up to the new end (a shorter content cuts the file
// before writing, so nothing of the old content beyond the new end stays).
Status writeFile(const QString &path, QByteArrayView bytes, Identity *written = nullptr);

// Removes what saves killed midway left beside the file at the path (links
// followed): files named as a save names its new file, regular, of this
// user, locked by no running save and (where the file system grants leases)
// open in no other process, so never one that another running copy of the
// program, or another program naming its files alike, is writing. Gives how
// many it removed.
int sweepLeftovers(const QString &path);

// Creates an empty file when nothing stands at the path; an existing file
// is not touched.
Status createIfMissing(const QString &path);

// The program's one channel for diagnostics: a line on stderr.
void warn(const QString &text);

} // namespace files
