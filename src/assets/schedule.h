#pragma once
// The straight-line depreciation schedule of a fixed asset, on whole cents:
// one row per year (the first prorated by days when depreciation does not
// start on 1 January), the last unposted row taking whatever is left. Rows
// the year-end has posted are kept exactly as they are; the year-end reads
// and writes the same rows through assetstore.h.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace lodrix {

struct ScheduleRow {
    QDate fecha;       // end of the period (31 December)
    Amount cuota;      // the period's depreciation
    Amount amortizado; // the amount the year-end posted; not zero: posted
    QString asiento;
    QString apunte;

    bool posted() const { return !amortizado.isZero(); }
    bool operator==(const ScheduleRow&) const = default;
};
using Schedule = QList<ScheduleRow>;

struct ScheduleTerms {
    Amount valorInicial;
    Amount valorResidual;
    int periodo = 0;  // years
    QDate fechaInicio;
};

inline const QString kPostedRowsKept = QStringLiteral(
    "El cuadro de amortización tiene periodos ya contabilizados que no se pueden eliminar.\r\n"
    "Revise el periodo y la fecha de inicio de la amortización.");

// The schedule for the terms, keeping the posted rows of `current`; none
// when the terms give fewer rows than a posted row needs (the change must
// be refused with kPostedRowsKept). No period or no start date: empty.
std::optional<Schedule> CalcularTabla(const ScheduleTerms& terms, const Schedule& current = {});

// The sum of the quotas (the grid's footer).
Amount scheduleSum(const Schedule& schedule);
// The sum of the posted amounts: the asset's accumulated depreciation.
Amount postedSum(const Schedule& schedule);
// Whether the quotas add up to initial minus residual value, as a schedule
// must before it is saved.
bool scheduleBalances(const ScheduleTerms& terms, const Schedule& schedule);
// "Pend. amort.": initial - residual - accumulated.
Amount pendingDepreciation(Amount valorInicial, Amount valorResidual, Amount acumulado);

}  // namespace lodrix
