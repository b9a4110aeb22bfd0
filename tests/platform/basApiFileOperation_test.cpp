// The shell's file operations on real files in temporary folders: questions answered as a user
// would, the trash of a home folder the test sets, and copies that fail or are cancelled.
#include "basApiFileOperation.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct SeenBox {
    QString kind;  // ShellQuestion, ShellError or ShellProgress
    QString text;
};

// Answers the shell's boxes as they become the active modal window: questions with the planned
// answers (yes when nothing is planned), notices with OK, and the progress dialog with Cancel when
// asked to.
class ShellAnswerer {
public:
    explicit ShellAnswerer(QList<QMessageBox::StandardButton> answers = {}, bool cancelProgress = false)
        : answers_(std::move(answers)), cancelProgress_(cancelProgress) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    std::vector<SeenBox> seen;

    QStringList kinds() const {
        QStringList list;
        for (const SeenBox& box : seen) list << box.kind;
        return list;
    }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back({box->objectName(), box->text()});
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (box->objectName() == "ShellQuestion")
                answer = answers_.isEmpty() ? QMessageBox::Yes : answers_.takeFirst();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            if (seen.empty() || seen.back().kind != "ShellProgress")
                seen.push_back({progress->objectName(), progress->labelText()});
            if (cancelProgress_) QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    }
    QTimer timer_;
    QList<QMessageBox::StandardButton> answers_;
    bool cancelProgress_;
};

// Every entry of a folder, hidden ones included, so a leftover temporary file shows.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString MakeFolder(const QString& path) {
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

// A file of the given size whose bytes are not all alike.
QString WriteSizedFile(const QString& path, qint64 size) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block(1 << 16, '\0');
    for (int i = 0; i < block.size(); ++i) block[i] = char(i * 7 + 3);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    return path;
}

// Each test gets its own home folder and data folder (where the desktop's trash lives).
class FileOperation : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = qgetenv("HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        home = MakeFolder(temp.file("home"));
        dataHome = MakeFolder(home + "/.local/share");
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        work = MakeFolder(home + "/dumps");
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    TempDir temp;
    QString home, dataHome, work;

private:
    QByteArray savedHome_, savedDataHome_;
};

TEST_F(FileOperation, Copy_MakesAWholeCopyWithTheSourcesTimeAndNoTemporaryFile) {
    const QString source = WriteFile(work + "/SCOTT@ORCL_20240101.dmp", "dump body");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    }
    const QString copy = work + "/コピー ～ SCOTT@ORCL_20240101.dmp";
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, copy, FO_COPY, true, true, true), kFileOpSuccess);

    EXPECT_EQ(ReadFile(copy), "dump body");
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    EXPECT_EQ(Entries(work), QStringList({"SCOTT@ORCL_20240101.dmp", "コピー ～ SCOTT@ORCL_20240101.dmp"}));
    EXPECT_TRUE(answerer.seen.empty());
}

// Copy, move and rename onto an existing file ask first, naming it; no keeps the old file whole.
TEST_F(FileOperation, ExistingTarget_IsReplacedOnlyAfterYes) {
    struct Case {
        int operation;
        QMessageBox::StandardButton answer;
        long result;
        QByteArray targetAfter;
        bool sourceAfter;
    };
    const Case cases[] = {
        {FO_COPY, QMessageBox::No, kFileOpCancelled, "old", true},
        {FO_COPY, QMessageBox::Yes, kFileOpSuccess, "new", true},
        {FO_MOVE, QMessageBox::No, kFileOpCancelled, "old", true},
        {FO_MOVE, QMessageBox::Yes, kFileOpSuccess, "new", false},
        {FO_RENAME, QMessageBox::No, kFileOpCancelled, "old", true},
        {FO_RENAME, QMessageBox::Yes, kFileOpSuccess, "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " answer " << c.answer);
        const QString source = WriteFile(work + "/a.dmp", "new");
        const QString target = WriteFile(work + "/コピー ～ a.dmp", "old");
        ShellAnswerer answerer({c.answer});

        EXPECT_EQ(ShellFileOperation(nullptr, source, target, c.operation, true, true, true), c.result);

        ASSERT_EQ(answerer.kinds(), QStringList({"ShellQuestion"}));
        EXPECT_TRUE(answerer.seen[0].text.contains(target)) << answerer.seen[0].text.toStdString();
        EXPECT_EQ(ReadFile(target), c.targetAfter);
        EXPECT_EQ(QFile::exists(source), c.sourceAfter);
        EXPECT_EQ(Entries(work).size(), c.sourceAfter ? 2 : 1) << Entries(work).join(", ").toStdString();
        QFile::remove(source);
        QFile::remove(target);
    }
}

TEST_F(FileOperation, MoveAndRename_TakeTheFileToItsNewPath) {
    const QString other = MakeFolder(home + "/other");
    WriteFile(work + "/a.dmp", "a");
    WriteFile(work + "/b.dmp", "b");
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, work + "/a.dmp", other + "/a.dmp", FO_MOVE, true, true, true), kFileOpSuccess);
    // A folder as the destination takes the file under its own name.
    EXPECT_EQ(ShellFileOperation(nullptr, work + "/b.dmp", other, FO_MOVE, true, true, true), kFileOpSuccess);
    EXPECT_EQ(ShellFileOperation(nullptr, other + "/b.dmp", other + "/c.dmp", FO_RENAME, true, true, true), kFileOpSuccess);

    EXPECT_TRUE(Entries(work).isEmpty());
    EXPECT_EQ(Entries(other), QStringList({"a.dmp", "c.dmp"}));
    EXPECT_EQ(ReadFile(other + "/c.dmp"), "b");
    EXPECT_TRUE(answerer.seen.empty());
}

