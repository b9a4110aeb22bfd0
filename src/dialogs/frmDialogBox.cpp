#include "frmDialogBox.h"

#include "DialogBoxLayout.h"
#include "DialogBoxRules.h"
#include "DriveList.h"
#include "FileList.h"
#include "FolderList.h"
#include "Msg_Warning.h"
#include "Msg_YesNo.h"
#include "RaisedError.h"
#include "WindowHelpers.h"
#include "basDataChange.h"
#include "basInformationRetrieval.h"
#include "basIniControl.h"
#include "basMake.h"
#include "basPathControl.h"
#include "basPathSearch.h"
#include "ui_frmDialogBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

namespace {
const QColor kFocusColor(255, 255, 192);  // 00C0FFFF
constexpr qint32 kNavyColor = 0x00800000;  // dark blue
// Frame and title of the window when the platform reports none (no window manager).
constexpr int kDefaultFrameWidthTwips = 90;
constexpr int kDefaultFrameHeightTwips = 360;

QRect Pixels(const TwipRect& r) {
    return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height));
}

QString Trimmed(const QString& text) {
    return CleanValue(QVariant(text), false).toString();
}
}  // namespace

struct frmDialogBox::Impl {
    Ui::frmDialogBox ui;
    int mode = 0;
    QString user;
    QString iniFileName;
    QString mask;
    int timerSet = 0;
    int posTop = 0;
    int posLeft = 0;
    bool cancel = false;
    QString fullPathName;
    bool newFolder = false;
    bool loaded = false;
    bool laying = false;
    QSize frameTwips;  // frame used by the last layout
    QSize outerTwips;  // outer size the last layout gave
};

frmDialogBox& frmDialogBox::instance() {
    // Lives as long as the program; never deleted after the application object is gone.
    static frmDialogBox* box = new frmDialogBox;
    return *box;
}

frmDialogBox::frmDialogBox(QWidget* parent) : QDialog(parent), d(new Impl) {
    d->ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFont(UiGothicFont(9));

    auto& ui = d->ui;
    ui.lblFullPath->setFont(UiGothicFont(9.75));
    for (QLabel* label : {ui.lblFullPath, ui.Label1}) SetTextColor(label, kNavyColor);
    ui.cmdShortCut_0->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    ui.cmdShortCut_1->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    ui.cmdShortCut_4->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));

    connect(ui.Drive1, &QComboBox::currentIndexChanged, this, [this] { onDriveChanged(); });
    connect(ui.Dir1, &FolderList::pathChanged, this, [this](const QString& f) { onFolderChanged(f); });
    connect(ui.File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item) onFileChosen(item->text());
    });
    connect(ui.File1, &FileList::rowChosenByKey, this, [this](QListWidgetItem* item) { onFileChosen(item->text()); });
    connect(ui.File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item) {
            onFileChosen(item->text());
            onOk();
        }
    });
    connect(ui.cmdOK, &QPushButton::clicked, this, [this] { onOk(); });
    connect(ui.cmdCancel, &QPushButton::clicked, this, [this] { onCancel(); });
    QToolButton* shortcuts[] = {ui.cmdShortCut_0, ui.cmdShortCut_1, ui.cmdShortCut_2, ui.cmdShortCut_3,
                                ui.cmdShortCut_4};
    for (int i = 0; i < 5; ++i)
        connect(shortcuts[i], &QToolButton::clicked, this, [this, i] { onShortCut(i); });

    for (QWidget* w : std::initializer_list<QWidget*>{ui.Drive1, ui.Dir1, ui.File1, ui.txtFileName, ui.txtDir})
        w->installEventFilter(this);
    EnterAsTab::install(this);
}

frmDialogBox::~frmDialogBox() { delete d; }

// --- properties ---------------------------------------------------------------------------------

void frmDialogBox::setMode(int mode) { d->mode = mode; }
int frmDialogBox::Mode() const { return d->mode; }
void frmDialogBox::setUser(const QString& user) { d->user = user; }
QString frmDialogBox::User() const { return d->user; }
void frmDialogBox::setIniFileName(const QString& name) { d->iniFileName = name; }
QString frmDialogBox::IniFileName() const { return d->iniFileName; }

void frmDialogBox::setMask(const QString& mask) {
    ensureLoaded();
    d->mask = mask;
    d->ui.File1->setPattern(mask);
}
QString frmDialogBox::Mask() const { return d->mask; }

void frmDialogBox::setTitle(const QString& title) {
    ensureLoaded();
    setWindowTitle(title);
}

