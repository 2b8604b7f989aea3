/*
 * Year-end closing window with two pages. The first lists eight steps as check boxes, preset from
 * the company. The second shows progress text while runYearEnd works through the chosen steps.
 * Aceptar copies the check states into YearEndChoices, switches to the second page and runs the
 * closing; progress returns through addProgress, and stock values are asked for through
 * PIDEEXISTENCIAS. showYearEndClosing opens the window only when the current company grants
 * "CierreApertura" access.
 */
#include "lifecycle/ui/tcierre.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/ui/displayscale.h"
#include "core/ui/programwindows.h"
#include "lifecycle/yearendrun.h"
#include "platform/prompter.h"
#include "reports/ui/texistencias.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace lodrix {

namespace {

// Cancelar, Terminar and an allowed reject all close with this value, and showYearEndClosing
// ignores the result.
constexpr int kResultCancel = 2;

// Row i of the list maps to index i of YearEndChoices::checked, both when presetting and when
// reading the choices.
const char* const kItems[] = {
    "Asiento de amortizaciones",
    "Asiento de regularización de existencias",
    "Asiento de pérdidas y ganancias",
    "Asiento de cierre",
    "Crear una nueva empresa para el nuevo ejercicio",
    "Asiento de apertura en la nueva empresa",
    "Traspasar efectos pendientes en cartera",
    "Traspasar facturas de \"criterio de caja\" pendientes",
};

QPushButton* button(const QString& caption, const QString& picture, QWidget* page, int x)
{
    auto* b = new QPushButton(pictureIcon(picture), caption, page);
    placeScaled(b, x, 300, 100, 25);
    return b;
}

}  // namespace

TCierre::TCierre(QWidget* parent) : TForm(parent)
{
    // Taken once at construction. Without a company, every box stays checked and Aceptar does
    // nothing.
    oEmpresa = OEMPRE();
    setWindowTitle(QStringLiteral("Proceso de cierre y apertura"));
    SetHelpTopic(QStringLiteral("cierre"));
    SetClientSize(430, 335);

    oPages1 = new QStackedWidget(client());
    placeScaled(oPages1, 0, 0, 430, 335);
    oPage1 = new QWidget(oPages1);
    oPage2 = new QWidget(oPages1);
    oPages1->addWidget(oPage1);
    oPages1->addWidget(oPage2);

    oLabel1 = new QLabel(QStringLiteral("Se van a realizar los siguientes procesos:"), oPage1);
    placeScaled(oLabel1, 10, 10, 410, 20);
    oOpciones = new QListWidget(oPage1);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSize(10);
    oOpciones->setFont(font);
    for (const char* text : kItems) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), oOpciones);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(0, scaledSize(18)));
    }
    placeScaled(oOpciones, 10, 35, 410, 160);
    oLabel2 = new QLabel(QStringLiteral("NOTA: Si alguno de los asientos indicados ya existieran, se eliminarán y se "
                                        "volverán a crear al final del diario, excepto el asiento de apertura, que "
                                        "siempre es el primer asiento del diario."),
                         oPage1);
    oLabel2->setWordWrap(true);
    oLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeScaled(oLabel2, 10, 205, 410, 80);
    // Alt with the initial presses each, as the buttons of the other dialogs.
    oBtnOk = button(QStringLiteral("&Aceptar"), QStringLiteral("Aceptar"), oPage1, 210);
    oBtnOk->setDefault(true);
    oBtnCancel = button(QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"), oPage1, 320);

    oTexto = new QLabel(oPage2);
    oTexto->setWordWrap(true);
    oTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeScaled(oTexto, 10, 10, 410, 280);
    oBtnTerminar = button(QStringLiteral("Terminar"), QStringLiteral("Aceptar"), oPage2, 320);
    // Stays disabled until runYearEnd returns. Together with reject, this keeps the window open
    // while the closing runs.
    oBtnTerminar->setEnabled(false);

    connect(oBtnOk, &QPushButton::clicked, this, &TCierre::BtnSeguir1Click);
    connect(oBtnCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(oBtnTerminar, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    FormInitialize();
}

void TCierre::FormInitialize()
{
    if (!oEmpresa)
        return;
    const YearEndChoices preset = presetYearEndSteps(*oEmpresa);
    // The preset overrides the all-checked state set in the constructor.
    for (int i = 0; i < oOpciones->count(); ++i)
        oOpciones->item(i)->setCheckState(preset.checked[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

void TCierre::addProgress(const QString& text)
{
    QString lines = oTexto->text() + text;
    // Windows line endings in the run's text become single newlines before the label shows it.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    oTexto->setText(lines);
    // Lets the label repaint between steps, because the whole run happens inside the click
    // handler.
    QCoreApplication::processEvents();
}

void TCierre::BtnSeguir1Click()
{
    // Once the second page is shown, any further click does nothing, so the closing runs at most
    // once per window.
    if (!oEmpresa || oPages1->currentWidget() != oPage1)
        return;
    YearEndChoices choices;
    for (int i = 0; i < oOpciones->count(); ++i)
        choices.checked[std::size_t(i)] = oOpciones->item(i)->checkState() == Qt::Checked;
    oPages1->setCurrentWidget(oPage2);
    const YearEndRunHooks hooks{[this](const QString& text) { addProgress(text); },
                                [this](TEMPRESA& company) { return PIDEEXISTENCIAS(this, company); }};
    // Runs synchronously. Terminar is only enabled after it returns, whatever the outcome.
    runAsking([&](const Answers& answers) { return runYearEnd(*oEmpresa, choices, hooks, answers); });
    oBtnTerminar->setEnabled(true);
    oBtnTerminar->setDefault(true);
    oBtnTerminar->setFocus();
}

// While the closing runs only "Terminar" may close the window, once enabled.
void TCierre::reject()
{
    // Escape or closing the window cancels on the first page, but is ignored during the run until
    // Terminar is enabled.
    if (oPages1->currentWidget() == oPage1 || oBtnTerminar->isEnabled())
        done(kResultCancel);
}

void showYearEndClosing()
{
    TEMPRESA* company = OEMPRE();
    // No window opens without a current company or when access is refused.
    if (!company || !company->ACCEDER(QStringLiteral("CierreApertura"), {}, true))
        return;
    // Modal over the main window. It builds its own pages from OEMPRE again.
    TCierre window(OPRINCIPAL());
    window.exec();
}

}  // namespace lodrix
