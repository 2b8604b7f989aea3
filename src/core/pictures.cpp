/*
 * Turns picture names into icons from the desktop theme, or into a drawn initial where a name has
 * no theme icon. pictureIcon maps a name through themeNames to a theme name, and themeIcon looks
 * that up after useDesktopIconTheme has set Qt's theme paths once. Every icon goes back wrapped in
 * FadedWhenDisabled and is cached by its lower-cased name. The numbered functions index
 * kSharedPictures from 1 and resolve through pictureIcon.
 */
#include "core/pictures.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringList>

namespace lodrix {

namespace {

// Numbered from 1 by position, so kPicNew (4) is "XA_BMP_INSERT" and kPicClose (10) is
// "XA_BMP_EXIT". Reordering the list changes what every number shows.
const QStringList kSharedPictures = {
    "Abrir",      "Cerrar",       "Crear",        "XA_BMP_INSERT", "XA_BMP_EDIT", "XA_BMP_DELETE",
    "Buscar",     "XA_BMP_PREV",  "XA_BMP_NEXT",  "XA_BMP_EXIT",   "Config",      "Compactar",
    "SelEmpre",   "Cuentas",      "Subcuentas",   "Inmuebles",     "Inmovilizado", "Diario",
    "LibroIVA",   "Cartera",      "Extractos",    "Listado",       "Pagos",       "Copiar",
    "Traspasar",  "Aeat",         "Recalcular",   "Enviar",        "Importar"};

// Theme names (their symbolic forms are looked up first).
const QHash<QString, QString>& themeNames()
{
    // Keys are lower-case because pictureIcon looks them up with the lower-cased name. A name
    // missing here gets the drawn picture.
    static const QHash<QString, QString> names = {
        {"abrir", "document-open"},          {"cerrar", "window-close"},
        {"crear", "document-new"},           {"xa_bmp_insert", "list-add"},
        {"xa_bmp_edit", "document-edit"},    {"xa_bmp_delete", "edit-delete"},
        {"buscar", "edit-find"},             {"xa_bmp_prev", "go-previous"},
        {"xa_bmp_next", "go-next"},          {"xa_bmp_exit", "application-exit"},
        {"config", "preferences-system"},    {"compactar", "package-x-generic"},
        {"selempre", "view-list"},           {"cuentas", "x-office-address-book"},
        {"subcuentas", "contact-new"},       {"inmuebles", "go-home"},
        {"inmovilizado", "emblem-documents"}, {"diario", "accessories-dictionary"},
        {"libroiva", "x-office-document"},   {"cartera", "x-office-spreadsheet"},
        {"extractos", "view-paged"},         {"listado", "document-print"},
        {"pagos", "mail-send"},              {"copiar", "edit-copy"},
        {"traspasar", "media-playlist-shuffle"}, {"aeat", "network-server"},
        {"recalcular", "view-refresh"},      {"enviar", "document-send"},
        {"importar", "folder-download"},     {"copias", "document-save"},
        {"rtf", "text-editor"},              {"calculadora", "accessories-calculator"},
        {"cambiar", "document-revert"},      {"terminal", "computer"},
        {"candado", "system-lock-screen"},   {"xa_bmp_ok", "emblem-ok"},
        // A drawn initial on these buttons would read as their access letter.
        {"aceptar", "emblem-ok"},            {"cancelar", "process-stop"},
        {"xa_bmp_cancel", "process-stop"},   {"siguiente", "go-next"},
        {"verificar", "object-select"},
        {"registrodatos", "document-properties"}, {"ayuda", "help-browser"},
        {"internet", "network-workgroup"},   {"info", "dialog-information"},
        {"install", "folder-download"},      {"pedirclave", "dialog-password"},
        {"add", "list-add"},                 {"editbuscar", "edit-find"},
        {"editmapa", "mark-location"},       {"editmail", "mail-message-new"},
        {"editweb", "web-browser"},
        // The rich-text editor's toolbars.
        {"printer", "document-print"},       {"preview", "document-print-preview"},
        {"picture", "insert-image"},         {"cut", "edit-cut"},
        {"copy", "edit-copy"},               {"paste", "edit-paste"},
        {"undo", "edit-undo"},               {"redo", "edit-redo"},
        {"bold", "format-text-bold"},        {"italic", "format-text-italic"},
        {"underline", "format-text-underline"}, {"left", "format-justify-left"},
        {"center", "format-justify-center"}, {"right", "format-justify-right"},
        {"justify", "format-justify-fill"},  {"bullet", "view-list-bullet"},
        {"number", "view-list-ordered"},
    };
    return names;
}

// A stand-in for a theme without the picture: the name's initial in a
// rounded square.
QIcon drawnPicture(const QString& name)
{
    QPixmap pixmap(32, 32);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before the square is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    // "XA_BMP_DELETE" shows "D" rather than "X"; "Abrir" shows "A".
    const QString initial = name.startsWith(QLatin1String("XA_BMP_")) ? name.mid(7, 1) : name.left(1);
    p.drawText(pixmap.rect(), Qt::AlignCenter, initial.toUpper());
    return QIcon(pixmap);
}

// Without a desktop session (no platform theme) Qt knows neither the theme
// nor where icon themes live.
void useDesktopIconTheme()
{
    // Runs once per process. The search paths and theme names are global to Qt, so later calls
    // return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    // A theme the platform already chose is kept; a name is set only when there is none.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // A desktop theme without the program's pictures (hicolor) falls back to
    // the one the set-up installs.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

// Symbolic pictures are grey already, so the style's grey disabled look
// would not differ from the normal one: a disabled picture is faded out.
class FadedWhenDisabled : public QIconEngine {
public:
    explicit FadedWhenDisabled(QIcon icon) : icon_(std::move(icon)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Painting goes through pixmap() so the disabled fade applies however the icon is drawn.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled)
            return icon_.pixmap(size, mode, state);
        // The Normal pixmap is faded instead of the wrapped icon's Disabled one.
        const QPixmap normal = icon_.pixmap(size, QIcon::Normal, state);
        if (normal.isNull())
            return normal;
        QPixmap faded(normal.size());
        // Keeping the device pixel ratio makes the faded copy draw at the same logical size on
        // high-density screens.
        faded.setDevicePixelRatio(normal.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(kDisabledOpacity);
        painter.drawPixmap(0, 0, normal);
        return faded;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon_.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon_.availableSizes(mode, state);
    }
    QString iconName() override { return icon_.name(); }
    // Each copy of the QIcon that detaches gets its own engine around the same wrapped icon.
    QIconEngine* clone() const override { return new FadedWhenDisabled(icon_); }

private:
    static constexpr qreal kDisabledOpacity = 0.35;
    QIcon icon_;
};

}  // namespace

QIcon pictureIcon(const QString& name)
{
    static QHash<QString, QIcon> cache;
    // Lower-casing makes "Abrir" and "abrir" share one cache entry and one lookup. The drawn
    // initial is upper-cased either way.
    const QString key = name.toLower();
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QString theme = themeNames().value(key);
    const QIcon icon = theme.isEmpty() ? QIcon(new FadedWhenDisabled(drawnPicture(name)))
                                       : themeIcon(theme, drawnPicture(name));
    // Each name is resolved once per process, so a later theme change does not reach pictures
    // already cached.
    cache.insert(key, icon);
    return icon;
}

QIcon themeIcon(const QString& themeName, const QIcon& drawn)
{
    // The theme paths must be in place before the first fromTheme lookup, or it would search
    // without the desktop's icon folders.
    useDesktopIconTheme();
    // The "-symbolic" form is tried first, then the plain name. If both are null, the drawn
    // picture is used.
    QIcon icon = QIcon::fromTheme(themeName + QStringLiteral("-symbolic"));
    if (icon.isNull())
        icon = QIcon::fromTheme(themeName);
    return QIcon(new FadedWhenDisabled(icon.isNull() ? drawn : icon));
}

int sharedPictureCount()
{
    return int(kSharedPictures.size());
}

QString sharedPictureName(int number)
{
    // Numbers outside 1..29 give "", which sharedPicture turns into a null icon.
    return number >= 1 && number <= sharedPictureCount() ? kSharedPictures[number - 1] : QString();
}

QIcon sharedPicture(int number)
{
    const QString name = sharedPictureName(number);
    return name.isEmpty() ? QIcon() : pictureIcon(name);
}

}  // namespace lodrix
