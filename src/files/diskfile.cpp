#include "files/diskfile.h"

#include <QDebug>
#include <QFile>

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace files {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes it and tells whether the close reported no error.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes everything from the offset on, or gives the error number.
int writeAllAt(int fd, QByteArrayView bytes, off_t at)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, static_cast<size_t>(left), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
        at += n;
    }
    return 0;
}

// A long content is written in pieces of this size. Each piece is sent on
// its way to the disk as soon as it is written, so that the disk works on
// it while the next one is copied, and the sync at the end waits only for
// the last ones.
constexpr qsizetype writebackPiece = qsizetype(256) << 10;

// Writes the whole content from the file's start, piece by piece, or gives
// the error number. Starting a piece's writeback only asks for it (it waits
// for nothing, so it takes no write error away from the sync that must
// follow); the last piece is left to that sync.
int writeContent(int fd, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += writebackPiece) {
        const QByteArrayView piece = bytes.sliced(at, std::min(writebackPiece, bytes.size() - at));
        if (const int error = writeAllAt(fd, piece, static_cast<off_t>(at)))
            return error;
        if (at + piece.size() < bytes.size())
            ::sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(piece.size()),
                              SYNC_FILE_RANGE_WRITE);
    }
    return 0;
}

// Everything a descriptor of a regular file holds, from its start.
bool readAll(int fd, QByteArray &into)
{
    into.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        into.append(buffer, n);
    }
}

