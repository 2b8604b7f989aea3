/*
 * Asks for the date an entry is copied to. The date field starts on today moved into the fiscal
 * year, and the number field is shown but locked. The chosen date comes back only when the dialog
 * is accepted.
 */
#include "journal/ui/copydialog.h"

#include "core/ui/tcontrols.h"
#include "platform/clock.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

// Clamps today into [first, last]. A today before the year's first day proposes that first day, a
// today after its last day proposes the last day, and any day inside the year stays as it is.
QDate copyTargetProposal(const QDate& today, const QDate& first, const QDate& last)
{
    if (today < first)
        return first;
    if (today > last)
        return last;
    return today;
}

std::optional<QDate> askCopyTarget(const QDate& first, const QDate& last, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CopiarAsiento"));
    dialog.setWindowTitle(QStringLiteral("Copiar asiento a..."));
    auto* group = new QGroupBox(QStringLiteral("Asiento"), &dialog);
    auto* fields = new QHBoxLayout(group);
    auto* fecha = new TDateEdit(group);
    fecha->SetDate(copyTargetProposal(currentDate(), first, last));
    // The copy is always numbered as a new entry of its date.
    auto* numero = new TMaskEdit(group, QStringLiteral("@K XXXXXX"), Value::Type::Text, 6);
    // The field shows placeholder characters and is disabled, so no number can be typed here.
    numero->SetValue(Value(QStringLiteral("??????")));
    numero->setEnabled(false);
    fields->addWidget(fecha);
    fields->addWidget(numero);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addLayout(buttons);
    fecha->setFocus();
    // Cancelar and closing the window both give nullopt. Aceptar returns the date as typed, and
    // this function does not clamp it to first and last again.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return fecha->GetDate();
}

}  // namespace lodrix
