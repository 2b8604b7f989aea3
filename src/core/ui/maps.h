#pragma once
// An address, or a route between two addresses, on the web map service.

#include <QString>
#include <QUrl>

namespace lodrix {

// Percent-encodes an address for the map service's query: "%", "&", "<",
// ">", blank, "#", "+", "?", "=", control characters and every character
// beyond ASCII (as its UTF-8 bytes); commas and the rest pass unchanged.
QString STR2URL(const QString& text);

// The map service's address for a single place (no destination) or a route.
QUrl googleMapsUrl(const QString& address, const QString& destination = {});

// Shows the map in a window covering the screen, over the main window; in a
// build without the web view, in the default browser. Nothing for an empty
// address.
void GOOGLEMAPS(const QString& address, const QString& destination = {});

}  // namespace lodrix