// On a volume that tells letter cases apart a new case is a new name: no question, a real rename.
TEST_F(FileOperation, RenameThatChangesOnlyTheLetterCase_RenamesWithoutAQuestion) {
    const QString source = WriteFile(work + "/scott.dmp", "x");
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, work + "/SCOTT.DMP", FO_RENAME, true, true, true), kFileOpSuccess);

    EXPECT_EQ(Entries(work), QStringList({"SCOTT.DMP"}));
    EXPECT_TRUE(answerer.seen.empty());
}

TEST_F(FileOperation, MoveToAnotherVolume_CopiesWholeThenRemovesTheSource) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/velmora-move-XXXXXX"));
    struct stat a, b;
    if (!shm.isValid() || ::stat(QFile::encodeName(shm.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(work).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second volume at /dev/shm";
    const QString source = WriteSizedFile(shm.filePath("big.dmp"), (5 << 20) + 17);
    const QByteArray bytes = ReadFile(source);
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, work + "/big.dmp", FO_MOVE, true, true, true), kFileOpSuccess);

    EXPECT_EQ(ReadFile(work + "/big.dmp"), bytes);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(Entries(work), QStringList({"big.dmp"}));
    EXPECT_TRUE(answerer.seen.empty());
}

TEST_F(FileOperation, Delete_AsksNamingTheFileAndPutsItIntoTheTrashWithItsInfo) {
    const QString source = WriteFile(work + "/SCOTT 1.dmp", "to be trashed");
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, QString(), FO_DELETE, true, true, true), kFileOpSuccess);

    ASSERT_EQ(answerer.kinds(), QStringList({"ShellQuestion"}));
    EXPECT_TRUE(answerer.seen[0].text.contains(source + "」をごみ箱に移動しますか？"))
        << answerer.seen[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(source));
    const QString trash = dataHome + "/Trash";
    const QStringList trashed = Entries(trash + "/files");
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(ReadFile(trash + "/files/" + trashed[0]), "to be trashed");
    QSettings info(trash + "/info/" + trashed[0] + ".trashinfo", QSettings::IniFormat);
    EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray()), source);
    EXPECT_TRUE(info.value("Trash Info/DeletionDate").isValid());
}

TEST_F(FileOperation, DeleteDeclined_KeepsTheFile) {
    const QString source = WriteFile(work + "/a.dmp", "kept");
    ShellAnswerer answerer({QMessageBox::No});

    EXPECT_EQ(ShellFileOperation(nullptr, source, QString(), FO_DELETE, true, true, true), kFileOpCancelled);

    EXPECT_EQ(ReadFile(source), "kept");
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/Trash/files"));
}

// A new account has no data folder yet: it is made, and the trash in it.
TEST_F(FileOperation, DeleteWithoutDataFolder_MakesTheHomeTrash) {
    const QString source = WriteFile(work + "/a.dmp", "trashed");
    qputenv("XDG_DATA_HOME", (home + "/new/share").toUtf8());
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, QString(), FO_DELETE, true, true, true), kFileOpSuccess);

    ASSERT_EQ(answerer.kinds(), QStringList({"ShellQuestion"}));
    EXPECT_TRUE(answerer.seen[0].text.contains("ごみ箱に移動しますか？")) << answerer.seen[0].text.toStdString();
    EXPECT_EQ(Entries(home + "/new/share/Trash/files").size(), 1);
}

