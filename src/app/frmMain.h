#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QMenu;

// How the main window opens and closes the shared database session. The login dialog and the
// session helpers are wired in from outside, so the window itself knows no database.
struct SessionHooks {
    // Shows the login dialog; the host string of the new session on success, nothing otherwise.
    std::function<std::optional<QString>()> login;
    // Closes the shared session; harmless when none is open.
    std::function<void()> closeSession;
};

// The main window: a narrow bar with the menu tree and the connection label lblSession.
// Every menu item is a QAction whose objectName is its menu name (mnuEditRestore, ...); the
// drop-down menus carry the same name on the QMenu and on its menu action.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void setSessionHooks(SessionHooks hooks);

    // The two connection states: the label's caption and the enabled state of 実行, 接続 and 切断.
    void showConnectedState(const QString& host);
    void showNotConnectedState();

    // Sets lblSession's caption; the window then takes the label's width and re-centres.
    void setSessionCaption(const QString& caption);

    QAction* menuAction(const QString& name) const;

    // The menu actions, callable directly.
    void connectSession();     // mnuEditJoin
    void disconnectSession();  // mnuEditCut
    void quit();               // mnuEditEnd

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void setMenuStates(bool connected);
    void placeDecoration();

    SessionHooks hooks_;
    QLabel* lblSession_ = nullptr;
    QFrame* line_[2] = {nullptr, nullptr};
};

inline const QString kNotConnectedCaption = QStringLiteral("-----------------未接続-----------------");
QString ConnectedCaption(const QString& host);
