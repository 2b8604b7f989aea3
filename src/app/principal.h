#pragma once
// The main window: menu, toolbar, side panel of tasks, the tab container of
// the list windows and a status bar with the active company, the date and
// the time. It follows the open companies and closes them all before the
// program ends.

#include "app/menu.h"
#include "app/principaltimer.h"
#include "core/ui/companydialogs.h"
#include "core/taskpanel.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QListWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace lodrix {

class TNewFolder;
class TaskGroup;

class TPrincipal : public QMainWindow, public TaskPanel, public CompanyDialogs {
public:
    TPrincipal();
    ~TPrincipal() override;
    // The window is gone: the web view's stored data goes with it.
    void FormDestroyed();

    MainMenu oMenu1;
    QToolBar* oToolbar1 = nullptr;
    QLabel* oEmpresaPanel = nullptr;
    QLabel* oFecha = nullptr;
    QLabel* oHora = nullptr;
    QWidget* oUpdatePanel = nullptr;  // for the update check's notice
    QTimer* oTimer1 = nullptr;
    QWidget* oPanel1 = nullptr;
    QLabel* oLogo = nullptr;
    TNewFolder* oPages = nullptr;

    void UpdateToolbar();
    void UpdateTasks();
    void FolderChange(int newIndex, int oldIndex);
    // Closes every company; with ask, first asks "¿Desea salir del programa?".
    // False when the exit was cancelled.
    bool CloseApp(bool ask);
    void Timer1Timer();
    // The workstation's side-panel and background settings.
    void LOADFONDO();
    bool sidePanelWide() const { return panelWide_; }

    // What the first clock refresh starts (the update check).
    static void setStartupUpdateCheck(std::function<void()> check);

    // TaskPanel
    void setGroup(int group, const QString& caption, const QList<TaskItem>& items) override;
    void setGroupVisible(int group, bool visible) override;
    void setGroupExpanded(int group, bool expanded) override;
    void setTaskEnabled(int group, const QString& caption, bool enabled) override;
    TaskGroup* taskGroup(int group) const;

    // CompanyUi: the tabs and the company displays follow the companies.
    bool closeWindowsOf(const QString& code) override;
    void companiesChanged() override;
    std::optional<LoginAnswer> login(TEMPRESA& company, const QList<UserRow>& users) override;
    bool editUsers(TEMPRESA& company) override;
    bool editSettings(TEMPRESA& company, SqliteDataset& config) override;
    bool usersDialogAvailable() const override { return true; }
    void showCompaction(bool visible) override;
    // The company's windows in front: one of its pages current (the current
    // one when it is the company's), the main window raised and active.
    void bringCompanyForward(const QString& code);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolbar();
    void buildStatusBar();
    void buildSidePanel();
    void buildTabs();
    void setPanelWide(bool wide);
    void refreshClock();
    void HoraClick();

    QList<QAction*> companyActions_;
    QList<TaskGroup*> groups_;
    PrincipalTimer ticker_;
    bool autoHide_ = false;
    bool panelWide_ = true;
    bool closing_ = false;
};

// Creates the main window (with its splash) and shows it maximised.
TPrincipal* createPrincipal();

// "Abrir empresa": the company chosen in the list opens; one that is open
// already becomes the active company and its windows come to the front.
void openCompanyFromList();

}  // namespace lodrix
