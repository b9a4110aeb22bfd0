#include "basApiFileOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies go in chunks small enough that the progress dialog is updated well within 200 ms even on
// a slow disk, and large enough to cost nothing against one big copy.
constexpr size_t kChunkBytes = size_t(4) << 20;
// Smaller copies end before a dialog could be read; larger ones show it at once.
constexpr qint64 kProgressShownFromBytes = qint64(32) << 20;
constexpr int kProgressIntervalMs = 100;
constexpr int kProgressSteps = 1000;

QString Quoted(const QString& path) { return QStringLiteral("「") + path + QStringLiteral("」"); }

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;  // a dangling link exists too
}

// The same file under two spellings: a letter-case rename on a case-blind volume, or a link.
bool SameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(Native(a).constData(), &sa) == 0 && ::stat(Native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameDevice(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(Native(a).constData(), &sa) == 0 && ::stat(Native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

QString Reason(int error) { return qt_error_string(error); }

struct OperationTexts {
    QString title;
    QString verb;  // "コピー", "移動", ...
};

OperationTexts TextsFor(int operation) {
    switch (operation) {
    case FO_MOVE: return {QStringLiteral("ファイルの移動"), QStringLiteral("移動")};
    case FO_COPY: return {QStringLiteral("ファイルのコピー"), QStringLiteral("コピー")};
    case FO_DELETE: return {QStringLiteral("ファイルの削除"), QStringLiteral("削除")};
    case FO_RENAME: return {QStringLiteral("ファイル名の変更"), QStringLiteral("名前の変更")};
    default: return {QStringLiteral("ファイルの操作"), QStringLiteral("操作")};
    }
}

// The questions and failure notices of one operation, modal to the caller's window.
class ShellDialogs {
public:
    ShellDialogs(QWidget* owner, bool confirm, OperationTexts texts)
        : owner_(owner), confirm_(confirm), texts_(std::move(texts)) {}

    const OperationTexts& texts() const { return texts_; }
    QWidget* owner() const { return owner_; }

    // True when the user agrees, or when the caller asked for no confirmation.
    bool ask(const QString& text) const {
        if (!confirm_) return true;
        QMessageBox box(QMessageBox::Question, texts_.title, text, QMessageBox::Yes | QMessageBox::No, owner_);
        box.setObjectName(QStringLiteral("ShellQuestion"));
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        return box.exec() == QMessageBox::Yes;
    }

    // Shows what failed and why; returns the result code to hand back.
    long fail(const QString& text, const QString& reason, long code = kFileOpFailed) const {
        QMessageBox box(QMessageBox::Warning, texts_.title, text + QLatin1Char('\n') + reason, QMessageBox::Ok,
                        owner_);
        box.setObjectName(QStringLiteral("ShellError"));
        box.exec();
        return code;
    }

    // "「path」を(「target」へ)…できません。" with the system's reason.
    long cannot(const QString& path, int error, const QString& target = QString()) const {
        const QString where = target.isEmpty() ? QString() : Quoted(target) + QStringLiteral("へ");
        return fail(Quoted(path) + QStringLiteral("を") + where + texts_.verb + QStringLiteral("できません。"),
                    Reason(error));
    }

private:
    QWidget* owner_;
    bool confirm_;
    OperationTexts texts_;
};

// A file descriptor closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports a late write error (network volumes report some only here).
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
private:
    int fd_;
};

// A temporary file removed with its scope unless it was given its final name.
class TemporaryName {
public:
    explicit TemporaryName(QByteArray path) : path_(std::move(path)) {}
    ~TemporaryName() {
        if (!kept_) ::unlink(path_.constData());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    int renameTo(const QString& target) {
        if (::rename(path_.constData(), Native(target).constData()) != 0) return errno;
        kept_ = true;
        return 0;
    }
private:
    QByteArray path_;
    bool kept_ = false;
};

// The progress dialog of one copy: shown at once for a large file, updated at most every
// kProgressIntervalMs, which is also when pending window events run and Cancel is seen.
class CopyProgress {
public:
    CopyProgress(const ShellDialogs& dialogs, const QString& source, const QString& target, qint64 total,
                 bool wanted)
        : total_(total) {
        if (!wanted || total < kProgressShownFromBytes) return;
        dialog_ = std::make_unique<QProgressDialog>(dialogs.owner());
        dialog_->setObjectName(QStringLiteral("ShellProgress"));
        dialog_->setWindowTitle(dialogs.texts().title);
        dialog_->setLabelText(Quoted(QFileInfo(source).fileName()) + QStringLiteral("を") +
                              Quoted(QFileInfo(target).absolutePath()) + QStringLiteral("へ") +
                              dialogs.texts().verb + QStringLiteral("しています"));
        dialog_->setCancelButtonText(QStringLiteral("キャンセル"));
        dialog_->setWindowModality(Qt::WindowModal);
        if (!dialogs.owner()) dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setRange(0, kProgressSteps);
        dialog_->setValue(0);
        dialog_->show();
        QCoreApplication::processEvents();
        clock_.start();
    }

    // False once the user has cancelled.
    bool step(qint64 done) {
        if (!dialog_) return true;
        if (clock_.elapsed() < kProgressIntervalMs) return !dialog_->wasCanceled();
        clock_.restart();
        dialog_->setValue(int(done * kProgressSteps / qMax<qint64>(total_, 1)));
        QCoreApplication::processEvents();
        return !dialog_->wasCanceled();
    }

private:
    qint64 total_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer clock_;
};

// Makes a new name in the file's folder durable (the rename that gave it); a failure costs only
// that durability, never the file.
void SyncFolderOf(const QString& path) {
    const int folder = ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

int WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Copies from one open file to another until the end of the input. The kernel copies in place
// where it can (as cp does); between volumes that refuse it, the bytes go through a buffer.
// Returns 0, ECANCELED when progress says stop, or the errno of the failure.
int CopyBytes(int in, int out, CopyProgress& progress) {
    qint64 done = 0;
    bool inKernel = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n;
        if (inKernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunkBytes, 0);
            if (n < 0 && done == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(kChunkBytes);
            n = ::read(in, buffer.data(), buffer.size());
            if (n > 0) {
                if (const int error = WriteAll(out, buffer.data(), n)) return error;
            }
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        done += n;
        if (!progress.step(done)) return ECANCELED;
    }
}

// Copies source to target through a temporary file beside the target, which takes the target's
// name only when every byte is written; the source's permissions and times go with it.
long CopyWhole(const QString& source, const QString& target, const ShellDialogs& dialogs, bool showProgress) {
    // A file-size limit should fail the write, not end the program.
    static const bool sizeSignalIgnored = (std::signal(SIGXFSZ, SIG_IGN), true);
    Q_UNUSED(sizeSignalIgnored);

    const auto failed = [&](int error) { return dialogs.cannot(source, error, target); };
    Descriptor in(::open(Native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return failed(errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);

    const QFileInfo targetInfo(target);
    QByteArray temporary = Native(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                                  QStringLiteral(".XXXXXX"));
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) return failed(errno);
    TemporaryName partial(temporary);

    CopyProgress progress(dialogs, source, target, st.st_size, showProgress);
    int error = CopyBytes(in.get(), out.get(), progress);
    if (error == ECANCELED) return kFileOpCancelled;
    if (!error && ::fchmod(out.get(), st.st_mode & 07777) != 0) error = errno;
    if (!error) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.get(), times);  // times are a courtesy; the copy stands without them
    }
    // On disk before it takes the target's name: after a crash the target is the old file or the
    // whole copy, and a move removes its source only once the copy has reached the disk.
    // A file system without syncing (EINVAL, ENOSYS) keeps the copy as it is.
    if (!error && ::fsync(out.get()) != 0 && errno != EINVAL && errno != ENOSYS) error = errno;
    if (const int closeError = out.close(); !error) error = closeError;
    if (!error) error = partial.renameTo(target);
    if (!error) SyncFolderOf(target);
    return error ? failed(error) : kFileOpSuccess;
}

long AskToReplace(const QString& source, const QString& target, const ShellDialogs& dialogs) {
    if (!Exists(target) || SameFile(source, target)) return kFileOpSuccess;
    const bool agreed = dialogs.ask(Quoted(target) + QStringLiteral("は既に存在します。\n") +
                                    QStringLiteral("置き換えますか？"));
    return agreed ? kFileOpSuccess : kFileOpCancelled;
}

long CopyOne(const QString& source, const QString& target, const ShellDialogs& dialogs, bool showProgress) {
    if (SameFile(source, target))
        return dialogs.fail(Quoted(source) + QStringLiteral("をコピーできません。"),
                            QStringLiteral("コピー元とコピー先が同じファイルです。"));
    if (const long answer = AskToReplace(source, target, dialogs)) return answer;
    return CopyWhole(source, target, dialogs, showProgress);
}

long MoveOne(const QString& source, const QString& target, const ShellDialogs& dialogs, bool showProgress) {
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return kFileOpSuccess;
    if (const long answer = AskToReplace(source, target, dialogs)) return answer;
    // Also a rename that changes only the letter case, on case-blind volumes as well.
    if (::rename(Native(source).constData(), Native(target).constData()) == 0) return kFileOpSuccess;
    if (errno != EXDEV) return dialogs.cannot(source, errno, target);
    // Another volume: the source goes only once its copy is whole.
    if (const long copied = CopyWhole(source, target, dialogs, showProgress)) return copied;
    if (::unlink(Native(source).constData()) != 0)
        return dialogs.fail(Quoted(source) + QStringLiteral("はコピーされましたが、移動元から削除できません。"),
                            Reason(errno));
    return kFileOpSuccess;
}

// The user's data folder, which holds the home trash, is made when a deletion first needs it, as a
// desktop does for a new account (the trash folder itself is made on the way into it).
void MakeDataHome() {
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") && QDir::homePath() == QDir::rootPath()) return;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty()) QDir().mkpath(dataHome);
}

long DeleteOne(const QString& path, bool allowUndo, const ShellDialogs& dialogs) {
    if (allowUndo) MakeDataHome();
    const bool toTrash = allowUndo && TrashAvailableFor(path);
    QString question;
    if (toTrash) {
        question = Quoted(path) + QStringLiteral("をごみ箱に移動しますか？");
    } else {
        question = Quoted(path) + QStringLiteral("を完全に削除しますか？\n");
        question += allowUndo ? QStringLiteral("ごみ箱を使えないため、元に戻すことはできません。")
                              : QStringLiteral("元に戻すことはできません。");
    }
    if (!dialogs.ask(question)) return kFileOpCancelled;

    if (toTrash) {
        QFile file(path);
        if (file.moveToTrash()) return kFileOpSuccess;
        return dialogs.fail(Quoted(path) + QStringLiteral("をごみ箱に移動できません。"), file.errorString());
    }
    const QByteArray native = Native(path);
    struct stat st;
    const bool folder = ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if ((folder ? ::rmdir(native.constData()) : ::unlink(native.constData())) != 0)
        return dialogs.cannot(path, errno);
    return kFileOpSuccess;
}

// A trash folder at the top of the volume (freedesktop.org trash: $topdir/.Trash/$uid under a
// sticky .Trash, or $topdir/.Trash-$uid) that exists or can be made.
bool TopDirTrashUsable(const QString& root) {
    const QDir top(root);
    const QString uid = QString::number(::getuid());
    struct stat st;
    const QByteArray shared = Native(top.filePath(QStringLiteral(".Trash")));
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        (QFileInfo(top.filePath(QStringLiteral(".Trash/") + uid)).isDir() || ::access(shared.constData(), W_OK) == 0))
        return true;
    return QFileInfo(top.filePath(QStringLiteral(".Trash-") + uid)).isDir() ||
           ::access(Native(root).constData(), W_OK) == 0;
}

}  // namespace

bool TrashAvailableFor(const QString& path) {
    const QStorageInfo volume(path);
    if (!volume.isValid()) return false;
    if (volume != QStorageInfo(QDir::home()) && TopDirTrashUsable(volume.rootPath())) return true;
    // The home trash lives in the user's data folder, which must exist; files reach it by rename.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !dataHome.isEmpty() && QFileInfo(dataHome).isDir() && SameDevice(dataHome, path);
}

long ShellFileOperation(QWidget* hWnd, const QString& source, const QString& destination, int operation,
                        bool allowUndo, bool confirm, bool showProgress) {
    const ShellDialogs dialogs(hWnd, confirm, TextsFor(operation));
    // The lists are ended by NUL characters, the last one by two.
    const QStringList sources = source.split(QChar(0), Qt::SkipEmptyParts);
    const QString target = destination.split(QChar(0), Qt::SkipEmptyParts).value(0);
    if (operation < FO_MOVE || operation > FO_RENAME || sources.isEmpty() ||
        (operation != FO_DELETE && target.isEmpty()))
        return dialogs.fail(QStringLiteral("ファイルの操作を実行できません。"),
                            QStringLiteral("元または先のファイルが指定されていません。"), kFileOpBadRequest);

    for (const QString& path : sources) {
        if (!Exists(path))
            return dialogs.fail(Quoted(path) + QStringLiteral("が見つかりません。"), Reason(ENOENT), kFileOpNotFound);
        // A folder destination of a move or copy takes the file under its own name.
        QString to = target;
        if (operation != FO_DELETE && operation != FO_RENAME && (sources.size() > 1 || QFileInfo(target).isDir()))
            to = QDir(target).filePath(QFileInfo(path).fileName());
        long result = kFileOpSuccess;
        switch (operation) {
        case FO_COPY: result = CopyOne(path, to, dialogs, showProgress); break;
        case FO_DELETE: result = DeleteOne(path, allowUndo, dialogs); break;
        default: result = MoveOne(path, to, dialogs, showProgress); break;
        }
        if (result != kFileOpSuccess) return result;
    }
    return kFileOpSuccess;
}
