#pragma once
// The journal's advanced search: the condition built from the filled fields
// and the first line, or the next one, that meets it.

#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lodrix {

class SqliteDataSource;

struct SearchCriteria {
    QDate desdeFecha, hastaFecha;
    QString desdeCuenta, hastaCuenta;
    std::optional<Amount> desdeImporte, hastaImporte;
    QString empiezaPor;  // "Concepto empieza por"
    QString contiene;    // "Y contiene"
};

// The condition (`cBuscar`) with its parameters; an empty text when no field is filled.
struct SearchCondition {
    QString where;
    ValueList params;
    bool isEmpty() const { return where.isEmpty(); }
};
SearchCondition buildSearch(const SearchCriteria& criteria);

struct FoundLine {
    QDate fecha;
    QString asiento;
    QString apunte;
};

// The first line that meets the condition, or the first after `after`.
std::optional<FoundLine> findLine(SqliteDataSource& db, const SearchCondition& condition,
                                  const std::optional<FoundLine>& after = std::nullopt);

}  // namespace lodrix
