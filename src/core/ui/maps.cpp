/*
 * Builds the map service's query URL from percent-encoded addresses and shows it. With a web view
 * the map appears in a MapWindow over the main window, sized to its screen's working area; without
 * one the URL goes to the desktop's browser. STR2URL runs each code point through encodeCodePoint,
 * which hands byte runs to percent.
 */
#include "core/ui/maps.h"

#include "core/ui/programwindows.h"
#include "core/ui/tform.h"
#include "platform/prompter.h"
#include "platform/urlopener.h"
#include "platform/ui/webview.h"

#include <QGuiApplication>
#include <QScreen>

namespace lodrix {

namespace {

const QString kMapService = QStringLiteral("https://www.google.com/maps?");

// Each byte becomes "%" followed by two hex digits, padded with a zero. For example, byte 0x0A
// gives "%0a", and the whole string is then upper-cased to "%0A" unless upperCase is false.
QString percent(const QByteArray& bytes, bool upperCase = true)
{
    QString out;
    for (const char byte : bytes)
        out += u'%' + QString::number(uchar(byte), 16).rightJustified(2, u'0');
    return upperCase ? out.toUpper() : out;
}

QString encodeCodePoint(char32_t cp)
{
    switch (cp) {
    case U'<': return QStringLiteral("%3c");  // lower case, as the service has always been sent them
    case U'>': return QStringLiteral("%3e");
    case U'%':
    case U'&':
    case U' ':
    case U'#':
    case U'+':
    case U'?':
    case U'=':
        // Each reserved character is a single ASCII byte, so a blank gives "%20".
        return percent(QByteArray(1, char(cp)));
    default: break;
    }
    const QString character = QString::fromUcs4(&cp, 1);
    // Control characters, DEL and everything beyond ASCII are sent as their UTF-8 bytes. For
    // example, "ñ" (U+00F1) gives "%C3%B1".
    if (cp < 0x20 || cp >= 0x7f)
        return percent(character.toUtf8());
    return character;
}

class MapWindow : public TForm {
public:
    explicit MapWindow(QWidget* parent) : TForm(parent)
    {
        setWindowTitle(QStringLiteral("Localizar en el mapa"));
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
        setAutoFillBackground(true);
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen)
            setGeometry(screen->availableGeometry());
    }
};

}  // namespace

QString STR2URL(const QString& text)
{
    QString out;
    for (const char32_t cp : text.toUcs4())
        out += encodeCodePoint(cp);
    return out;
}

QUrl googleMapsUrl(const QString& address, const QString& destination)
{
    // With no destination the query asks for one place (q=); otherwise it asks for a route from
    // address to destination.
    const QString query = destination.isEmpty()
                              ? QStringLiteral("q=") + STR2URL(address)
                              : QStringLiteral("f=d&saddr=") + STR2URL(address) + QStringLiteral("&daddr=")
                                    + STR2URL(destination);
    return QUrl(kMapService + query + QStringLiteral("&t=h&hl=es"));
}

void GOOGLEMAPS(const QString& address, const QString& destination)
{
    if (address.isEmpty())
        return;
    const QUrl url = googleMapsUrl(address, destination);
    // Without a web view, a stop box appears only when the browser cannot be opened.
    if (!webViewAvailable()) {
        if (!urlOpener().openUrl(url))
            MsgStop(QStringLiteral("No se puede mostrar el mapa: el escritorio no tiene ningún navegador."));
        return;
    }
    MapWindow window(OPRINCIPAL());
    if (QWidget* view = WEBVIEW(window.client()))
        webViewLoad(view, url);
    // The window runs modally, so GOOGLEMAPS returns only after the map window closes.
    window.exec();
}

}  // namespace lodrix