void frmDialogBox::setTimerSet(int seconds) { d->timerSet = seconds; }
int frmDialogBox::TimerSet() const { return d->timerSet; }
void frmDialogBox::setPosTop(int twips) { d->posTop = twips; }
int frmDialogBox::PosTop() const { return d->posTop; }
void frmDialogBox::setPosLeft(int twips) { d->posLeft = twips; }
int frmDialogBox::PosLeft() const { return d->posLeft; }
bool frmDialogBox::Cancel() const { return d->cancel; }
void frmDialogBox::setCancel(bool cancel) { d->cancel = cancel; }
QString frmDialogBox::FullPathName() const { return d->fullPathName; }
bool frmDialogBox::isNewFolderForm() const { return d->newFolder; }

int frmDialogBox::showModal() {
    ensureLoaded();
    return exec();
}

// --- loading and closing ------------------------------------------------------------------------

void frmDialogBox::resetControls() {
    auto& ui = d->ui;
    ui.txtFileName->clear();
    ui.txtDir->setText(QStringLiteral("新しいフォルダ"));
    ui.Drive1->fill();
    ui.Drive1->setDrive(QStringLiteral("/"));
    {
        // The lists start in the process's current folder, as a freshly loaded window does.
        const QSignalBlocker block(ui.Dir1);
        ui.Dir1->setPath(QDir::currentPath());
    }
    ui.File1->setPattern(QStringLiteral("*.*"));
    ui.File1->setFolder(ui.Dir1->path());
    setWindowTitle(QStringLiteral("DialogBox"));
}

void frmDialogBox::ensureLoaded() {
    if (d->loaded) return;
    d->newFolder = false;
    if (d->mode == 0)
        throw RaisedError(kProgramError, QStringLiteral("frmDialogBox"), QStringLiteral("Modeが指定されていません"));

    resetControls();
    applyVisibility();
    resizeToTwips(kDialogBoxOpenWidth, kDialogBoxOpenHeight);
    d->cancel = true;

    if (d->posTop + d->posLeft != 0)
        move(TwipsToPixels(d->posLeft), TwipsToPixels(d->posTop));
    else
        CenterForm(this);

    if (d->user.trimmed().isEmpty()) d->user = QStringLiteral("USER");
    d->fullPathName = RememberedChooserPlace(d->user);

    auto& ui = d->ui;
    if (!Trimmed(d->fullPathName).isEmpty()) {
        // A remembered place that is gone or cannot be taken apart leaves the lists where they are.
        try { ui.Drive1->setDrive(GetDriveName(d->fullPathName)); } catch (...) {}
        try { ui.Dir1->setPath(GetFolderName(d->fullPathName)); } catch (...) {}
        try { ui.txtFileName->setText(GetFileName(d->fullPathName)); } catch (...) {}
    }
    if (ui.txtFileName->text().trimmed().isEmpty()) ui.txtFileName->setText(d->iniFileName);
    ui.File1->setPattern(d->mask);
    setFullPathLabel(WithSeparator(ui.File1->folder()));
    d->loaded = true;
}

void frmDialogBox::done(int result) {
    if (d->loaded) {
        if (d->cancel) {
            d->fullPathName.clear();
        } else {
            try {
                RememberChooserPlace(d->user, GetFolderName(d->fullPathName));
            } catch (...) {
            }
        }
        d->mode = 0;
        d->iniFileName.clear();
        d->mask = QStringLiteral("*.*");
        d->user = QStringLiteral("USER");
        d->timerSet = 0;
        d->loaded = false;
    }
    QDialog::done(result);
}

// --- layout -------------------------------------------------------------------------------------

namespace {
QSize FrameTwips(const QWidget* w) {
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    if (w->isVisible() && (frame.width() > 0 || frame.height() > 0))
        return QSize(PixelsToTwips(frame.width()), PixelsToTwips(frame.height()));
    return QSize(kDefaultFrameWidthTwips, kDefaultFrameHeightTwips);
}
}  // namespace

void frmDialogBox::resizeToTwips(int width, int height) {
    const QSize frame = FrameTwips(this);
    d->frameTwips = frame;
    d->outerTwips = QSize();
    resize(TwipsToPixels(width - frame.width()), TwipsToPixels(height - frame.height()));
    applyLayout();
}

