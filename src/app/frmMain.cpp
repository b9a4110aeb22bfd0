#include "frmMain.h"

#include "AppLogo.h"
#include "HelpActions.h"
#include "OuterSize.h"
#include "WindowHelpers.h"

#include <QAction>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

namespace {

struct MenuEntry {
    const char* name;
    const char* caption;  // nullptr: a separator line
    const char* parent;   // nullptr: a menu of the menu bar
    const char* shortcut;
};

const MenuEntry kMenuTree[] = {
    {"mnuEditFile", "ファイル(&F)", nullptr, nullptr},
    {"mnuEditJoin", "ﾃﾞｰﾀﾍﾞｰｽの接続", "mnuEditFile", "Ctrl+J"},
    {"mnuEditCut", "ﾃﾞｰﾀﾍﾞｰｽの切断", "mnuEditFile", "Ctrl+C"},
    {"mnuEditLine3", nullptr, "mnuEditFile", nullptr},
    {"mnuEditEnd", "終了", "mnuEditFile", nullptr},
    {"mnuEditR", "実行(&R)", nullptr, nullptr},
    {"mnuEditExport", "ｴｸｽﾎﾟｰﾄ", "mnuEditR", nullptr},
    {"mnuEditImport", "ｲﾝﾎﾟｰﾄ", "mnuEditR", nullptr},
    {"mnuEditRestore", "復元", "mnuEditR", nullptr},
    {"mnuEditLine4", nullptr, "mnuEditR", nullptr},
    {"mnuEditCreateUser", "ﾕｰｻﾞｰ類似作成", "mnuEditR", nullptr},
    {"mnuEditDropUser", "ﾕｰｻﾞｰ削除", "mnuEditR", nullptr},
    {"mnuEditTool", "ﾂｰﾙ(&T)", nullptr, nullptr},
    {"mnuEditDMP", "ﾀﾞﾝﾌﾟ管理", "mnuEditTool", nullptr},
    {"mnuEditOption", "ｵﾌﾟｼｮﾝ", "mnuEditTool", nullptr},
    {"mnuEditHelp", "ﾍﾙﾌﾟ(&H)", nullptr, nullptr},
    {"mnuEditUse", "使用方法", "mnuEditHelp", nullptr},
    {"mnuEditVer", "ﾊﾞｰｼﾞｮﾝ情報", "mnuEditHelp", nullptr},
};

// Design heights in twips: the whole window, and where the lines frame the label below the menus.
constexpr int kWindowHeightTwips = 1290;
constexpr int kWindowWidthTwips = 10000;
constexpr int kLineMarginTwips = 90;

}  // namespace

QString ConnectedCaption(const QString& host) {
    return QStringLiteral("-------ﾎｽﾄ文字列 [ ") + host + QStringLiteral(" ] にて接続中-------");
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(VelmoraIcon());
    setFont(UiGothicFont(9));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(0, 0);
    setCentralWidget(client);
    for (int i = 0; i < 2; ++i) {
        line_[i] = new QFrame(client);
        line_[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        line_[i]->setFrameShape(QFrame::HLine);
        line_[i]->setFrameShadow(QFrame::Sunken);
    }
    lblSession_ = new QLabel(QStringLiteral("[ホスト]"), client);
    lblSession_->setObjectName(QStringLiteral("lblSession"));
    lblSession_->setFont(UiGothicFont(9));
    lblSession_->setTextFormat(Qt::PlainText);

    buildMenus();

    // Loading: design size, then the not-connected state, whose caption fixes the real width.
    SetOuterSize(this, QSize(TwipsToPixels(kWindowWidthTwips), TwipsToPixels(kWindowHeightTwips)), false);
    setMenuStates(false);
    showNotConnectedState();
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(UiGothicFont(9));
    // Tight items, as on the platform the window was drawn for: the bar is only as wide as the
    // connection label, and the four menus should fit in it.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 3px 6px; }"));
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenuTree) {
        const QString name = QString::fromUtf8(entry.name);
        if (!entry.parent) {
            QMenu* menu = bar->addMenu(QString::fromUtf8(entry.caption));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->setFont(UiGothicFont(9));
            menus.insert(name, menu);
            continue;
        }
        QMenu* menu = menus.value(QString::fromUtf8(entry.parent));
        QAction* action = entry.caption ? menu->addAction(QString::fromUtf8(entry.caption)) : menu->addSeparator();
        action->setObjectName(name);
        if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
    }
    connect(menuAction(QStringLiteral("mnuEditJoin")), &QAction::triggered, this, &frmMain::connectSession);
    connect(menuAction(QStringLiteral("mnuEditCut")), &QAction::triggered, this, &frmMain::disconnectSession);
    connect(menuAction(QStringLiteral("mnuEditEnd")), &QAction::triggered, this, &frmMain::quit);
    connect(menuAction(QStringLiteral("mnuEditUse")), &QAction::triggered, this, [] { HelpAction(); });
    connect(menuAction(QStringLiteral("mnuEditVer")), &QAction::triggered, this, [this] { VersionAction(this); });
}

QAction* frmMain::menuAction(const QString& name) const { return findChild<QAction*>(name); }

void frmMain::setSessionHooks(SessionHooks hooks) { hooks_ = std::move(hooks); }

void frmMain::setMenuStates(bool connected) {
    // Disabling the menu's own action greys the title and keeps its whole drop-down shut.
    auto* run = findChild<QMenu*>(QStringLiteral("mnuEditR"));
    run->menuAction()->setEnabled(connected);
    run->setEnabled(connected);
    menuAction(QStringLiteral("mnuEditJoin"))->setEnabled(!connected);
    menuAction(QStringLiteral("mnuEditCut"))->setEnabled(connected);
}

void frmMain::showConnectedState(const QString& host) {
    setSessionCaption(ConnectedCaption(host));
    setMenuStates(true);
}

void frmMain::showNotConnectedState() {
    setSessionCaption(kNotConnectedCaption);
    setMenuStates(false);
}

void frmMain::setSessionCaption(const QString& caption) {
    lblSession_->setText(caption);
    lblSession_->adjustSize();
    // The window, frame included, is exactly as wide as the caption, which sits in its middle, and
    // the window in the middle of the screen.
    SetOuterSize(this, QSize(lblSession_->width(), TwipsToPixels(kWindowHeightTwips)), true);
    lblSession_->move((frameGeometry().width() - lblSession_->width()) / 2, lblSession_->y());
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeDecoration();
}

void frmMain::placeDecoration() {
    // The label stays centred between the two lines, which run the full width of the window.
    const QWidget* client = centralWidget();
    const int margin = TwipsToPixels(kLineMarginTwips);
    const int lineHeight = 2;
    line_[0]->setGeometry(0, margin, client->width(), lineHeight);
    line_[1]->setGeometry(0, client->height() - margin - lineHeight, client->width(), lineHeight);
    lblSession_->move((frameGeometry().width() - lblSession_->width()) / 2, (client->height() - lblSession_->height()) / 2);
}

void frmMain::connectSession() {
    if (!hooks_.login) return;
    const std::optional<QString> host = hooks_.login();
    if (host) showConnectedState(*host);
}

void frmMain::disconnectSession() {
    setSessionCaption(kNotConnectedCaption);
    if (hooks_.closeSession) hooks_.closeSession();
    setMenuStates(false);
}

void frmMain::quit() {
    if (hooks_.closeSession) hooks_.closeSession();
    close();
}