int syncRetrying(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

mode_t creationMode()
{
    // The process's umask can only be read by setting it, and for that
    // moment it is 0. Only this thread of the program makes files: Qt's
    // others read the display and the session bus, and the one reading the
    // font configuration has ended before the window opens.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

Identity identityFrom(const struct stat &st)
{
    return Identity{true, static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                    static_cast<qint64>(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The identity of the file behind a descriptor; none when it cannot be told.
Identity identityOfDescriptor(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? identityFrom(st) : Identity{};
}

QString danglingLinkReason() { return QStringLiteral("это символическая ссылка на файл, которого нет"); }

QString folderGoneReason() { return QStringLiteral("папка файла удалена"); }

// A name a save gives its new file beside `base` while the file is written:
// "." base "." and six letters or digits.
constexpr int suffixLength = 6;

QByteArray newFileName(const QByteArray &base)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = "." + base + ".";
    for (int i = 0; i < suffixLength; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

bool isNewFileName(QByteArrayView entry, const QByteArray &base)
{
    const qsizetype prefix = base.size() + 2;
    if (entry.size() != prefix + suffixLength || entry[0] != '.' || entry[prefix - 1] != '.'
        || entry.sliced(1, base.size()) != base)
        return false;
    return std::all_of(entry.begin() + prefix, entry.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// The file a save writes, its folder and its name there.
struct Target {
    QByteArray path;
    QByteArray folder;
    QByteArray base;
    Descriptor earlier; // the earlier file, open for writing; none when there is none
    struct stat was {}; // and how it was
};

void placeIn(Target &t)
{
    const qsizetype slash = t.path.lastIndexOf('/');
    t.folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : t.path.first(slash);
    t.base = slash < 0 ? t.path : t.path.sliced(slash + 1);
}

QByteArray folderOf(const QByteArray &path)
{
    Target t;
    t.path = path;
    placeIn(t);
    return t.folder;
}

// Whether the folder has gone: removed (a working folder that was removed
// still opens, with no link left to it) or not there at all.
bool folderGone(const QByteArray &folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return errno == ENOENT;
    return st.st_nlink == 0;
}

// The reason for an error on a file in `folder`: a file not found because
// its folder has gone says so.
QString reasonIn(int error, const QByteArray &folder)
{
    if (error == ENOENT && folderGone(folder))
        return folderGoneReason();
    return reasonFor(error);
}

// Whether each link from `name` on to the file it names in the end may be
// followed: in a folder that everybody may write and that has the sticky
// bit, only a link of the user's own or of the folder's owner may, as Linux
// has it under fs.protected_symlinks, so that a link another user put in a
// shared folder cannot turn a save to a file elsewhere, whether or not the
// system has that protection on.
bool linksMayBeFollowed(const QByteArray &name)
{
    QByteArray at = name;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(at.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return true;
        const QByteArray folder = folderOf(at);
        struct stat shared {};
        if (::stat(folder.constData(), &shared) != 0)
            return true;
        if ((shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH) && link.st_uid != ::geteuid()
            && link.st_uid != shared.st_uid)
            return false;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return true;
        target.truncate(n);
        at = target.startsWith('/') ? target : folder + "/" + target;
    }
    return true;
}

QString foreignLinkReason()
{
    return QStringLiteral("это символическая ссылка, которую другой пользователь поставил в общей папке");
}

// Whether another process has the file locked: a save busy with it.
bool lockedElsewhere(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0; }

// Whether the file is open anywhere but at `fd`: a write lease is granted
// only to the one holder of a file, so another program writing a file of
// the same name pattern (rsync names its new files so too) keeps it. Where
// the file system grants no leases, the lock alone decides.
bool openElsewhere(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        return false;
    return errno != EINVAL;
}

// The new file of a save, beside the target. Where the file system takes
// one it is made unnamed, so that a kill before it is renamed into place
// leaves nothing behind; it gets its name only once its bytes are on disk.
// Elsewhere it is named from the start. Either way it is locked from its
// first moment under a name, which tells a sweep that a save is busy with
// it. A named file not renamed into place is removed with this object.
class NewFile {
public:
    explicit NewFile(const Target &t) : folder_(t.folder), base_(t.base) {}
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    int fd() const { return fd_.get(); }
    const QByteArray &path() const { return path_; }
    void renamed() { path_.clear(); }
    // Gives the file's room back at once.
    void discard()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
        path_.clear();
        fd_.reset();
    }

    // Makes the file, private to the user until it is complete; 0 or the
    // error number.
    int make(bool unnamed)
    {
        if (unnamed) {
            fd_.reset(::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
            if (!fd_.valid())
                return errno;
            return ::flock(fd_.get(), LOCK_EX) == 0 ? 0 : errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = folder_ + "/" + newFileName(base_);
            fd_.reset(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd_.valid()) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            // A sweep may have found the file in the moment before the lock:
            // then it is gone or going, and another is made.
            struct stat st {};
            if (lockedElsewhere(fd_.get()) || ::fstat(fd_.get(), &st) != 0 || st.st_nlink == 0)
                continue;
            path_ = path;
            return 0;
        }
        return EEXIST;
    }

    // Gives an unnamed file its name; 0 or the error number.
    int giveName()
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = folder_ + "/" + newFileName(base_);
            // Through /proc any user may; without it only a privileged one.
            int done = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
            if (done != 0 && errno == ENOENT)
                done = ::linkat(fd_.get(), "", AT_FDCWD, path.constData(), AT_EMPTY_PATH);
            if (done == 0) {
                path_ = path;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

private:
    QByteArray folder_, base_;
    Descriptor fd_;
    QByteArray path_;
};

// Removes the new files that killed saves left beside `base` in `folder`:
// named as a save names them, regular, of this user, with no other name,
// locked by no running save and open nowhere else. Gives how many it
// removed.
int sweepIn(const QByteArray &folder, const QByteArray &base)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!isNewFileName(name, base))
            continue;
        const QByteArray path = folder + "/" + name.toByteArray();
        Descriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || st.st_nlink != 1 || lockedElsewhere(fd.get()) || openElsewhere(fd.get()))
            continue;
        // Still the file looked at, and locked here now.
        struct stat now {};
        if (::lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino
            && ::unlink(path.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// The bytes of the file from its start, on disk. The room for more bytes is
// reserved before any byte changes, so that a full disk fails the rewrite
// with the file as it was; fewer bytes cut the file first, so that what a
// kill in the midst of the write leaves is the new bytes up to where it got
// and old ones after them, never beyond the new end. `touched` tells
// whether the file may have changed.
int rewriteContent(int fd, QByteArrayView content, bool &touched)
{
    touched = false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    const off_t size = static_cast<off_t>(content.size());
    if (size > st.st_size) {
        // A file system that cannot reserve room is written without.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            return errno;
    }
    touched = true;
    if (size < st.st_size && ::ftruncate(fd, size) != 0)
        return errno;
    if (const int error = writeContent(fd, content))
        return error;
    return syncRetrying(fd);
}

// Rewrites the earlier file in place, where the folder takes no new file.
// When the write fails the old bytes, read first, are put back.
Status rewriteInPlace(const Target &t, QByteArrayView bytes, Identity *written)
{
    const int fd = t.earlier.get();
    QByteArray old;
    bool oldKnown = false;
    {
        Descriptor reader(::open(t.path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (reader.valid() && ::fstat(reader.get(), &st) == 0 && st.st_dev == t.was.st_dev
            && st.st_ino == t.was.st_ino)
            oldKnown = readAll(reader.get(), old);
    }
    bool touched = false;
    const int error = rewriteContent(fd, bytes, touched);
    if (error == 0) {
        if (written)
            *written = identityOfDescriptor(fd);
        return Status{};
    }
    bool putBack = !touched;
    if (!putBack && oldKnown) {
        bool again = false;
        putBack = rewriteContent(fd, old, again) == 0;
    }
    return Status::failure(reasonFor(error), putBack ? Earlier::kept : Earlier::damaged);
}

// Opens the file that stands at the path for writing, without truncating
// it: that tells whether it may be written and what it is. A link is
// followed once, to the file it names in the end. Gives a failure when the
// path holds no file a save may replace.
std::optional<Status> openEarlier(const QByteArray &name, Target &t)
{
    constexpr int writeFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    t.path = name;
    t.earlier.reset(::open(t.path.constData(), writeFlags));
    if (!t.earlier.valid() && errno == ELOOP) {
        if (!linksMayBeFollowed(name))
            return Status::failure(foreignLinkReason());
        // The file the system itself reaches through the links, with its
        // own checks, is the one written.
        const Descriptor reached(::open(name.constData(), O_PATH | O_CLOEXEC));
        struct stat is {};
        if (!reached.valid() || ::fstat(reached.get(), &is) != 0)
            return Status::failure(errno == ENOENT ? danglingLinkReason() : reasonFor(errno));
        char *real = ::realpath(name.constData(), nullptr);
        if (!real)
            return Status::failure(errno == ENOENT ? danglingLinkReason() : reasonFor(errno));
        t.path = real;
        std::free(real);
        t.earlier.reset(::open(t.path.constData(), writeFlags));
        if (!t.earlier.valid() && errno == ENOENT)
            return Status::failure(danglingLinkReason());
        struct stat opened {};
        if (t.earlier.valid()
            && (::fstat(t.earlier.get(), &opened) != 0 || opened.st_dev != is.st_dev
                || opened.st_ino != is.st_ino))
            return Status::failure(reasonFor(EAGAIN), Earlier::kept);
    }
    placeIn(t);
    if (t.earlier.valid()) {
        if (::fstat(t.earlier.get(), &t.was) != 0)
            return Status::failure(reasonFor(errno), Earlier::kept);
        if (!S_ISREG(t.was.st_mode))
            return Status::failure(notRegularReason(t.was.st_mode));
        return std::nullopt;
    }
    const int error = errno;
    if (error == ENOENT)
        return std::nullopt;
    // Only a regular file is an earlier file; a folder or a pipe in its
    // place is not.
    struct stat st {};
    const bool there = ::lstat(t.path.constData(), &st) == 0;
    // A pipe with no reader or a socket cannot be opened for writing.
    if (there && (error == ENXIO || error == ENODEV))
        return Status::failure(notRegularReason(st.st_mode));
    const bool regular = there && S_ISREG(st.st_mode);
    return Status::failure(reasonFor(error), regular ? Earlier::kept : Earlier::none);
}

// Owner and mode of the earlier file, or the mode of a file made anew.
int giveModeOf(const Target &t, int fd)
{
    if (!t.earlier.valid())
        return ::fchmod(fd, creationMode()) == 0 ? 0 : errno;
    // Root gives the new file the earlier file's owner and group; another
    // user can give it only the group, where they are in it (a file shared
    // in a group stays writable to the group). A failure leaves the new
    // file the user's; it is written all the same (glibc's checked build
    // warns on a result cast away).
    const bool root = ::geteuid() == 0;
    if (::fchown(fd, root ? t.was.st_uid : uid_t(-1), t.was.st_gid) != 0) {
    }
    return ::fchmod(fd, t.was.st_mode & 07777) == 0 ? 0 : errno;
}

// The bytes in a new file with the earlier file's mode, synced, under its
// temporary name. 0, the error number, or -1 where an unnamed file could be
// made but not named.
int prepareNewFile(const Target &t, NewFile &fresh, bool unnamed, QByteArrayView bytes)
{
    if (const int error = writeContent(fresh.fd(), bytes))
        return error;
    // The owner and mode first, so that the sync takes them to the disk
    // with the bytes.
    if (const int error = giveModeOf(t, fresh.fd()))
        return error;
    if (const int error = syncRetrying(fresh.fd()))
        return error;
    if (unnamed && fresh.giveName() != 0)
        return -1;
    return 0;
}

} // namespace

QString failedSaveMessage(const QString &notSaved, const QString &fileName, const Status &status)
{
    QString text = notSaved + QStringLiteral(": файл %1 не удалось записать").arg(fileName);
    if (status.earlier == Earlier::kept)
        text += QStringLiteral(", прежний файл остался как был");
    else if (status.earlier == Earlier::damaged)
        text += QStringLiteral(", и прежнее содержимое файла вернуть не удалось");
    return text + QStringLiteral(".\nПричина: ") + status.reason + QChar(u'.');
}

QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("на диске нет свободного места");
    case EDQUOT: return QStringLiteral("превышена дисковая квота");
    case EACCES: return QStringLiteral("нет прав доступа");
    case EPERM: return QStringLiteral("операция не разрешена");
    case EROFS: return QStringLiteral("файловая система доступна только для чтения");
    case ENOENT: return QStringLiteral("файл не найден");
    case ENOTDIR: return QStringLiteral("часть пути не является папкой");
    case EISDIR: return QStringLiteral("это папка, а не файл");
    case ELOOP: return QStringLiteral("символические ссылки замкнуты в петлю");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case EFBIG: return QStringLiteral("файл слишком велик");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    case ENOMEM: return QStringLiteral("недостаточно памяти");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("файл занят");
    case ENXIO:
    case ENODEV: return QStringLiteral("это канал или устройство, а не обычный файл");
    case EAGAIN: return QStringLiteral("файл временно недоступен");
    case EEXIST: return QStringLiteral("файл уже существует");
    case EOPNOTSUPP: return QStringLiteral("файловая система не поддерживает эту операцию");
    case EINVAL: return QStringLiteral("недопустимая операция с файлом");
    case EXDEV: return QStringLiteral("файл лежит на другом диске");
    default: return QStringLiteral("системная ошибка %1").arg(error);
    }
}

QString notRegularReason(unsigned mode)
{
    if (S_ISDIR(mode))
        return reasonFor(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("это канал, а не обычный файл");
    if (S_ISSOCK(mode))
        return QStringLiteral("это сокет, а не обычный файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("это устройство, а не обычный файл");
    return QStringLiteral("это не обычный файл");
}

Identity identityOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? identityFrom(st) : Identity{};
}

Status readFile(const QString &path, const std::function<void(QByteArrayView)> &piece, qint64 limit,
                bool *missing, Identity *read)
{
    if (missing)
        *missing = false;
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        if (missing && error == ENOENT)
            *missing = true;
        return Status::failure(reasonIn(error, folderOf(name)));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Status::failure(reasonFor(errno));
    if (!S_ISREG(st.st_mode))
        return Status::failure(notRegularReason(st.st_mode));
    if (read)
        *read = identityFrom(st);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 left = limit;
    while (limit < 0 || left > 0) {
        const qsizetype want = limit < 0 ? buffer.size() : qsizetype(qMin<qint64>(left, buffer.size()));
        const ssize_t n = ::read(fd.get(), buffer.data(), static_cast<size_t>(want));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Status::failure(reasonFor(errno));
        }
        if (n == 0)
            break;
        piece(QByteArrayView(buffer.constData(), n));
        left -= n;
    }
    return Status{};
}

Status writeFile(const QString &path, QByteArrayView bytes, Identity *written)
{
    Target t;
    if (std::optional<Status> refused = openEarlier(QFile::encodeName(path), t))
        return *refused;
    const Earlier ifKept = t.earlier.valid() ? Earlier::kept : Earlier::none;
    // What a killed save left here may be what fills the disk now.
    sweepIn(t.folder, t.base);

    // A new file beside the target, renamed over it once all is on disk:
    // unnamed while it is written where the file system allows, else named.
    for (const bool unnamed : {true, false}) {
        NewFile fresh(t);
        if (const int error = fresh.make(unnamed)) {
            if (unnamed)
                continue;
            if (t.earlier.valid())
                return rewriteInPlace(t, bytes, written);
            return Status::failure(reasonIn(error, t.folder));
        }
        const int error = prepareNewFile(t, fresh, unnamed, bytes);
        if (error < 0)
            continue;
        if (error > 0)
            return Status::failure(reasonIn(error, t.folder), ifKept);
        if (::rename(fresh.path().constData(), t.path.constData()) != 0) {
            const int refusal = errno;
            // A folder with the sticky bit refuses to replace another
            // user's file that the user may still write, and a file that
            // another file is mounted on cannot be replaced either.
            const bool notReplaceable = refusal == EPERM || refusal == EACCES || refusal == EBUSY
                                        || refusal == EXDEV;
            if (notReplaceable && t.earlier.valid()) {
                fresh.discard();
                return rewriteInPlace(t, bytes, written);
            }
            return Status::failure(reasonIn(refusal, t.folder), ifKept);
        }
        fresh.renamed();
        // The data are on disk already: the close can tell nothing more.
        if (written)
            *written = identityOfDescriptor(fresh.fd());
        // The rename itself reaches the disk with the folder. A folder that
        // cannot be opened for reading, or a file system that syncs no
        // folders, leaves that to the system; a sync that fails leaves the
        // save unsure, and that is told.
        Descriptor dir(::open(t.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int unsure = dir.valid() ? syncRetrying(dir.get()) : 0;
        if (unsure != 0 && unsure != EINVAL && unsure != EROFS)
            return Status::failure(reasonFor(unsure));
        return Status{};
    }
    return Status::failure(reasonFor(EIO), ifKept);
}

int sweepLeftovers(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    if (!linksMayBeFollowed(target))
        return 0;
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    Target t;
    t.path = target;
    placeIn(t);
    return sweepIn(t.folder, t.base);
}

Status createIfMissing(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST)
        return Status::failure(reasonIn(errno, folderOf(name)));
    return Status{};
}

void warn(const QString &text) { qWarning().noquote() << QStringLiteral("tavrel: ") + text; }

} // namespace files
