#pragma once
// The target of a copied entry: "Copiar asiento a...".

#include <QDate>
#include <optional>

class QWidget;

namespace lodrix {

// Today moved into the fiscal year [first, last].
QDate copyTargetProposal(const QDate& today, const QDate& first, const QDate& last);

// Asks for the date of the copy; none when cancelled.
std::optional<QDate> askCopyTarget(const QDate& first, const QDate& last, QWidget* parent);

}  // namespace lodrix
