/*
 * Asks whether to send an error report. The form shows a bold heading, the explanation, a link
 * that opens TErrorLogWindow with the logged error, and the Enviar and No enviar buttons. The
 * dialog ends with 1 after the send callback has run, and with 2 for No enviar, Escape or closing.
 * Controls are placed by hand at scaled positions, and the layout is computed again on every show
 * so the wrapped text sets the height.
 */
#include "core/ui/tmailerror.h"

#include "core/errorlogs.h"
#include "core/ui/displayscale.h"
#include "platform/codec.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// Six spaces start each paragraph, in place of a first-line indent.
const QString kIndent = QStringLiteral("      ");
constexpr int kWidth = 440;
constexpr int kMargin = 12;

}  // namespace

TMailError::TMailError(std::function<void()> send, QWidget* parent) : TForm(parent), send_(std::move(send))
{
    CreateForm();
}

QString TMailError::explanation()
{
    return kIndent
           + QStringLiteral("Se ha producido un error en el programa. Si lo desea, puede enviar la información de este "
                            "error al Servicio Técnico, para que lo analice y pueda corregir este problema en el caso "
                            "de que se trate de un error en el código del programa.")
           + QStringLiteral("\r\n\r\n") + kIndent
           + QStringLiteral("Si no desea enviar nunca informes de errores, puede anular esta función desde la "
                            "configuración principal del programa.")
           + QStringLiteral("\r\n\r\n") + kIndent
           + QStringLiteral("NOTA: El Servicio Técnico no recopila ningún tipo de información sensible referida a "
                            "este error. Sólo se envía la información mínima necesaria para identificar y aislar el "
                            "problema. Puede ver esta información aquí:");
}

void TMailError::CreateForm()
{
    setWindowTitle(QStringLiteral("Error"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    const int inner = px(kWidth - 2 * kMargin);

    oLabel1 = new QLabel(QStringLiteral("¡ ATENCIÓN !"), client());
    QFont bold = font();
    bold.setBold(true);
    oLabel1->setFont(bold);
    oLabel1->setStyleSheet(QStringLiteral("color: black"));
    oLabel1->setGeometry(px(kMargin), px(kMargin), inner, oLabel1->sizeHint().height());

    // The paragraphs are joined with CRLF, which is turned into LF for the label.
    oLabel2 = new QLabel(QString(explanation()).replace(QLatin1String("\r\n"), QLatin1String("\n")), client());
    oLabel2->setWordWrap(true);
    // The height stays 0 until FormShow measures the wrapped text.
    oLabel2->setGeometry(px(kMargin), oLabel1->geometry().bottom() + px(8), inner, 0);

    oHyperLink1 = new QLabel(QStringLiteral("<a href=\"#\">Información del error</a>"), client());
    oHyperLink1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(oHyperLink1, &QLabel::linkActivated, this, [this] { HyperLink1Click(); });

    oSend = new QPushButton(QStringLiteral("Enviar"), client());
    oSend->setDefault(true);
    connect(oSend, &QPushButton::clicked, this, [this] { SendClick(); });
    oButton2 = new QPushButton(QStringLiteral("No enviar"), client());
    connect(oButton2, &QPushButton::clicked, this, [this] { done(2); });

    FormShow();
}

void TMailError::FormShow()
{
    // heightForWidth gives the height the word-wrapped text needs at the label's width.
    oLabel2->resize(oLabel2->width(), oLabel2->heightForWidth(oLabel2->width()));
    oHyperLink1->adjustSize();
    oHyperLink1->move(oLabel2->x(), oLabel2->y() + oLabel2->height() + 4);
    const int buttonsTop = oHyperLink1->geometry().bottom() + px(16);
    const QSize button(px(90), px(25));
    const int right = px(kWidth - kMargin);
    // Both buttons are right-aligned: No enviar at the right margin, and Enviar 8 scaled pixels to
    // its left.
    oButton2->setGeometry(right - button.width(), buttonsTop, button.width(), button.height());
    oSend->setGeometry(oButton2->x() - px(8) - button.width(), buttonsTop, button.width(), button.height());
    const int height = oButton2->geometry().bottom() + 1 + px(kMargin);
    // The height is in scaled pixels, but SetClientSize expects scale 100, so it is scaled back.
    // Example: a height of 300 at scale 150 is passed as 200.
    SetClientSize(kWidth, height * 100 / nScale());
}

void TMailError::reject()
{
    // Escape and the close button end the dialog the same way as No enviar.
    done(2);
}

int TMailError::px(int size) const
{
    return scaledSize(size, nScale());
}

void TMailError::showEvent(QShowEvent* event)
{
    // The layout is done before the base showEvent, so the form is sized before it is placed on
    // its monitor.
    FormShow();
    TForm::showEvent(event);
}

void TMailError::HyperLink1Click()
{
    // The log window is shown modally on the stack and is gone when it is closed.
    TErrorLogWindow(this).exec();
}

void TMailError::SendClick()
{
    // The button is disabled so a second click cannot start another send. The result is 1 even
    // when no send callback was given.
    oSend->setEnabled(false);
    if (send_)
        send_();
    done(1);
}

TErrorLogWindow::TErrorLogWindow(QWidget* parent) : TForm(parent)
{
    setWindowTitle(QStringLiteral("Información del error"));
    auto* text = new QPlainTextEdit(client());
    text->setReadOnly(true);
    // The log is read from errorLogPath, decoded as Windows-1252, and its CRLF line ends are
    // turned into LF for the text view.
    text->setPlainText(fromWindows1252(readErrorLog(errorLogPath())).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    SetClientSize(600, 400);
}

}  // namespace lodrix
