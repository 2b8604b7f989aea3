/*
 * Builds and runs the main window: a menu bar, a toolbar of named features, a side panel of three
 * task groups beside a tab container of list pages, and a status bar with the active company, date
 * and time. The constructor's build steps must keep their order, since the toolbar hooks the
 * menu's company submenu and the tabs join the side panel's layout. A 200 ms timer passes panel
 * and pointer state to PrincipalTimer and applies what it decides. createPrincipal registers the
 * window with the program, and every exit goes through CloseApp, which closes each company first.
 */
#include "app/principal.h"
#include "platform/ui/progresswindow.h"

#include "admin/ui/tconfig.h"
#include "admin/ui/tpedirclave.h"
#include "admin/ui/tusuarios.h"
#include "admin/ui/updateindicators.h"
#include "app/acercade.h"
#include "app/taskgroup.h"
#include "core/features.h"
#include "core/ui/displayscale.h"
#include "core/ui/help.h"
#include "core/ui/companyopener.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/programstate.h"
#include "core/ui/programwindows.h"
#include "core/tparametros.h"
#include "core/utilfuncs.h"
#include "lifecycle/ui/tcompactar.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/prompter.h"
#include "platform/ui/webview.h"
#include "core/ui/companycommands.h"

#include <QApplication>
#include <algorithm>
#include <QScrollArea>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// Function-local static holding the check that Timer1Timer runs once, on the first clock refresh;
// an empty function means nothing is run.
std::function<void()>& startupUpdateCheck()
{
    static std::function<void()> check;
    return check;
}

// One toolbar entry; company marks buttons that are enabled only while a company is open.
struct ToolButton {
    const char* picture;
    const char* tooltip;
    const char* feature;  // empty: a separator
    bool company;
};

const ToolButton kToolButtons[] = {
    {"Abrir", "Abrir empresa...", "EMPABRIR", false},
    {"Cerrar", "Cerrar empresa", "EMPCERRAR", true},
    {"SelEmpre", "Seleccionar empresa...", "SELEMPRESA", true},
    {"", "", "", false},
    {"Config", "Configuración", "EMPCONFIG", true},
    {"", "", "", false},
    {"Cuentas", "Plan contable", "CUENTAS", true},
    {"Subcuentas", "Subcuentas", "SUBCUENTAS", true},
    {"", "", "", false},
    {"Diario", "Diario", "DIARIO", true},
    {"LibroIVA", "Libro de IVA", "LIBROIVA", true},
    {"Cartera", "Cartera de efectos", "CARTERA", true},
    {"Extractos", "Extractos", "EXTRACTOS", true},
    {"", "", "", false},
    {"Importar", "Importar datos externos", "IMPORTARDATOS", true},
    {"", "", "", false},
    {"Copias", "Copias de seguridad", "COPIASEG", false},
    {"", "", "", false},
    {"RTF", "Editor de textos", "TEditor", false},
    {"Calculadora", "Calculadora  ( Ctrl + Alt + C )", "CALCULADORA", false},
};

// The toolbar's picture size grows with the display scale.
int toolbarPictureSize(int scale)
{
    // Thresholds are percentages, checked from the top: a scale of 150 gives 64 px, 130 gives 48
    // and 100 gives 32.
    return scale >= 200 ? 96 : scale >= 150 ? 64 : scale >= 125 ? 48 : 32;
}

// The client area behind the tabs shows the workstation's background picture.
class Background : public QWidget {
public:
    using QWidget::QWidget;
    void setPicture(const QString& file)
    {
        // A missing file leaves a null pixmap, so only the fill colour is painted.
        picture_ = QFile::exists(file) ? QPixmap(file) : QPixmap();
        update();
    }

protected:
    // The fill paints first so that a transparent picture shows it through; drawPixmap(rect, ...)
    // stretches the picture over the whole widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(243, 248, 249));
        if (!picture_.isNull())
            p.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
};

