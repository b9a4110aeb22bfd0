#include "frmDMP.h"

#include "ui_frmDMP.h"

#include "DialogBoxRules.h"
#include "Msg_Warning.h"
#include "SettingKeys.h"
#include "WindowHelpers.h"
#include "basApiFileOperation.h"
#include "frmDialogBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kWidthTwips = 6765;
constexpr int kHeightTwips = 4335;
constexpr int kFrame1LeftTwips = 180;
constexpr int kFrame1TopTwips = 150;
constexpr qreal kFontPointSize = 9;
constexpr int kActionCount = 5;

const QString kCopyPrefix = QStringLiteral("コピー ～ ");
const QString kDumpMask = QStringLiteral("*.dmp");

}  // namespace

frmDMP& frmDMP::instance() {
    // Kept for the life of the program; never destroyed after the application object.
    static frmDMP* screen = new frmDMP;
    return *screen;
}

frmDMP::frmDMP(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmDMP>()) {
    ui->setupUi(this);
    setModal(true);
    const QFont font = UiGothicFont(kFontPointSize);
    setFont(font);
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    // The list starts in the program's working folder, as a file list does before it is pointed
    // anywhere.
    ui->File1->setPattern(kDumpMask);
    ui->File1->setFolder(QDir::currentPath());

    for (int index = 0; index < kActionCount; ++index)
        connect(cmdGo(index), &QPushButton::clicked, this, [this, index] { cmdGo_Click(index); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmDMP::~frmDMP() = default;

QPushButton* frmDMP::cmdGo(int index) const {
    return findChild<QPushButton*>(QStringLiteral("cmdGo_%1").arg(index));
}

void frmDMP::Load() {
    setFixedSize(DialogClientSize(kWidthTwips, kHeightTwips));
    ui->Frame1->move(TwipsToPixels(kFrame1LeftTwips, kFrame1TopTwips));
    CenterForm(this);
    cmdGo(Compress)->hide();
    // An unset folder is "/", the root, which exists; a missing one leaves the starting folder.
    const QString folder = WithSeparator(ReadSetting(SettingKeys::kExportDmp));
    ui->File1->setFolder(QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    ui->File1->setFocus();
}

int frmDMP::showModal() {
    Load();
    return exec();
}

void frmDMP::cmdGo_Click(int index) {
    const QList<QListWidgetItem*> selected = ui->File1->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text().trimmed();
    const QString folder = WithSeparator(ui->File1->folder());
    const QString source = folder + name;
    if (name.isEmpty()) {
        ShowWarning(QString(), QStringLiteral("ﾌｧｲﾙが選択されていません"));
        return;
    }

    // The shell asks its own questions and reports its own failures; the refreshed list shows the
    // outcome.
    try {
        switch (index) {
        case Rename: {
            // The chooser opens where its caller last chose; for a rename that is the file's own
            // folder, so a new name typed there stays beside the file.
            RememberChooserPlace(QStringLiteral("DMP"), folder);
            const QString target = ChooseWithDialogBox(frmDialogBox::ModeName, QStringLiteral("DMP"), name, kDumpMask,
                                                       QStringLiteral("DMPファイル"));
            // Exact comparison: a name that differs only in letter case is a new name here.
            if (target.isEmpty() || target == source) return;
            ShellFileOperation(this, source, target, FO_RENAME, true, true, true);
            break;
        }
        case Copy:
            ShellFileOperation(this, source, folder + kCopyPrefix + name, FO_COPY, true, true, true);
            break;
        case Move: {
            const QString target = ChooseWithDialogBox(frmDialogBox::ModeFolder, QStringLiteral("Folder"), QString(),
                                                       QString(), QStringLiteral("フォルダ選択"));
            if (target.isEmpty()) return;
            ShellFileOperation(this, source, WithSeparator(target) + name, FO_MOVE, true, true, true);
            break;
        }
        case Delete:
            ShellFileOperation(this, source, QString(), FO_DELETE, true, true, true);
            break;
        case Compress:
            ShowWarning(QString(), QStringLiteral("未実装"));
            return;
        }
    } catch (const std::exception&) {
        // The chooser shows its own problems; the list is refreshed all the same.
    }
    ui->File1->refresh();
}

void ShowDumpScreen() { frmDMP::instance().showModal(); }