// A data folder that cannot be made leaves no trash: the question says the file goes for good.
TEST_F(FileOperation, DeleteWithoutTrash_AsksToDeleteForGood) {
    const QString source = WriteFile(work + "/a.dmp", "gone");
    WriteFile(home + "/blocked", "a file where the data folder would go");
    qputenv("XDG_DATA_HOME", (home + "/blocked/share").toUtf8());
    EXPECT_FALSE(TrashAvailableFor(source));
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, source, QString(), FO_DELETE, true, true, true), kFileOpSuccess);

    ASSERT_EQ(answerer.kinds(), QStringList({"ShellQuestion"}));
    EXPECT_TRUE(answerer.seen[0].text.contains(source + "」を完全に削除しますか？")) << answerer.seen[0].text.toStdString();
    EXPECT_TRUE(answerer.seen[0].text.contains("元に戻すことはできません"));
    EXPECT_FALSE(QFile::exists(source));
}

// A copy that cannot be finished is reported with the file and the reason, and leaves no part of
// itself behind: not under the target's name, not under a temporary one.
TEST_F(FileOperation, FailedCopy_IsReportedAndLeavesNoPartialFile) {
    const QString source = WriteSizedFile(work + "/big.dmp", 3 << 20);
    {
        SCOPED_TRACE("disk full: the file-size limit stops the copy after 1 MB");
        ShellAnswerer answerer;
        long result = 0;
        {
            FileSizeLimit limit(1 << 20);
            ASSERT_TRUE(limit.ok());
            result = ShellFileOperation(nullptr, source, work + "/コピー ～ big.dmp", FO_COPY, true, true, true);
        }
        EXPECT_EQ(result, kFileOpFailed);
        ASSERT_EQ(answerer.kinds(), QStringList({"ShellError"}));
        EXPECT_TRUE(answerer.seen[0].text.contains(source)) << answerer.seen[0].text.toStdString();
        EXPECT_TRUE(answerer.seen[0].text.contains(qt_error_string(EFBIG))) << answerer.seen[0].text.toStdString();
        EXPECT_EQ(Entries(work), QStringList({"big.dmp"}));
    }
    {
        SCOPED_TRACE("the target folder does not exist");
        ShellAnswerer answerer;
        EXPECT_EQ(ShellFileOperation(nullptr, source, home + "/nowhere/big.dmp", FO_COPY, true, true, true),
                  kFileOpFailed);
        ASSERT_EQ(answerer.kinds(), QStringList({"ShellError"}));
        EXPECT_TRUE(answerer.seen[0].text.contains(home + "/nowhere/big.dmp"));
        EXPECT_FALSE(QFileInfo::exists(home + "/nowhere"));
    }
}

TEST_F(FileOperation, CancelledCopy_LeavesNoPartialFileAndIsNotReportedAsAFailure) {
    const QString source = work + "/large.dmp";
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(96) << 20));  // sparse: large to copy, quick to make
    }
    const QString target = MakeFolder(home + "/copies") + "/large.dmp";
    ShellAnswerer answerer({}, true);

    EXPECT_EQ(ShellFileOperation(nullptr, source, target, FO_COPY, true, true, true), kFileOpCancelled);

    EXPECT_EQ(answerer.kinds(), QStringList({"ShellProgress"}));
    EXPECT_TRUE(answerer.seen[0].text.contains("large.dmp"));
    EXPECT_TRUE(Entries(home + "/copies").isEmpty()) << Entries(home + "/copies").join(", ").toStdString();
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(FileOperation, MissingSource_IsReportedAsNotFound) {
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, work + "/none.dmp", work + "/x.dmp", FO_COPY, true, true, true),
              kFileOpNotFound);

    ASSERT_EQ(answerer.kinds(), QStringList({"ShellError"}));
    EXPECT_TRUE(answerer.seen[0].text.contains(work + "/none.dmp"));
}

// A source list ended by NULs names several files; without confirmation and undo nothing is asked.
TEST_F(FileOperation, SourceList_DeletesEveryNamedFileWithoutQuestions) {
    WriteFile(work + "/a.dmp", "a");
    WriteFile(work + "/b.dmp", "b");
    WriteFile(work + "/c.dmp", "c");
    const QString list = work + "/a.dmp" + QChar(0) + work + "/b.dmp" + QChar(0) + QChar(0);
    ShellAnswerer answerer;

    EXPECT_EQ(ShellFileOperation(nullptr, list, QString(), FO_DELETE, false, false, false), kFileOpSuccess);

    EXPECT_EQ(Entries(work), QStringList({"c.dmp"}));
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/Trash"));
}

}  // namespace
