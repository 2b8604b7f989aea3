/*
 * Builds the main menu bar from tables of Line entries, one function per menu, and keeps the
 * enabling of its actions current. addLines turns each line into one of three things: an action
 * that runs its feature through runFeature, a separator, or in style 4 a bold section title. It
 * stores each action's enabling rule on the action as properties. Every menu re-evaluates those
 * rules through isEnabled whenever it is about to show, and updateMenuEnabling triggers the same
 * pass at once. fillCompanyMenu refills the company submenu that BUILDMENU creates inside Archivo.
 */
#include "app/menu.h"

#include "core/features.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lodrix {

namespace {

// Decides an action's enabling each time its menu opens. The action is always enabled, or only
// with an open company, or only when that company grants a named permission, or only when the
// company's first day is no earlier than the year isEnabled checks.
enum class When { Always, Company, Permission, FiscalYear2009 };

// One line of a menu table. A line without a feature is a separator; its
// caption shows in the extended style only, and style4Only lines exist only
// there.
struct Line {
    QString caption;
    QString picture;
    // The tables fill lines by aggregate initialisation in field order, so this order is the order
    // of the braces in every table; style4Only is left out there and stays false.
    When when = When::Always;
    QString permission;
    QString help;
    // The name passed to runFeature; an empty one makes the line a separator.
    QString feature;
    bool style4Only = false;
};

Line separator(const QString& caption = {}, bool style4Only = false)
{
    // A separator has no feature, picture, help or permission. Its enabling rule is never used,
    // because addLines gives separators no properties.
    return Line{caption, {}, When::Always, {}, {}, {}, style4Only};
}

// The property names under which each action keeps its When value and its permission, read back by
// the aboutToShow handler in addLines.
const char* const kWhen = "lodrixWhen";
const char* const kPermission = "lodrixPermission";

bool isEnabled(When when, const QString& permission)
{
    const TEMPRESA* company = OEMPRE();
    switch (when) {
    case When::Always: return true;
    case When::Company: return company != nullptr;
    // Without a company the line is disabled before ACCEDER could be called on a null pointer.
    case When::Permission: return company && company->ACCEDER(permission);
    case When::FiscalYear2009: return company && company->firstDay().year() >= 2009;
    }
    // Only reached for a value outside the enumeration; such a line stays enabled.
    return true;
}

// The style draws a section title in bold but sizes the menu by its
// entries, which cut a long title; the menu is made wide enough for it.
void addSection(QMenu* menu, const QString& caption)
{
    menu->addSection(caption);
    // The title is measured in the menu's font made bold, plus a fixed allowance for the margins.
    QFont bold = menu->font();
    bold.setBold(true);
    constexpr int kSectionMargins = 48;
    const int wanted = QFontMetrics(bold).horizontalAdvance(caption) + kSectionMargins;
    // The width only grows, so a later, shorter title never narrows a menu already widened for a
    // longer one.
    menu->setMinimumWidth(qMax(menu->minimumWidth(), wanted));
}

void addLines(QMenu* menu, const QList<Line>& lines, int style)
{
    for (const Line& line : lines) {
        // A style4Only line is dropped whole in the other styles, so a leading title line leaves
        // no separator at the top of their menus.
        if (line.style4Only && style != 4)
            continue;
        if (line.feature.isEmpty()) {
            // In style 4 a separator with a caption becomes a bold section title. One without a
            // caption, or any separator in the other styles, is a plain line.
            if (style == 4 && !line.caption.isEmpty())
                addSection(menu, line.caption);
            else
                menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(line.caption);
        if (!line.picture.isEmpty())
            action->setIcon(pictureIcon(line.picture));
        action->setStatusTip(line.help);
        action->setProperty(kWhen, int(line.when));
        action->setProperty(kPermission, line.permission);
        // The name is captured by value, so each action keeps it after the Line table is gone.
        const QString feature = line.feature;
        // The feature name is also stored on the action under kFeatureProperty, next to the slot
        // that runs it.
        action->setProperty(kFeatureProperty, feature);
        QObject::connect(action, &QAction::triggered, [feature] { runFeature(feature); });
    }
    // This is connected once per addLines call. Archivo is filled by two calls, so its handler
    // runs twice, each time over all of its actions. Only actions carrying a When property are
    // touched, which leaves separators, section titles and the company submenu's action as they
    // are.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* action : menu->actions())
            if (action->property(kWhen).isValid())
                action->setEnabled(isEnabled(When(action->property(kWhen).toInt()), action->property(kPermission).toString()));
    });
}

QList<Line> archivoLines()
{
    // Archivo's head: BUILDMENU adds the company submenu after it and archivoTail after that.
    return {
        separator(QStringLiteral("Empresas"), true),
        {"&Abrir empresa", "Abrir", When::Always, {}, "Abre la base de datos de una empresa y la establece como empresa activa", "EMPABRIR"},
        {"&Cerrar empresa", "Cerrar", When::Company, {}, "Cierra la base de datos de la empresa activa y todas las pestañas asociadas", "EMPCERRAR"},
        separator(),
        {"C&rear empresa", "Crear", When::Always, {}, "Crea una nueva empresa e inicializa sus tablas maestras para su uso", "EMPCREAR"},
        {"&Borrar empresa", "XA_BMP_DELETE", When::Always, {}, "Elimina completamente una empresa y todos sus datos asociados", "EMPBORRAR"},
        {"Ca&mbiar código", "Cambiar", When::Permission, "CambiarCodigo", "Cambia el código de la empresa activa", "EMPCAMBIAR"},
    };
}

