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
    int year = 0;  // the calendar year declared
    QString nif;
    QString razonSocial;
    QString nombre;
    QString telefono;
    QString contacto;
    qint64 numero = 0;  // of the declaration within the year (reserveDeclaration347)
};

struct Row347 {
    QString clave;  // "A" purchases, "B" sales
    QString nif;
    qint64 tipoNif = 1;  // the document type of the id
    QString cuenta;
    QString titulo;
    QString razonSocial;
    QString cpostal;
    QString pais;
    Amount importe;
    Amount trimestre[4];  // of the operations that are not cash-basis
    Amount criterioCaja;  // the cash-basis operations' share of importe
    Amount cobrado;       // collected or paid in the year on cash-basis invoices
    Amount arrendamiento;
    // The reverse-charge purchases' share of importe and of each quarter.
    Amount isp;
    Amount ispTrimestre[4];
    // A record of the file holding only the cash-basis operations, or only
    // the reverse-charge ones.
    bool cashRecord = false;
    bool ispRecord = false;
};

// How a party's identity goes in the file: a Spanish NIF and its province,
// or abroad its country and the NIF the agency assigned it in Spain or,
// for an operator of another member state without one, the VAT number
// with that state's code (from 2014); or why it fits no field (a party in
// Spain without a postal code of a province among them), and then the
// party is left out.
struct Identity347 {
    QString nif;   // positions 18-26
    QString pais;  // empty for a party in Spain
    QString vat;   // positions 264-280
    QString falta;
};
Identity347 identity347(const Row347& row, int year);

inline constexpr Amount kUmbral347 = Amount::fromCents(300506);

// The company's, for the year of its first day (the caller sets the
// calendar year it declares).
Declarant347 declarant347(const TEMPRESA& company);
// The calendar years the company's fiscal year touches.
QList<int> years347(const TEMPRESA& company);
// What the declarant lacks for the file to be written, one sentence each.
QStringList faltanDeclarante347(const Declarant347& declarant);
// The next declaration number of the company's year, stored at once so no
// two declarations share it (a read-only company only peeks at it).
qint64 reserveDeclaration347(TEMPRESA& company);
// "Mod347_<year>.txt" in the user's documents folder.
QString fichero347(int year);

// The third parties whose total of the calendar year, in absolute value,
// exceeds the threshold, with what their cash-basis invoices collected or
// paid in that year; one per identity the file writes, whatever the
// subaccounts and the way their NIF was typed. `stopped` is set when the
// progress was cancelled.
QList<Row347> read347Rows(SqliteDataSource& db, Amount threshold, int year, Progress& progress, bool& stopped);

// The type 2 records of the third parties: from 2014 on, a party's
// reverse-charge purchases and its cash-basis operations each have a
// record of their own, after the record of its other operations (if it
// has any).
QList<Row347> records347(const QList<Row347>& parties, int year);

// The records with their line ends (if the year's layout has them); the
// type 1 record totals the type 2 records given. Throw TaxFieldError naming
// the field that does not fit.
QByteArray record347Type1(const Declarant347& declarant, const QList<Row347>& records);
QByteArray record347Type2(const Declarant347& declarant, const Row347& record);

// The declarant and the third parties whose Spanish NIF is not 9
// characters long even when completed, one text each to show before
// writing.
QStringList incompleteNifs347(const Declarant347& declarant, const QList<Row347>& rows);

// The whole file of the parties' records built, then written at `path`
// once every record is made. Refused when the declarant lacks data; the
// parties whose identity fits no field are left out, and the outcome
// names them.
ExportOutcome export347(const QString& path, const Declarant347& declarant, const QList<Row347>& parties,
                        Progress& progress);

inline const QString kTitulo347 = QStringLiteral("Listado de comprobación del modelo 347");
inline const QString kTituloFaltan347 = QStringLiteral("Terceros que no se incluirán en el fichero por faltarles datos");
// The check listing, then the page of what the declarant and the parties
// the file leaves out lack; false when it was cancelled ("Total listado"
// missing).
bool write347Listing(ListingSink& sink, const Declarant347& declarant, const QList<Row347>& rows, Progress& progress);

}  // namespace lodrix
