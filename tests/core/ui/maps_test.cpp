/*
 * Tests the map helpers: STR2URL's percent-encoding of address text, the Google Maps URLs built
 * for an address or a route, and GOOGLEMAPS opening the browser when the web view is disabled. The
 * browser path is observed through a RecordingUrlOpener, which records each URL instead of opening
 * it.
 */
#include "core/ui/maps.h"
#include "platform/urlopener.h"
#include "platform/ui/webview.h"

#include "recordingurlopener.h"

#include <gtest/gtest.h>

using namespace lodrix;

// The table pins the exact output, including hex-digit case. Non-ASCII text is encoded as UTF-8
// bytes, so "ñ" becomes %C3%B1 and "€" becomes %E2%82%AC, while commas, periods and slashes stay
// as typed. An empty string gives an empty string.
TEST(Str2Url, EncodesTheAddressCharactersAndLeavesCommas)
{
    struct Case {
        QString text;
        QString url;
    } cases[] = {
        {QStringLiteral("Calle Peña 5, Málaga"), QStringLiteral("Calle%20Pe%C3%B1a%205,%20M%C3%A1laga")},
        {QStringLiteral("Plaça #3"), QStringLiteral("Pla%C3%A7a%20%233")},
        {QStringLiteral("50% & <b>"), QStringLiteral("50%25%20%26%20%3cb%3e")},
        {QStringLiteral("a+b?c=d"), QStringLiteral("a%2Bb%3Fc%3Dd")},
        {QStringLiteral("ÁÉÍÓÚáéíóúÑñºª"),
         QStringLiteral("%C3%81%C3%89%C3%8D%C3%93%C3%9A%C3%A1%C3%A9%C3%AD%C3%B3%C3%BA%C3%91%C3%B1%C2%BA%C2%AA")},
        {QStringLiteral("Müller €"), QStringLiteral("M%C3%BCller%20%E2%82%AC")},
        {QStringLiteral("Avda. 1ª, s/n"), QStringLiteral("Avda.%201%C2%AA,%20s/n")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(STR2URL(c.text), c.url) << c.text.toStdString();
}

TEST(GoogleMaps, AddressAndRouteQueries)
{
    // An address query uses q= plus t=h and hl=es, and a route uses f=d with saddr and daddr.
    EXPECT_EQ(googleMapsUrl(QStringLiteral("Calle Peña 5")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/maps?q=Calle%20Pe%C3%B1a%205&t=h&hl=es"));
    EXPECT_EQ(googleMapsUrl(QStringLiteral("Vigo"), QStringLiteral("Lugo")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/maps?f=d&saddr=Vigo&daddr=Lugo&t=h&hl=es"));
}

TEST(GoogleMaps, WithoutAWebViewTheMapOpensInTheBrowserAndAnEmptyAddressDoesNothing)
{
    // Disabling the web view forces the browser path. It is enabled again before the assertions so
    // that a failing ASSERT cannot leave it disabled for later tests.
    setWebViewDisabledForTesting(true);
    test::RecordingUrlOpener opener;
    // An empty address opens nothing, so exactly one URL is expected.
    GOOGLEMAPS(QString());
    GOOGLEMAPS(QStringLiteral("Gran Vía 1, Madrid"));
    setWebViewDisabledForTesting(false);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], googleMapsUrl(QStringLiteral("Gran Vía 1, Madrid")));
}
