#include "files/diskfile.h"

#include <QDebug>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Writes everything at the descriptor's offset, or gives the error number.
int writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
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
    // The process's umask can only be read by setting it; the program has
    // one thread.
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

QString danglingLinkReason()
{
    return QStringLiteral("это символическая ссылка на файл, которого нет");
}

// Rewrites the file behind `fd` in place: the full size is reserved first,
// so that a full disk fails before any old byte changes; when the write
// fails anyway, the old bytes are put back if they could be read.
Status rewriteInPlace(const QByteArray &target, int fd, const struct stat &was, QByteArrayView bytes,
                      Identity *written)
{
    QByteArray old;
    bool oldKnown = false;
    {
        Descriptor reader(::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (reader.valid() && ::fstat(reader.get(), &st) == 0 && st.st_dev == was.st_dev
            && st.st_ino == was.st_ino)
            oldKnown = readAll(reader.get(), old);
    }
    if (!bytes.isEmpty()) {
        // A file system that cannot reserve room is written without; the
        // old bytes are put back if the write fails.
        const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            return Status::failure(reasonFor(error), Earlier::kept);
    }
    auto writeFromStart = [fd](QByteArrayView content) -> int {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return errno;
        if (const int error = writeAll(fd, content))
            return error;
        if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0)
            return errno;
        return syncRetrying(fd);
    };
    const int error = writeFromStart(bytes);
    if (error == 0) {
        if (written)
            *written = identityOfDescriptor(fd);
        return Status{};
    }
    const bool putBack = oldKnown && writeFromStart(old) == 0;
    return Status::failure(reasonFor(error), putBack ? Earlier::kept : Earlier::damaged);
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
    case ENOSPC:
        return QStringLiteral("на диске нет свободного места");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EACCES:
        return QStringLiteral("нет прав доступа");
    case EPERM:
        return QStringLiteral("операция не разрешена");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case ENOENT:
        return QStringLiteral("файл не найден");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case ELOOP:
        return QStringLiteral("символические ссылки замкнуты в петлю");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("недостаточно памяти");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("файл занят");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("это канал или устройство, а не обычный файл");
    case EAGAIN:
        return QStringLiteral("файл временно недоступен");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case EOPNOTSUPP:
        return QStringLiteral("файловая система не поддерживает эту операцию");
    case EINVAL:
        return QStringLiteral("недопустимая операция с файлом");
    case EXDEV:
        return QStringLiteral("файл лежит на другом диске");
    default:
        return QStringLiteral("системная ошибка %1").arg(error);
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

Status readFile(const QString &path, const std::function<void(QByteArrayView)> &piece,
                qint64 limit, bool *missing, Identity *read)
{
    if (missing)
        *missing = false;
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        if (missing && error == ENOENT)
            *missing = true;
        return Status::failure(reasonFor(error));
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
    const QByteArray name = QFile::encodeName(path);
    constexpr int writeFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

    // Open the file that stands at the path for writing, without truncating
    // it: that tells whether it may be written and what it is. A link is
    // followed once, to the file it names in the end.
    QByteArray target = name;
    Descriptor earlier(::open(target.constData(), writeFlags));
    if (!earlier.valid() && errno == ELOOP) {
        char *real = ::realpath(name.constData(), nullptr);
        if (!real)
            return Status::failure(errno == ENOENT ? danglingLinkReason() : reasonFor(errno));
        target = real;
        std::free(real);
        earlier.reset(::open(target.constData(), writeFlags));
        if (!earlier.valid() && errno == ENOENT)
            return Status::failure(danglingLinkReason());
    }
    struct stat was {};
    if (!earlier.valid()) {
        const int error = errno;
        if (error != ENOENT) {
            // Only a regular file is an earlier file; a folder or a pipe in
            // its place is not.
            struct stat st {};
            const bool there = ::lstat(target.constData(), &st) == 0;
            // A pipe with no reader or a socket cannot be opened for writing.
            if (there && (error == ENXIO || error == ENODEV))
                return Status::failure(notRegularReason(st.st_mode));
            const bool regular = there && S_ISREG(st.st_mode);
            return Status::failure(reasonFor(error), regular ? Earlier::kept : Earlier::none);
        }
    } else {
        if (::fstat(earlier.get(), &was) != 0)
            return Status::failure(reasonFor(errno), Earlier::kept);
        if (!S_ISREG(was.st_mode))
            return Status::failure(notRegularReason(was.st_mode));
    }
    const Earlier ifKept = earlier.valid() ? Earlier::kept : Earlier::none;

    // A new file beside the target, renamed over it once all is on disk.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.first(slash);
    const QByteArray base = slash < 0 ? target : target.sliced(slash + 1);
    QByteArray temporary = folder + "/." + base + ".XXXXXX";
    Descriptor fresh(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fresh.valid()) {
        const int error = errno;
        if (earlier.valid())
            return rewriteInPlace(target, earlier.get(), was, bytes, written);
        return Status::failure(reasonFor(error));
    }
    auto fail = [&](int error) {
        fresh.reset();
        ::unlink(temporary.constData());
        return Status::failure(reasonFor(error), ifKept);
    };
    if (const int error = writeAll(fresh.get(), bytes))
        return fail(error);
    if (const int error = syncRetrying(fresh.get()))
        return fail(error);
    if (earlier.valid()) {
        // Owner and mode of the earlier file; changing the owner succeeds
        // only for root, and is not needed otherwise.
        // A failure leaves root the owner; the file is written all the same
        // (glibc's checked build warns on a result cast away).
        if (::geteuid() == 0 && ::fchown(fresh.get(), was.st_uid, was.st_gid) != 0) {
        }
        if (::fchmod(fresh.get(), was.st_mode & 07777) != 0)
            return fail(errno);
    } else if (::fchmod(fresh.get(), creationMode()) != 0) {
        return fail(errno);
    }
    // Neither the rename nor the close changes what the identity holds.
    const Identity result = identityOfDescriptor(fresh.get());
    if (!fresh.close()) {
        const int error = errno;
        ::unlink(temporary.constData());
        return Status::failure(reasonFor(error), ifKept);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return Status::failure(reasonFor(error), ifKept);
    }
    // The rename itself reaches the disk with the folder.
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        (void)syncRetrying(dir.get());
    if (written)
        *written = result;
    return Status{};
}

Status createIfMissing(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST)
        return Status::failure(reasonFor(errno));
    return Status{};
}

void warn(const QString &text)
{
    qWarning().noquote() << QStringLiteral("tavrel: ") + text;
}

} // namespace files
