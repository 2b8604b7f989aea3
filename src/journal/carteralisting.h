#pragma once
// The portfolio listing: the bills of one kind selected by due date,
// subject, bank, state, kind of bill and payment situation, with their total.

#include "accounts/listsearch.h"
#include "platform/amount.h"

#include <QDate>
#include <QString>

namespace lodrix {

class ListingSink;
class Progress;
class SqliteDataSource;

enum class SituacionEfectos { Pendientes, Pagados, Todos };

inline const QString kTiposEfecto = QStringLiteral("RGTPLO");

struct CarteraListingOptions {
    QString tipo = QStringLiteral("C");
    QDate desdeVto;  // none: bills without due date are included
    QDate hastaVto;
    QString desdeSujeto;
    QString hastaSujeto = QStringLiteral("9999999999");
    QString desdeBanco;
    QString hastaBanco = QStringLiteral("9999999999");
    QString desdeEstado;
    QString hastaEstado = QStringLiteral("99");
    QString tipos = kTiposEfecto;  // the checked kinds of bill
    SituacionEfectos situacion = SituacionEfectos::Pendientes;
};

QString carteraListingTitle(const QString& tipo);
SqlCondition carteraListingCondition(const CarteraListingOptions& options);

struct CarteraListingTotals {
    qint64 rows = 0;
    Amount importe;
    bool stopped = false;  // the progress was cancelled: no total row
};

// Declares the columns and writes the rows, then the total and an empty
// row unless the progress was cancelled. Throws Error when the statement fails.
CarteraListingTotals writeCarteraListing(ListingSink& sink, SqliteDataSource& db, const CarteraListingOptions& options,
                                         Progress& progress);

}  // namespace lodrix