QList<Line> archivoTail()
{
    return {
        separator(QStringLiteral("Copias de Seguridad")),
        {"Co&pias de seguridad", "Copias", When::Always, {}, "Realiza una copia de seguridad de una o varias empresas de la contabilidad", "COPIASEG"},
        separator(QStringLiteral("Importar de otras contabilidades")),
        {"Importar de Pelvadoro", "Importar", When::Always, {}, "Permite importar los datos de una empresa de la contabilidad Pelvadoro", "TImportar"},
        {"Importar de Quembra", "Importar", When::Always, {}, "Permite importar datos de una empresa de la contabilidad Quembra", "TImportarQuembra"},
        separator(QStringLiteral("Salir")),
        {"&Salir del programa\tAlt+F4", "XA_BMP_EXIT", When::Always, {}, "Cierra todas las empresas en uso y sale de la aplicación", "SALIR"},
    };
}

QList<Line> diarioLines()
{
    return {
        separator(QStringLiteral("Procesos y tareas diarias"), true),
        {"&Diario", "Diario", When::Always, {}, "Libro de diario, donde se introducen los asientos contables", "DIARIO"},
        {"Libro de &IVA", "LibroIva", When::Always, {}, "Libro de IVA, que contiene todas las facturas tanto emitidas como recibidas", "LIBROIVA"},
        {"&Cartera", "Cartera", When::Always, {}, "Cartera de efectos, que contiene todos los efectos de cobro y de pago", "CARTERA"},
        {"&Extractos", "Extractos", When::Always, {}, "Extractos de los movimientos de las subcuentas introducidos por el diario", "EXTRACTOS"},
    };
}

QList<Line> maestrosLines()
{
    return {
        separator(QStringLiteral("Maestros"), true),
        {"&Cuentas", "Cuentas", When::Always, {}, "Maestro de cuentas del Plan General Contable (niveles del 1 al 6)", "CUENTAS"},
        {"&Subcuentas", "SubCuentas", When::Always, {}, "Maestro de subcuentas de la contabilidad (nivel 10)", "SUBCUENTAS"},
        {"C&onceptos", {}, When::Always, {}, "Maestro de conceptos automáticos para los asientos del diario", "CONCEPTOS"},
        {"&Estados", {}, When::Always, {}, "Maestro de estados de los efectos de la cartera", "ESTADOS"},
        {"I&nmuebles", "Inmuebles", When::Always, {}, "Maestro de inmuebles", "INMUEBLES"},
        separator(QStringLiteral("Inmovilizado")),
        {"&Inmovilizado", "Inmovilizado", When::Always, {}, "Fichas de los elementos del inmovilizado material e inmaterial", "INMOVILIZADO"},
    };
}

QList<Line> listadosLines()
{
    return {
        separator(QStringLiteral("Maestros y P.G.C."), true),
        {"&Plan contable", {}, When::Always, {}, {}, "LSTCUENTAS"},
        {"&Subcuentas", {}, When::Always, {}, {}, "LSTSUBCUENTAS"},
        separator(QStringLiteral("Diario, IVA y extractos")),
        {"&Diario", {}, When::Always, {}, {}, "LSTDIARIO"},
        {"Diario &resumido", {}, When::Always, {}, {}, "LSTDIARIORESUMIDO"},
        {"Libro de &IVA", {}, When::Always, {}, {}, "LSTLIBROIVA"},
        {"&Cartera", {}, When::Always, {}, {}, "LSTCARTERA"},
        {"&Extractos", {}, When::Always, {}, {}, "LSTEXTRACTO"},
        {"Libro de &mayor", {}, When::Always, {}, {}, "LSTMAYOR"},
        separator(QStringLiteral("Modelos y declaraciones")),
        {"Declaración &303", {}, When::Always, {}, {}, "MODELO303"},
        {"Declaración 3&40", {}, When::FiscalYear2009, {}, {}, "MODELO340"},
        {"Declaración 34&7", {}, When::Always, {}, {}, "LST3000"},
        {"SII (Suministro inmediato de in&formación)", {}, When::Always, {}, {}, "SIIWEB"},
        separator(QStringLiteral("Balances")),
        {"S&umas y saldos", {}, When::Always, {}, {}, "SUMASALDOS"},
        {"&Balances", {}, When::Always, {}, {}, "TBalances"},
        {"Cuen&ta de resultados", {}, When::Always, {}, {}, "CUENTARESULTADO"},
    };
}