// A label that reacts to the left button.
class ClickableLabel : public QLabel {
public:
    ClickableLabel(std::function<void()> onClick, QWidget* parent) : QLabel(parent), onClick_(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release of the left button only; other buttons and a missing callback do nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onClick_)
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

// Each build step depends on the one before it: the menu's company submenu is attached by
// buildToolbar, the tabs join the layout made by buildSidePanel, and UpdateTasks reads the tab
// count. The clock timer is created here but started by createPrincipal.
TPrincipal::TPrincipal()
{
    // Before any view is made: what a killed program's pages stored goes.
    claimWebViewProfile();
    setWindowTitle(QStringLiteral("Contabilidad"));
    setHelpTopic(this, kHomeTopic);
    setMinimumSize(720, 450);
    resize(728, 459);
    oMenu1 = BUILDMENU(menuBar(), OPARAMETROS().MenuStyle);
    buildToolbar();
    buildStatusBar();
    buildSidePanel();
    buildTabs();
    oTimer1 = new QTimer(this);
    oTimer1->setInterval(200);
    connect(oTimer1, &QTimer::timeout, this, &TPrincipal::Timer1Timer);
    // SALIR is registered here rather than with the program's other features because it needs this
    // window; close() then goes through closeEvent and its confirmation.
    registerFeature(QStringLiteral("SALIR"), [this](TEMPRESA*) { close(); });
    auto* calculator = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), this);
    // Application-wide context lets Ctrl+Alt+C open the calculator even while a different
    // top-level window has the focus.
    calculator->setContext(Qt::ApplicationShortcut);
    connect(calculator, &QShortcut::activated, this, [] { runFeature(QStringLiteral("CALCULADORA")); });
    // LOADFONDO needs the Background central widget and the side panel, so it runs after they are
    // built.
    LOADFONDO();
    UpdateToolbar();
    UpdateTasks();
}

TPrincipal::~TPrincipal()
{
    // Each registration is cleared only while it still points at this window or its container, so
    // one that has since been replaced is left in place.
    FormDestroyed();
    if (taskPanel() == this)
        setTaskPanel(nullptr);
    if (&companyUi() == this)
        setCompanyUi(nullptr);
    if (mainFolder() == oPages)
        setMainFolder(nullptr);
    if (OPRINCIPAL() == this)
        OPRINCIPAL() = nullptr;
}

void TPrincipal::FormDestroyed()
{
    clearWebViewData();
}

void TPrincipal::setStartupUpdateCheck(std::function<void()> check)
{
    startupUpdateCheck() = std::move(check);
}

