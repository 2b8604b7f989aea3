#include "imports/ui/timportarbase.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "grid/teditbrowse.h"
#include "listing/ui/tlistado.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lodrix {

TImportarBase::TImportarBase(QWidget* parent, const QString& title, const QString& helpTopic)
    : TForm(parent), title_(title)
{
    setWindowTitle(title);
    setWindowIcon(pictureIcon(QStringLiteral("Importar")));
    SetHelpTopic(helpTopic);
    SetClientSize(480, 300);

    oPages1 = new QStackedWidget(client());
    auto* clientLayout = new QVBoxLayout(client());
    clientLayout->addWidget(oPages1);

    oPage1 = new QWidget(oPages1);
    oPages1->addWidget(oPage1);

    oPage2 = new QWidget(oPages1);
    oTexto = new QLabel(oPage2);
    oTexto->setWordWrap(true);
    oTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oCancel2 = new QPushButton(QStringLiteral("Cancelar"), oPage2);
    auto* buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    buttons2->addWidget(oCancel2);
    auto* page2 = new QVBoxLayout(oPage2);
    page2->addWidget(oTexto, 1);
    page2->addLayout(buttons2);
    oPages1->addWidget(oPage2);

    oPage3 = new QWidget(oPages1);
    oErrores = new TEditBrowse(oPage3, nScale());
    oErrores->lCanAppend = false;
    oErrores->lAutoAppend = false;
    oErrores->lCanEdit = false;
    oErrores->lCanDelete = false;
    oBtnPrint = new QPushButton(QStringLiteral("&Imprimir"), oPage3);
    oBtnTerminar = new QPushButton(QStringLiteral("Terminar"), oPage3);
    auto* buttons3 = new QHBoxLayout;
    buttons3->addWidget(oBtnPrint);
    buttons3->addStretch(1);
    buttons3->addWidget(oBtnTerminar);
    auto* page3 = new QVBoxLayout(oPage3);
    page3->addWidget(oErrores, 1);
    page3->addLayout(buttons3);
    oPages1->addWidget(oPage3);

    connect(oCancel2, &QPushButton::clicked, this, [this] { Cancel2Click(); });
    connect(oBtnTerminar, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
}

void TImportarBase::showProgress(const QString& text)
{
    oTexto->setText(text);
}

bool TImportarBase::importGoesOn()
{
    QCoreApplication::processEvents();
    return lSeguir;
}

void TImportarBase::importEnded(bool withErrors, bool cancelled)
{
    lSeguir = false;
    oCancel2->setIcon({});
    oCancel2->setDefault(true);
    oCancel2->setText(withErrors ? QStringLiteral("Ver errores") : QStringLiteral("Terminar"));
    if (cancelled)
        aError.clear();
}

void TImportarBase::Cancel2Click()
{
    if (lSeguir) {
        lSeguir = false;
        return;
    }
    if (aError.isEmpty()) {
        done(2);
        return;
    }
    showErrors();
}

void TImportarBase::showErrors()
{
    rows_.clear();
    for (const QString& e : std::as_const(aError))
        rows_ << GridRow{Value(e)};
    if (oErrores->aColumns().isEmpty())
        oErrores->AddCol(Value(1), QStringLiteral("@K"), QStringLiteral("Descripción"), 460);
    oErrores->SetArray(rows_);
    oErrores->Reload();
    oPages1->setCurrentWidget(oPage3);
    oErrores->setFocus();
}

void TImportarBase::BtnPrintClick()
{
    TEMPRESA* company = OEMPRE();
    TListado lst;
    if (company && lst.New(title_, nullptr, OPARAMETROS().Impresora).lOk) {
        lst.setHeading(company->LSTCABECERA());
        lst.AddColumn(QStringLiteral("#"), QStringLiteral("N"), Value(7), Value(0), QStringLiteral("@E 999,999"),
                      QStringLiteral("R"));
        lst.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), Value(100), {}, {}, QStringLiteral("L"));
        const QStringList rows = aError;
        MSGPROGRESS([&](Progress& progress) {
            progress.setMaximum(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                lst.AddRow({Value(qint64(i + 1)), Value(rows[i])});
                if ((i + 1) % 100 == 0) {
                    progress.setValue(i + 1);
                    progress.processEvents();
                    if (progress.cancelled())
                        break;
                }
            }
        });
    }
    lst.End();
    oErrores->setFocus();
}

void TImportarBase::reject()
{
    if (!lSeguir)
        TForm::reject();
}

void TImportarBase::closeEvent(QCloseEvent* event)
{
    if (lSeguir) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

}  // namespace lodrix
