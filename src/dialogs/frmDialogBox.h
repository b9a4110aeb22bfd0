#pragma once

#include <QDialog>
#include <QString>

// The program's own file and folder chooser: one shared instance whose properties survive between
// showings except where closing resets them. Callers set Mode, IniFileName and User, then Mask,
// then the title, show it modally and read FullPathName ("" when cancelled).
class frmDialogBox : public QDialog {
    Q_OBJECT
public:
    enum { ModeFolder = 1, ModeOpen = 2, ModeName = 3, ModeSave = 4 };

    static frmDialogBox& instance();

    void setMode(int mode);
    int Mode() const;
    void setUser(const QString& user);
    void setIniFileName(const QString& name);
    void setMask(const QString& mask);      // loads the window when not yet loaded
    void setTitle(const QString& title);    // loads the window when not yet loaded
    void setTimerSet(int seconds);
    void setPosTop(int twips);
    void setPosLeft(int twips);
    bool Cancel() const;
    void setCancel(bool cancel);
    QString FullPathName() const;

    // Loads (when needed) and shows modally. Mode 0 raises RaisedError(0x800403E9, "frmDialogBox",
    // "Modeが指定されていません") and no window opens.
    int showModal();

    // Read-back of the remaining properties and of the new-folder state.
    QString User() const;
    QString IniFileName() const;
    QString Mask() const;
    int TimerSet() const;
    int PosTop() const;
    int PosLeft() const;
    bool isNewFolderForm() const;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmDialogBox(QWidget* parent = nullptr);
    ~frmDialogBox() override;

    void ensureLoaded();
    void resetControls();
    void applyLayout();
    void applyVisibility();
    void resizeToTwips(int width, int height);
    void setFullPathLabel(const QString& text);

    void onDriveChanged();
    void onFolderChanged(const QString& folder);
    void onFileChosen(const QString& name);
    void onShortCut(int index);
    void onOk();
    void onCancel();
    void okNewFolder();
    void okChoice();
    void leaveNewFolderForm(bool refreshFolders);
    void acceptPath(const QString& path);

    bool openSpecialFolder(int folderIndex);
    bool createFolders(const QString& folder);
    void warn(const QString& message1, const QString& message2);
    bool ask(const QString& message1, const QString& message2);

    struct Impl;
    Impl* d;
};

// The calling sequence of every browse button: returns the accepted path, or "" when cancelled.
QString ChooseWithDialogBox(int mode, const QString& user, const QString& iniFileName, const QString& mask,
                            const QString& title);
