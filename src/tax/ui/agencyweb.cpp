/*
 * Builds the common frame of the tabs that show the agency's web pages: a strip with a wrapping
 * notice and a close button, then a holder that gets all remaining height and receives the web
 * view from WEBVIEW. It also lists the windows offered beside those tabs, and turns any text into
 * a JSON string literal to splice into script.
 */
#include "tax/ui/agencyweb.h"

#include "core/pictures.h"
#include "listwindow/tformfolder.h"
#include "platform/ui/webview.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

QWidget* addAgencyWebView(TFormFolder& form, const QString& notice)
{
    auto* strip = new QWidget(&form);
    // 46 pixels hold the notice on a wide page; a narrow one wraps it to
    // more lines, and the strip grows so that none is cut.
    strip->setMinimumHeight(46);
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(strip);
    auto* text = new QLabel(notice, strip);
    text->setObjectName(QStringLiteral("agencyNotice"));
    text->setWordWrap(true);
    auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), strip);
    row->addWidget(text, 1);
    row->addWidget(cerrar);
    // The form is both captured and the connection's context, so the connection ends when the form
    // is destroyed and the reference is never used after that.
    QObject::connect(cerrar, &QPushButton::clicked, &form, [&form] { form.Close(); });
    form.pageLayout()->addWidget(strip);
    auto* holder = new QWidget(&form);
    // Stretch 1 gives all spare height to the web view's holder, while the strip above keeps its
    // fixed vertical policy.
    form.pageLayout()->addWidget(holder, 1);
    return WEBVIEW(holder);
}

QList<TaskItem> agencyRelatedTasks(TEMPRESA* company)
{
    return {
        featureTask(QStringLiteral("Libro de IVA"), kPicListing, QStringLiteral("LIBROIVA"), company),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), company),
        featureTask(QStringLiteral("Extracto"), kPicStatements, QStringLiteral("EXTRACTOS"), company),
    };
}

QString scriptString(const QString& text)
{
    // A bare string cannot be a JSON document, so the text goes into a one-element array that
    // QJsonDocument escapes; a"b becomes ["a\"b"], and dropping the first and last bytes leaves
    // "a\"b" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));  // without the array's brackets
}

}  // namespace lodrix