void TPrincipal::buildToolbar()
{
    oToolbar1 = addToolBar(QStringLiteral("Herramientas"));
    oToolbar1->setMovable(false);
    const int size = toolbarPictureSize(displayScale());
    oToolbar1->setIconSize(QSize(size, size));
    for (const ToolButton& b : kToolButtons) {
        // An empty feature string marks a separator.
        if (!*b.feature) {
            oToolbar1->addSeparator();
            continue;
        }
        QAction* action = oToolbar1->addAction(pictureIcon(QString::fromLatin1(b.picture)), QString::fromUtf8(b.tooltip));
        const QString feature = QString::fromLatin1(b.feature);
        // The company-selection button opens the open-companies submenu at once (InstantPopup)
        // instead of running a feature.
        if (feature == QLatin1String("SELEMPRESA")) {
            action->setMenu(oMenu1.empresas);
            if (auto* button = qobject_cast<QToolButton*>(oToolbar1->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else {
            // Tagging the action with its feature name lets other code find and enable it by name.
            action->setProperty(kFeatureProperty, feature);
            connect(action, &QAction::triggered, this, [feature] { runFeature(feature); });
        }
        // These actions are switched on and off together by UpdateToolbar.
        if (b.company)
            companyActions_ << action;
    }
}

void TPrincipal::buildStatusBar()
{
    oEmpresaPanel = new QLabel(this);
    // Both the date and the time open the system's date settings through HoraClick.
    oFecha = new ClickableLabel([this] { HoraClick(); }, this);
    oHora = new ClickableLabel([this] { HoraClick(); }, this);
    oUpdatePanel = new QWidget(this);
    oFecha->setFixedWidth(scaledSize(130));
    oHora->setFixedWidth(scaledSize(40));
    oUpdatePanel->setFixedWidth(scaledSize(100));
    // The company name takes the spare width on the left; the permanent widgets stay at the right
    // edge.
    statusBar()->addWidget(oEmpresaPanel, 1);
    statusBar()->addPermanentWidget(oFecha);
    statusBar()->addPermanentWidget(oHora);
    statusBar()->addPermanentWidget(oUpdatePanel);
}

void TPrincipal::buildSidePanel()
{
    auto* central = new Background(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    oPanel1 = new QWidget(central);
    // The panel starts wide; setPanelWide later swaps between the two fixed widths.
    oPanel1->setFixedWidth(PrincipalTimer::kWideWidth);
    oPanel1->setAutoFillBackground(true);
    auto* panelColumn = new QVBoxLayout(oPanel1);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(0);
    // The tasks scroll when the window is too low for them (small screens,
    // large scales); the logo stays below.
    auto* scroll = new QScrollArea(oPanel1);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // A click on a task leaves the focus in the page: a scroll area takes it
    // by default, which ends the row being typed in a page's grid.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* tasks = new QWidget(scroll);
    auto* column = new QVBoxLayout(tasks);
    column->setContentsMargins(0, 0, 0, 0);
    // Groups are addressed later as 1, 2 and 3 in this order, so the third, "Empresas", is the one
    // UpdateTasks changes.
    for (const QString& caption : {QString(), QStringLiteral("Otras tareas"), QStringLiteral("Empresas")}) {
        auto* group = new TaskGroup(caption, tasks);
        // lodrixShown records whether a group should show, apart from the panel width, so
        // setPanelWide can bring it back when the panel widens again.
        group->setProperty("lodrixShown", true);
        groups_ << group;
        column->addWidget(group);
    }
    groups_[0]->setExpanded(false);
    column->addStretch(1);
    scroll->setWidget(tasks);
    panelColumn->addWidget(scroll, 1);
    oLogo = new ClickableLabel([] { ACERCADE(); }, oPanel1);
    oLogo->setFixedHeight(62);
    oLogo->setAlignment(Qt::AlignCenter);
    oLogo->setText(QStringLiteral("<b>%1</b>").arg(QApplication::applicationName()));
    oLogo->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(184,186,204);"));
    panelColumn->addWidget(oLogo);

    groups_[2]->setItems({
        {QStringLiteral("Abrir empresa"), 1, [] { openCompanyFromList(); }},
        {QStringLiteral("Cerrar empresa"), 2, [] { EMPCERRAR(); }},
        {},
        {QStringLiteral("Crear empresa"), 3, [] { EMPCREAR(); }},
        {QStringLiteral("Borrar empresa"), 6, [] { EMPBORRAR(); }},
        {},
        {QStringLiteral("Compactar archivos"), 12, [] { runAsking(EMPCOMPACTAR); }},
        {},
        {QStringLiteral("Salir de la aplicación"), 10, [this] {
             // No question is asked here; CloseApp only closes the companies, and closing_ stops
             // closeEvent from asking afterwards.
             if (!CloseApp(false))
                 return;
             closing_ = true;
             close();
         }},
    });
    row->addWidget(oPanel1, 0, Qt::AlignLeft);
    setCentralWidget(central);
}

void TPrincipal::buildTabs()
{
    oPages = new TNewFolder(centralWidget());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    oPages->setFont(font);
    oPages->setTabsClosable(true);
    oPages->setVisible(false);
    // The cast assumes buildSidePanel has already given the central widget its horizontal layout;
    // the tabs fill the space to the right of the panel.
    static_cast<QHBoxLayout*>(centralWidget()->layout())->addWidget(oPages, 1);
    // The container closes its pages and refreshes the new current one
    // itself; the window follows with its tasks.
    auto previous = std::make_shared<int>(-1);
    connect(oPages, &QTabWidget::currentChanged, this, [this, previous](int index) {
        FolderChange(index, *previous);
        *previous = index;
    });
}

void TPrincipal::UpdateToolbar()
{
    // Both the company toolbar buttons and the menu follow whether any company is open.
    const bool company = HAYEMPRESAS();
    for (QAction* action : std::as_const(companyActions_))
        action->setEnabled(company);
    updateMenuEnabling(oMenu1);
}

void TPrincipal::UpdateTasks()
{
    const bool company = HAYEMPRESAS();
    setTaskEnabled(3, QStringLiteral("Cerrar empresa"), company);
    setTaskEnabled(3, QStringLiteral("Compactar archivos"), company);
    // With no pages open, only the company group stays, expanded.
    if (oPages->count() == 0) {
        setGroupVisible(1, false);
        setGroupVisible(2, false);
        setGroupExpanded(3, true);
    }
}

void TPrincipal::FolderChange(int newIndex, int)
{
    // The tab container is hidden while empty, so the background picture shows behind the panel.
    oPages->setVisible(oPages->count() > 0);
    // An index of -1 (no current tab) falls back to the window's own tasks.
    TFormFolder* page = newIndex >= 0 ? oPages->page(newIndex) : nullptr;
    if (!page) {
        UpdateTasks();
        return;
    }
    page->UpdateTasks();
    // The keys reach the page even when none of its controls has the focus;
    // a control it gave the focus to (its list, its first field, the one
    // the user left it on) keeps it, also while a message has the window
    // inactive (the cell being typed when the company turns read-only).
    QWidget* focus = focusWidget();
    if (!focus || !page->isAncestorOf(focus))
        page->setFocus();
}

bool TPrincipal::CloseApp(bool ask)
{
    // Only the exit confirmation is optional; the companies are closed either way.
    if (ask && !MsgYesNo(QStringLiteral("¿Desea salir del programa?")))
        return false;
    // A window that refuses to close (it holds changes the user kept)
    // cancels the exit: ending anyway would lose them.
    while (HAYEMPRESAS())
        if (!EMPCERRAR())
            return false;
    // Stopping the timer ends panel and clock updates while the window closes.
    oTimer1->stop();
    return true;
}

void TPrincipal::keyPressEvent(QKeyEvent* event)
{
    // F1 that no window inside took: the focused control's topic, else "home".
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // A focus widget outside this window (another top-level window) is ignored in favour of
        // the main window's own topic.
        QWidget* focus = QApplication::focusWidget();
        openHelp(nearestHelpTopic(focus && isAncestorOf(focus) ? focus : this));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TPrincipal::closeEvent(QCloseEvent* event)
{
    // closing_ is set once the exit has been accepted (the panel's exit task or an earlier close),
    // so the question is not asked twice.
    if (closing_ || CloseApp(true)) {
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void TPrincipal::Timer1Timer()
{
    // The pointer is mapped into panel coordinates: x beyond the panel width means it is to the
    // right of the panel. tabCurrent is true whenever any page is open.
    PrincipalTimer::Panel p;
    p.autoHide = autoHide_;
    p.windowActive = isActiveWindow();
    p.tabCurrent = oPages->count() > 0;
    p.wide = panelWide_;
    const QPoint pointer = oPanel1->mapFromGlobal(QCursor::pos());
    p.pointerX = pointer.x();
    p.pointerY = pointer.y();
    p.panelWidth = oPanel1->width();
    p.panelHeight = oPanel1->height();
    const PrincipalTimer::Tick t = ticker_.tick(p);
    if (t.panel == PrincipalTimer::PanelChange::Narrow)
        setPanelWide(false);
    else if (t.panel == PrincipalTimer::PanelChange::Widen)
        setPanelWide(true);
    if (t.refreshClock)
        refreshClock();
    // PrincipalTimer reports startUpdateCheck on one refresh only; the check runs only if one was
    // set.
    if (t.startUpdateCheck && startupUpdateCheck())
        startupUpdateCheck()();
}

void TPrincipal::refreshClock()
{
    const QDateTime now = currentDateTime();
    // The weekday name is trimmed before it is joined to the date, giving "weekday, date"; the
    // time is in 24-hour hh:mm.
    oFecha->setText(DIASEMANA(now.date()).trimmed() + QStringLiteral(", ") + dateToText(now.date()));
    oHora->setText(now.time().toString(QStringLiteral("hh:mm")));
}

void TPrincipal::setPanelWide(bool wide)
{
    panelWide_ = wide;
    // Narrow leaves an 8 px strip that the timer watches for the pointer to come back.
    oPanel1->setFixedWidth(wide ? PrincipalTimer::kWideWidth : PrincipalTimer::kNarrowWidth);
    oLogo->setVisible(wide);
    for (TaskGroup* group : std::as_const(groups_))
        group->setVisible(wide && group->property("lodrixShown").toBool());
}

void TPrincipal::LOADFONDO()
{
    autoHide_ = OPARAMETROS().OcultarPanel;
    // With auto-hide off the timer never widens the panel, so a panel left narrow would stay that
    // way unless it is widened here.
    if (!autoHide_ && !panelWide_)
        setPanelWide(true);
    static_cast<Background*>(centralWidget())->setPicture(OPARAMETROS().Fondo);
}

void TPrincipal::HoraClick()
{
    // Nothing happens when the GNOME settings program is not installed.
    const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!settings.isEmpty())
        QProcess::startDetached(settings, {QStringLiteral("datetime")});
}

TaskGroup* TPrincipal::taskGroup(int group) const
{
    // Groups are numbered from 1: group 3 is groups_[2]. Any other number gives null, so the
    // setters below do nothing for it.
    return group >= 1 && group <= groups_.size() ? groups_[group - 1] : nullptr;
}

void TPrincipal::setGroup(int group, const QString& caption, const QList<TaskItem>& items)
{
    if (TaskGroup* g = taskGroup(group)) {
        g->setCaption(caption);
        g->setItems(items);
        // Expanding and showing the group together means a page's tasks appear as soon as it sets
        // them.
        g->setExpanded(true);  // a window's tasks show when it fills its group
        setGroupVisible(group, true);
    }
}

void TPrincipal::setGroupVisible(int group, bool visible)
{
    if (TaskGroup* g = taskGroup(group)) {
        g->setProperty("lodrixShown", visible);
        // Actual visibility also needs a wide panel; the flag alone keeps what setPanelWide
        // restores.
        g->setVisible(visible && panelWide_);
    }
}

void TPrincipal::setGroupExpanded(int group, bool expanded)
{
    if (TaskGroup* g = taskGroup(group))
        g->setExpanded(expanded);
}

void TPrincipal::setTaskEnabled(int group, const QString& caption, bool enabled)
{
    if (TaskGroup* g = taskGroup(group))
        g->setTaskEnabled(caption, enabled);
}

bool TPrincipal::closeWindowsOf(const QString& code)
{
    return oPages->closeCompanyWindows(code);
}

void TPrincipal::companiesChanged()
{
    UpdateToolbar();
    fillCompanyMenu(oMenu1.empresas);
    const QStringList open = AEMPRESAS();
    // Only the first entry of AEMPRESAS is shown; with no open company the panel is cleared.
    oEmpresaPanel->setText(open.isEmpty() ? QString() : open.first());
    for (int i = 0; i < oPages->count(); ++i)
        if (TFormFolder* page = oPages->page(i))
            page->refreshCompanyLabel();
    // Passing the current index as both arguments re-runs the page's tasks and focus handling for
    // the tab already shown.
    FolderChange(oPages->currentIndex(), oPages->currentIndex());
}

std::optional<LoginAnswer> TPrincipal::login(TEMPRESA& company, const QList<UserRow>& users)
{
    return runLoginDialog(company, users);
}

bool TPrincipal::editUsers(TEMPRESA& company)
{
    return runUsersDialog(company);
}

bool TPrincipal::editSettings(TEMPRESA& company, SqliteDataset& config)
{
    return runSettingsDialog(company, config);
}

void TPrincipal::showCompaction(bool visible)
{
    showCompactionWindow(this, visible);
}

void TPrincipal::bringCompanyForward(const QString& code)
{
    const auto of = [&code](const TFormFolder* page) {
        return page && page->oEmpresa && page->oEmpresa->code() == code;
    };
    // The current page is kept when it already belongs to the company; otherwise the first page
    // that does is selected.
    if (!of(oPages->page(oPages->currentIndex())))
        for (TFormFolder* page : oPages->pages())
            if (of(page)) {
                page->Select();
                break;
            }
    // A minimised window is restored first, since raising it alone would leave it minimised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void openCompanyFromList()
{
    // An empty code after trimming means the list was cancelled.
    const QString code = SELEMPRESA(QStringLiteral("Abrir empresa")).trimmed();
    if (code.isEmpty())
        return;
    // The typed code is matched against the open companies without regard to case.
    const bool open = std::any_of(openCompanies().begin(), openCompanies().end(),
                                  [&code](const auto& c) { return c->code().compare(code, Qt::CaseInsensitive) == 0; });
    if (!open) {
        EMPABRIR(code);
        return;
    }
    SETEMPRESA(code);
    if (auto* main = dynamic_cast<TPrincipal*>(&companyUi()))
        main->bringCompanyForward(OEMPRE()->code());
}

TPrincipal* createPrincipal()
{
    auto* window = new TPrincipal;
    // Closing deletes the window, and its destructor then clears the registrations below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    OPRINCIPAL() = window;
    // Progress windows belong to the main window once there is one.
    setProgressOwner(window);
    setTaskPanel(window);
    setCompanyUi(window);
    installCompanyOpener();
    setMainFolder(window->oPages);
    // Installing closes the window first; close() asks and closes the companies.
    installUpdateCheck(window->oUpdatePanel, [window] { return window->close(); });
    TPrincipal::setStartupUpdateCheck(runAutomaticUpdateCheck);
    // After the parameters are saved, the panel setting and background picture are loaded again.
    TParametros::setAfterSave([window] {
        window->LOADFONDO();
        window->update();
    });
    if (debugMode()) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        // In debug mode the window goes to a second screen when there is one, at a fixed size.
        QScreen* screen = screens.size() > 1 ? screens[1] : QGuiApplication::primaryScreen();
        window->setGeometry(QRect(screen->availableGeometry().topLeft() - QPoint(7, 0), QSize(1038, 775)));
        window->show();
    } else {
        window->showMaximized();
    }
    // The window is disabled while the splash is shown.
    window->setEnabled(false);
    (new TAcercade(window))->showAsSplash();
    // This direct call counts as the first tick, so it evaluates the panel before the timer
    // starts; the clock's first refresh then comes 50 timer ticks later, about 10 seconds.
    window->Timer1Timer();
    window->oTimer1->start();
    return window;
}

}  // namespace lodrix
