#pragma once
// The annual return of operations with third parties: the rows of the view
// Listado347 over a threshold, its check listing and its data file in the
// layout of each fiscal year.

#include "platform/amount.h"
#include "tax/exportfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

class ListingSink;
class Progress;
class SqliteDataSource;
class TEMPRESA;

struct Declarant347 {
    int year = 0;  // the fiscal year
    QString nif;
    QString razonSocial;
    QString nombre;
    QString telefono;
    QString contacto;
};

struct Row347 {
    QString clave;  // "A" purchases, "B" sales
    QString nif;
    QString cuenta;
    QString titulo;
    QString razonSocial;
    QString cpostal;
    QString pais;
    Amount importe;
    Amount trimestre[4];
    Amount criterioCaja;
    Amount arrendamiento;
};

inline constexpr Amount kUmbral347 = Amount::fromCents(300506);

Declarant347 declarant347(const TEMPRESA& company);
// "Mod347_<year>.txt" in the user's documents folder.
QString fichero347(int year);

// The third parties whose yearly total, in absolute value, exceeds the
// threshold; `stopped` is set when the progress was cancelled.
QList<Row347> read347Rows(SqliteDataSource& db, Amount threshold, Progress& progress, bool& stopped);

// The records with their line ends (if the year's layout has them). Throw
// TaxFieldError naming the field that does not fit.
QByteArray record347Type1(const Declarant347& declarant, const QList<Row347>& rows);
QByteArray record347Type2(const Declarant347& declarant, const Row347& row);

// The declarant and the third parties whose tax id is not 9 characters
// long even when completed, one text each to show before writing.
QStringList incompleteNifs347(const Declarant347& declarant, const QList<Row347>& rows);

// The whole file built, then written at `path` once every record is made.
ExportOutcome export347(const QString& path, const Declarant347& declarant, const QList<Row347>& rows,
                        Progress& progress);

inline const QString kTitulo347 = QStringLiteral("Listado de comprobación del modelo 347");
// The check listing; false when it was cancelled ("Total listado" missing).
bool write347Listing(ListingSink& sink, const QList<Row347>& rows, int year, Progress& progress);

}  // namespace lodrix