QList<Line> utilidadesLines(int style)
{
    const bool extended = style == 4;
    // The style only picks between short captions for style 4 and longer ones elsewhere. Both sets
    // run the same features under the same permissions.
    return {
        separator(QStringLiteral("Importación de datos"), true),
        {extended ? "Desde otra empresa" : "Importar datos desde otra empresa", "Importar", When::Permission,
         "ImportarEmpresa", "Importa datos desde otra empresa de este mismo programa de contabilidad", "IMPORTAREMPRESA"},
        {extended ? "Datos externos" : "Importar datos externos", "Importar", When::Permission, "ImportarDatos",
         extended ? "Importa asientos y subcuentas desde otros programas de gestión"
                  : "Importa asientos de diario y subcuentas desde otros programas de gestión",
         "IMPORTARDATOS"},
        separator(QStringLiteral("Cierres")),
        {"&Cierre y apertura", {}, When::Permission, "CierreApertura", "Realiza los procesos necesarios para el cierre y apertura del ejercicio", "TCierre"},
        separator(QStringLiteral("Configuración")),
        {"Con&figuración de la empresa", "Config", When::Permission, "Configuracion", "Establece los parámetros de configuración de la empresa activa", "EMPCONFIG"},
        {"Configuración del &terminal", "Terminal", When::Always, {}, "Establece los parámetros de configuración para este puesto de trabajo", "CONFIGLOCAL"},
        {"Configuración de &usuarios", "Candado", When::Permission, "Usuarios", "Configura los usuarios que pueden acceder a la empresa", "EMPUSUARIOS"},
        separator(QStringLiteral("Otros")),
        {"C&ompactar", "Compactar", When::Permission, "Compactar", "Compacta y reorganiza la base de datos de la empresa activa", "EMPCOMPACTAR"},
        {"&Verificar", "XA_BMP_OK", When::Company, {}, "Realiza una comprobación completa de los datos de la contabilidad en busca de errores", "TVerificar"},
        {"&Registro de alteraciones", "RegistroDatos", When::Company, {}, "Muestra el registro de modificaciones y cancelaciones de datos según normativa", "REGISTRODATOS"},
    };
}

QList<Line> ayudaLines()
{
    return {
        {"Ayuda", "Ayuda", When::Always, {}, "Muestra la ayuda general del programa", "AYUDA"},
        separator(),
        {"Buscar actualizaciones", "Internet", When::Always, {}, "Comprueba si hay alguna actualización del programa", "ACTUALIZAR"},
        {"&Acerca de...", "Info", When::Always, {}, "Muestra información acerca del programa y de la versión actual", "ACERCADE"},
    };
}

}  // namespace

MainMenu BUILDMENU(QMenuBar* bar, int style)
{
    MainMenu m;
    bar->addSeparator();
    m.archivo = bar->addMenu(QStringLiteral("&Archivo"));
    addLines(m.archivo, archivoLines(), style);
    m.archivo->addSeparator();
    // The company submenu is kept in MainMenu so that fillCompanyMenu can refill it later. Its
    // menu action has no When property, so the Archivo handler never changes its enabling.
    m.empresas = m.archivo->addMenu(QStringLiteral("S&eleccionar..."));
    m.empresas->menuAction()->setStatusTip(QStringLiteral("Selecciona la empresa activa"));
    addLines(m.archivo, archivoTail(), style);

    m.diario = bar->addMenu(QStringLiteral("&Diario"));
    addLines(m.diario, diarioLines(), style);
    m.maestros = bar->addMenu(QStringLiteral("&Maestros"));
    addLines(m.maestros, maestrosLines(), style);
    m.listados = bar->addMenu(QStringLiteral("&Listados"));
    addLines(m.listados, listadosLines(), style);
    m.utilidades = bar->addMenu(QStringLiteral("&Utilidades"));
    addLines(m.utilidades, utilidadesLines(style), style);
    m.ayuda = bar->addMenu(QStringLiteral("A&yuda"));
    addLines(m.ayuda, ayudaLines(), style);
    // Run once here so the new menus show the right enabling before any of them is opened.
    updateMenuEnabling(m);
    return m;
}

void updateMenuEnabling(const MainMenu& menu)
{
    // Only Diario, Maestros and Listados are switched as whole menus; the other menus stay enabled
    // and rely on the enabling of their actions.
    const bool company = HAYEMPRESAS();
    // The menus themselves, not their actions: a menu follows its window's
    // enabling and would turn its action on again when the splash closes.
    for (QMenu* m : {menu.diario, menu.maestros, menu.listados})
        m->setEnabled(company);
    // Emitting aboutToShow runs each menu's enabling handler now, as if the menu were being
    // opened; any other slot connected to that signal runs too.
    for (QMenu* m : {menu.archivo, menu.diario, menu.maestros, menu.listados, menu.utilidades, menu.ayuda})
        emit m->aboutToShow();
}

void fillCompanyMenu(QMenu* menu)
{
    // Cleared first, so repeated fills do not pile up entries.
    menu->clear();
    for (const QString& entry : AEMPRESAS()) {
        QAction* action = menu->addAction(entry);
        // The code is the entry's first three characters: an entry "001 Empresa" selects company
        // "001".
        const QString code = entry.left(3);
        QObject::connect(action, &QAction::triggered, [code] { SETEMPRESA(code); });
    }
}

}  // namespace lodrix
