/*
 * A modal list of date and time lines that dateTimeLines builds from `now`, with the first one
 * preselected. A double click or Aceptar accepts and Cancelar rejects; afterwards the caller reads
 * the chosen line through selectedLine.
 */
#include "editor/ui/tfechahora.h"

#include "editor/datetimelines.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

TFechaHora::TFechaHora(QWidget* parent, const QDateTime& now) : TForm(parent)
{
    setWindowTitle(QStringLiteral("Fecha y hora"));
    auto* layout = new QVBoxLayout(client());
    oLista = new QListWidget(client());
    oLista->addItems(dateTimeLines(now));
    oLista->setCurrentRow(0);
    connect(oLista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(oLista);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), client());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), client());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetClientSize(320, 300);
}

// An empty list has no current item, so the result is an empty string, which DateTime takes as
// nothing to insert.
QString TFechaHora::selectedLine() const
{
    const QListWidgetItem* item = oLista->currentItem();
    return item ? item->text() : QString();
}

}  // namespace lodrix