void frmDialogBox::applyLayout() {
    if (d->laying) return;
    d->laying = true;
    const QSize frame = FrameTwips(this);
    QSize requested(PixelsToTwips(width()) + frame.width(), PixelsToTwips(height()) + frame.height());
    // Once the platform reports the real frame (after showing, or when a window manager adds its
    // own), the window keeps its outer size and the client area takes the difference.
    if (d->outerTwips.isValid() && d->frameTwips.isValid() && frame != d->frameTwips) requested = d->outerTwips;
    const DialogBoxGeometry g = LayoutDialogBox(requested.width(), requested.height(), d->mode == ModeFolder);
    d->frameTwips = frame;
    d->outerTwips = QSize(g.width, g.height);
    const QSize target(TwipsToPixels(g.width - frame.width()), TwipsToPixels(g.height - frame.height()));
    if (target != size()) resize(target);

    auto& ui = d->ui;
    ui.Drive1->setGeometry(Pixels(g.Drive1));
    ui.Dir1->setGeometry(Pixels(g.Dir1));
    ui.File1->setGeometry(Pixels(g.File1));
    ui.txtFileName->setGeometry(Pixels(g.txtFileName));
    ui.cmdOK->setGeometry(Pixels(g.cmdOK));
    ui.cmdCancel->setGeometry(Pixels(g.cmdCancel));
    ui.fraLink->setGeometry(Pixels(g.fraLink));
    ui.fraDir->setGeometry(Pixels(g.fraDir));
    ui.lblFullPath->setGeometry(Pixels(g.lblFullPath));
    ui.txtDir->setGeometry(Pixels(g.txtDir));
    ui.Label1->setGeometry(Pixels(g.Label1));
    ui.Label1->adjustSize();  // the caption sizes itself to its text
    d->laying = false;
}

void frmDialogBox::applyVisibility() {
    const DialogBoxVisibility v = DialogBoxVisible(d->mode == ModeFolder, d->newFolder);
    auto& ui = d->ui;
    ui.Drive1->setVisible(v.Drive1);
    ui.Dir1->setVisible(v.Dir1);
    ui.File1->setVisible(v.File1);
    ui.txtFileName->setVisible(v.txtFileName);
    ui.fraLink->setVisible(v.fraLink);
    ui.fraDir->setVisible(v.fraDir);
    ui.cmdOK->setVisible(v.cmdOK);
    ui.cmdCancel->setVisible(v.cmdCancel);
}

void frmDialogBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

void frmDialogBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    applyLayout();
}

// --- keys and focus -----------------------------------------------------------------------------

void frmDialogBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        onCancel();  // leaves the new-folder form first, as the Cancel button does
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmDialogBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* w = static_cast<QWidget*>(watched);
        QPalette p = w->palette();
        const QPalette system = QApplication::palette(w);
        const bool in = event->type() == QEvent::FocusIn;
        p.setColor(QPalette::Base, in ? kFocusColor : system.color(QPalette::Base));
        if (qobject_cast<QComboBox*>(w)) p.setColor(QPalette::Button, in ? kFocusColor : system.color(QPalette::Button));
        w->setPalette(p);
        if (in && (watched == d->ui.txtFileName || watched == d->ui.txtDir)) {
            // After the focus change, so the click that gave the focus does not undo the selection.
            auto* edit = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- events of the lists and buttons ------------------------------------------------------------

void frmDialogBox::setFullPathLabel(const QString& text) { d->ui.lblFullPath->setText(text); }

void frmDialogBox::onDriveChanged() {
    auto& ui = d->ui;
    const QString root = ui.Drive1->drive();
    if (root.isEmpty()) return;
    if (!DriveIsReady(root)) {
        warn(QString(), QStringLiteral("ドライブの準備が出来ていません"));
        try { ui.Drive1->setDrive(GetDriveName(WithSeparator(AppPath()))); } catch (...) {}
        return;
    }
    ui.Dir1->setPath(root);
    setFullPathLabel(WithSeparator(ui.File1->folder()));
    applyLayout();
}

void frmDialogBox::onFolderChanged(const QString& folder) {
    d->ui.File1->setFolder(folder);
    setFullPathLabel(WithSeparator(folder));
    applyLayout();
}

void frmDialogBox::onFileChosen(const QString& name) {
    d->ui.txtFileName->setText(name);
    setFullPathLabel(WithSeparator(d->ui.File1->folder()) + name);
}

void frmDialogBox::onShortCut(int index) {
    auto& ui = d->ui;
    if (index == 0 || index == 1) {
        if (!openSpecialFolder(index == 0 ? 0 : 2))
            warn(index == 0 ? QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟ") : QStringLiteral("ﾏｲﾄﾞｷｭﾒﾝﾄ"),
                 QStringLiteral("フォルダが見つかりません"));
    } else if (index == 4) {
        d->newFolder = true;
        applyVisibility();
        applyLayout();
        ui.txtDir->setFocus();
        return;
    }
    applyLayout();
}

bool frmDialogBox::openSpecialFolder(int folderIndex) {
    // A lookup that fails or names no existing folder leaves the lists where they are.
    try {
        const QString folder = GetSpecialFolder(folderIndex);
        if (folder.trimmed().isEmpty()) return false;
        const QString p = WithSeparator(folder);
        const QString target = GetFolderName(p);
        if (!QFileInfo(target).isDir()) return false;
        d->ui.Drive1->setDrive(GetDriveName(p));
        return d->ui.Dir1->setPath(target);
    } catch (...) {
        return false;
    }
}

void frmDialogBox::onOk() {
    if (d->ui.fraDir->isVisibleTo(this))
        okNewFolder();
    else
        okChoice();
}

void frmDialogBox::onCancel() {
    if (d->newFolder)
        leaveNewFolderForm(false);
    else
        reject();
}

void frmDialogBox::leaveNewFolderForm(bool refreshFolders) {
    d->newFolder = false;
    applyVisibility();
    if (refreshFolders) d->ui.Dir1->refresh();
    applyLayout();
}

void frmDialogBox::okNewFolder() {
    const QString name = d->ui.txtDir->text();
    const QString p = WithSeparator(d->ui.File1->folder()) + WithSeparator(name) + QStringLiteral("test.txt");
    QString folder;
    try {
        folder = GetFolderName(p);
    } catch (...) {
        folder = p;
    }
    if (!createFolders(folder)) return;  // stays in the form so the name can be corrected
    leaveNewFolderForm(true);
}

bool frmDialogBox::createFolders(const QString& folder) {
    // A name the file system refuses or a missing permission must not end the program: the
    // folder's existence afterwards decides, whatever MakeFolders raised.
    try {
        MakeFolders(folder);
    } catch (...) {
    }
    if (QFileInfo(folder).isDir()) return true;
    warn(QStringLiteral("「") + folder + QStringLiteral("」"), QStringLiteral("フォルダを作成できません"));
    return false;
}

void frmDialogBox::okChoice() {
    auto& ui = d->ui;
    const QString typed = ui.txtFileName->text();
    setFullPathLabel(WithSeparator(ui.File1->folder()) + typed);
    QString s = ui.lblFullPath->text();
    const bool nameMissing = Trimmed(typed).isEmpty();

    switch (d->mode) {
    case ModeFolder:
        s = WithSeparator(s);
        if (!QFileInfo(s).isDir()) {
            if (!ask(QString(), QStringLiteral("「") + s + QStringLiteral("」を作成しますか？"))) return;
            QString folder;
            try {
                folder = GetFolderName(s);
            } catch (...) {
                folder = s;
            }
            if (!createFolders(folder)) return;
        }
        break;
    case ModeOpen: {
        if (nameMissing) {
            warn(QString(), QStringLiteral("ファイル名が指定されていません"));
            return;
        }
        bool exists = false;
        try {
            exists = FileExists(s);
        } catch (...) {
        }
        if (!exists) {
            warn(QString(), QStringLiteral("「") + GetFileName(s) + QStringLiteral("」は存在しません"));
            return;
        }
        // The name may be typed in another letter case: hand back the file as it is spelled.
        s = OnDiskSpelling(s);
        break;
    }
    case ModeName:
        if (nameMissing) {
            warn(QString(), QStringLiteral("ファイル名が指定されていません"));
            return;
        }
        s = WithDefaultExtension(s, d->mask);
        break;
    case ModeSave: {
        if (nameMissing) {
            warn(QString(), QStringLiteral("ファイル名が指定されていません"));
            return;
        }
        s = WithDefaultExtension(s, d->mask);
        bool exists = false;
        try {
            exists = FileExists(s);
        } catch (...) {
        }
        if (exists && !ask(QStringLiteral("「") + GetFileName(s) + QStringLiteral("」は既に存在します"),
                           QStringLiteral("既存のファイルを書き換えますか？")))
            return;
        break;
    }
    default:
        break;
    }
    acceptPath(s);
}

void frmDialogBox::acceptPath(const QString& path) {
    d->cancel = false;
    d->fullPathName = path;
    accept();
}

// --- message boxes ------------------------------------------------------------------------------

void frmDialogBox::warn(const QString& message1, const QString& message2) {
    try {
        auto& box = Msg_Warning::instance();
        box.setMessage1(message1);
        box.setMessage2(message2);
        box.setTimerSet(d->timerSet);
        box.showModal();
    } catch (...) {
    }
}

bool frmDialogBox::ask(const QString& message1, const QString& message2) {
    try {
        auto& box = Msg_YesNo::instance();
        box.setMessage1(message1);
        box.setMessage2(message2);
        box.setTimerSet(d->timerSet);
        box.showModal();
        return box.YesNo();
    } catch (...) {
        return false;
    }
}

QString ChooseWithDialogBox(int mode, const QString& user, const QString& iniFileName, const QString& mask,
                            const QString& title) {
    auto& box = frmDialogBox::instance();
    box.setMode(mode);
    box.setIniFileName(iniFileName);
    box.setUser(user);
    if (!mask.isEmpty()) box.setMask(mask);
    box.setTitle(title);
    box.showModal();
    return box.FullPathName();
}
