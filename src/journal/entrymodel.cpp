/*
 * Holds one journal entry in memory and carries out the window's operations on it: loading,
 * walking and searching entries, and adding, editing and removing lines, invoices and bills. The
 * lines live in s_.aApuntes, and removed stored lines go to s_.aBorrados for the save. nDebe_ and
 * nHaber_ are running totals that recomputeTotals rebuilds after changes. Lines of one invoice
 * share a group key and lie together, and the group's first line carries the invoice record.
 * Operations that may ask a question run through asking, which puts the state back and returns the
 * question when an answer is missing, so the caller repeats them with answers.
 */
#include "journal/entrymodel.h"

#include "accounts/validcta.h"
#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/invoicelines.h"
#include "platform/error.h"

namespace lodrix {

namespace {

const QString kAskRemoveLine = QStringLiteral("¿ Desea eliminar este apunte ?");
const QString kInvoiceMissing = QStringLiteral(
    "No se encuentra la factura en el Libro de IVA\r\n\r\n¿ Desea eliminar los apuntes incorrectos ?");
const QString kAskRemoveBill = QStringLiteral(
    "El apunte tiene un efecto en cartera.\r\n\r\n¿ Desea eliminar también el efecto ?");

}  // namespace

EntryModel::EntryModel(TEMPRESA& company) : company_(company)
{
    // Only the date is set; the entry number stays empty until a Load.
    s_.fecha = QDate::currentDate();
}

QString EntryModel::Where() const
{
    return QStringLiteral("Fecha=? AND Asiento=?");
}

bool EntryModel::inFiscalYear() const
{
    return company_.inFiscalYear(s_.fecha);
}

void EntryModel::recomputeTotals()
{
    // The totals are summed afresh from the lines, so they cannot drift from them.
    nDebe_ = Amount();
    nHaber_ = Amount();
    for (const JournalLine& l : std::as_const(s_.aApuntes)) {
        nDebe_ += l.Debe;
        nHaber_ += l.Haber;
    }
}

void EntryModel::Load(const QDate& fecha, const QString& asiento)
{
    s_.fecha = fecha;
    s_.asiento = asiento;
    s_.lModificado = false;
    s_.aApuntes.clear();
    s_.aBorrados.clear();
    SqliteDataSource& db = *company_.database();
    try {
        // The lines shown and the version the save checks are one state of the file.
        std::optional<ReadTransaction> snapshot;
        // A read transaction is opened only when none is active, so a load inside a caller's write
        // transaction reads that transaction's state.
        if (!db.inTransaction())
            snapshot.emplace(db);
        s_.leido = books::entryVersion(db, {fecha, asiento});
        const QList<Row> rows = db.QueryArray(
            QStringLiteral("SELECT Cuenta,DH,Concepto,Debe,Haber,CASE Diario.Ctrl347 WHEN 'S' THEN 1 ELSE 0 END,"
                           "Punteo,Enlace,NumDoc,Apunte,Diario.rowid,Titulo FROM Diario LEFT JOIN Subcuentas ON "
                           "Cuenta=Codigo WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
            {Value(fecha), Value(asiento)});
        for (const Row& r : rows) {
            JournalLine l;
            l.Cuenta = r.value(0).toText();
            l.side = sideFromCode(r.value(1).toText());
            l.Concepto = r.value(2).toText();
            l.Debe = Amount::fromValue(r.value(3));
            l.Haber = Amount::fromValue(r.value(4));
            // The CASE gives 1 for a stored 'S' and 0 for anything else.
            l.Ctrl347 = int(r.value(5).toInt());
            l.Punteo = r.value(6).toText();
            l.Enlace = r.value(7).toText();
            l.NumDoc = r.value(8).toText();
            l.Apunte = r.value(9).toText();
            // ApunteCargado keeps the number the line had when loaded, so the invoice or bill
            // stored against it is still found after Renumerar changes Apunte.
            l.ApunteCargado = l.Apunte;
            l.RowId = r.value(10).toInt();
            l.Titulo = r.value(11).toText();
            s_.aApuntes.append(l);
        }
        // aAnterior, the remembered key and nRegistroDatos change only when another entry is
        // loaded; reloading the same entry keeps them.
        if (fecha != s_.dFecha || asiento != s_.cAsiento) {
            s_.aAnterior = s_.aApuntes;
            s_.dFecha = fecha;
            s_.cAsiento = asiento;
            s_.nRegistroDatos = 0;
        }
        if (s_.aApuntes.isEmpty() && asiento.toInt() != 0
            && db.QueryValue(QStringLiteral("SELECT 1 FROM Diario WHERE Fecha=? AND Asiento>=? LIMIT 1"), {},
                             {Value(fecha), Value(asiento)})
                   .isNil())
            s_.asiento = QStringLiteral("??????");
    } catch (const Error& e) {
        // The error is reported; the lines read before it stay, and the totals are still
        // recomputed below.
        reportSqlError(e);
    }
    recomputeTotals();
}

// Seeks with row values on the (Fecha, Asiento) key, so it stays an index
// lookup at the end of a large journal.
bool EntryModel::loadNeighbour(bool forward, bool extreme)
{
    const QString order = forward ? QStringLiteral(" ORDER BY Fecha,Asiento LIMIT 1")
                                  : QStringLiteral(" ORDER BY Fecha DESC,Asiento DESC LIMIT 1");
    // With extreme there is no WHERE, so the order alone picks the journal's first or last entry.
    const QString where = extreme ? QString()
                                  : forward ? QStringLiteral(" WHERE (Fecha,Asiento)>(?,?)")
                                            : QStringLiteral(" WHERE (Fecha,Asiento)<(?,?)");
    const ValueList params = extreme ? ValueList{} : ValueList{Value(s_.fecha), Value(s_.asiento)};
    const Row r = company_.database()->QueryRow(QStringLiteral("SELECT Fecha,Asiento FROM Diario") + where + order, params);
    if (r.isEmpty())
        return false;
    // Load replaces the shown lines and drops any unsaved changes.
    Load(r.value(0).toDate(), r.value(1).toText());
    return true;
}

bool EntryModel::Siguiente(bool last)
{
    // The last entry is the first one walking backwards.
    return last ? loadNeighbour(false, true) : loadNeighbour(true, false);
}

bool EntryModel::Anterior(bool first)
{
    // The first entry is the first one walking forward from the start.
    return first ? loadNeighbour(true, true) : loadNeighbour(false, false);
}

std::optional<QString> EntryModel::Buscar(const SearchCriteria& criteria, Outcome& found)
{
    found = Outcome::done();
    // The built search is kept for BuscarSiguiente; an empty one shows the journal's first entry
    // and returns no line.
    cBuscar_ = buildSearch(criteria);
    if (cBuscar_.isEmpty()) {
        Anterior(true);
        return std::nullopt;
    }
    const std::optional<FoundLine> line = findLine(*company_.database(), cBuscar_);
    if (!line) {
        found = Outcome::refused(QStringLiteral("No se ha encontrado ningún registro."), MsgKind::Info);
        return std::nullopt;
    }
    Load(line->fecha, line->asiento);
    // The found line's number is returned so the window can select it.
    return line->apunte;
}

std::optional<QString> EntryModel::BuscarSiguiente(const QString& apunte, Outcome& found)
{
    found = Outcome::done();
    if (cBuscar_.isEmpty())
        return std::nullopt;
    // The search goes on from the given line of the current entry.
    const std::optional<FoundLine> line =
        findLine(*company_.database(), cBuscar_, FoundLine{s_.fecha, s_.asiento, apunte});
    if (!line) {
        found = Outcome::refused(QStringLiteral("No se han encontrado más registros."), MsgKind::Info);
        return std::nullopt;
    }
    Load(line->fecha, line->asiento);
    return line->apunte;
}

JournalLine& EntryModel::AddLinea(int nPos, int& nModo, const QString& cTipo, const QString& cNumDoc)
{
    // nModo is in and out: 1 appends, 2 inserts at nPos, and 0 reuses the line at nPos. A position
    // past the end forces 1. Any nModo below 2 at an existing line is chosen again: 0 when that
    // line is generated for the same book type and document, 2 otherwise.
    if (nPos >= lineCount()) {
        nModo = 1;
    } else if (nModo < 2) {
        const JournalLine& at = s_.aApuntes.at(nPos);
        const bool sameInvoice = at.isGenerated() && at.bookType() == cTipo.left(1) && at.NumDoc == cNumDoc;
        nModo = sameInvoice ? 0 : 2;
    }
    if (nModo == 1) {
        nPos = lineCount();
        s_.aApuntes.append(JournalLine());
    } else if (nModo == 2) {
        s_.aApuntes.insert(nPos, JournalLine());
    } else {
        // A reused line's amounts are taken out of the running totals before being cleared, so the
        // totals stay right without a full recompute.
        JournalLine& reused = s_.aApuntes[nPos];
        nDebe_ -= reused.Debe;
        nHaber_ -= reused.Haber;
        reused.Debe = Amount();
        reused.Haber = Amount();
    }
    s_.aApuntes[nPos].modif = true;
    // Only new lines need a number; a reused line keeps its own.
    if (nModo != 0)
        Renumerar(nPos, nModo);
    return s_.aApuntes[nPos];
}

void EntryModel::Renumerar(int nPos, int nModo)
{
    QList<JournalLine>& lines = s_.aApuntes;
    // After an insertion before other lines, numbers is read with the new blank line at nPos.
    // linesMovedByInsertion renumbers the lines from nPos+1 on that must shift, and the inserted
    // line takes the number its follower had before.
    if (nModo == 2 && nPos + 1 < lineCount()) {
        const int first = nPos + 1;
        QStringList numbers;
        for (const JournalLine& l : std::as_const(lines))
            numbers << l.Apunte;
        for (const auto& [i, to] : books::linesMovedByInsertion(numbers, first)) {
            JournalLine& l = lines[i];
            l.Apunte = to;
            l.modif = true;
            // A moved invoice's record follows its first line's new number, the stored invoice
            // being loaded first when it is not held.
            if (l.isInvoiceLine() && groupStart(int(i)) == i) {
                if (!l.iva)
                    holdStoredInvoice(int(i));
                if (l.iva)
                    l.iva->apunte = l.Apunte;
            }
        }
        lines[nPos].Apunte = numbers.at(first);
        return;
    }
    // At the end the number follows the previous line's, or starts afresh in an empty entry.
    lines[nPos].Apunte = books::appendedLineNumber(nPos == 0 ? QString() : lines.at(nPos - 1).Apunte);
}

void EntryModel::holdStoredInvoice(int row)
{
    JournalLine& l = s_.aApuntes[row];
    // A line never stored has nothing to load.
    if (l.ApunteCargado.isEmpty())
        return;
    if (std::optional<books::Invoice> stored =
            books::readInvoiceAt(*company_.database(), {s_.fecha, s_.asiento}, l.ApunteCargado))
        l.iva = std::move(stored);
}

int EntryModel::groupStart(int row) const
{
    const QString key = s_.aApuntes.at(row).groupKey();
    // A line with no group key is a group of its own; otherwise the scan runs over the
    // neighbouring lines sharing the key.
    if (key.isEmpty())
        return row;
    while (row > 0 && s_.aApuntes.at(row - 1).groupKey() == key)
        --row;
    return row;
}

int EntryModel::groupEnd(int row) const
{
    const QString key = s_.aApuntes.at(row).groupKey();
    if (key.isEmpty())
        return row;
    while (row + 1 < lineCount() && s_.aApuntes.at(row + 1).groupKey() == key)
        ++row;
    return row;
}

EntryModel::EditAnswer EntryModel::EditLin(int row, bool inserting, bool ctrlHeld, JournalForms& forms,
                                           Outcome* invoice)
{
    if (!inFiscalYear() || !company_.ACCEDER(QStringLiteral("Diario")))
        return EditAnswer::Refuse;
    // A generated invoice line opens the invoice form instead of the cell editor, unless Ctrl is
    // held.
    if (!inserting && row < lineCount() && s_.aApuntes.at(row).isGenerated() && !ctrlHeld) {
        const Outcome opened = Iva(row, 0, forms, Answers());
        if (invoice)
            *invoice = opened;
        return EditAnswer::Handled;
    }
    // Inserting between two generated lines of the same document would split the invoice's group,
    // so it is refused.
    if (inserting && row > 0 && row < lineCount()) {
        const JournalLine& above = s_.aApuntes.at(row - 1);
        const JournalLine& below = s_.aApuntes.at(row);
        if (above.isGenerated() && below.isGenerated() && above.NumDoc == below.NumDoc)
            return EditAnswer::Refuse;
    }
    return EditAnswer::Edit;
}

LineCells EntryModel::LineasEditing(int row, bool newRow) const
{
    LineCells c;
    if (!newRow && row < lineCount()) {
        const JournalLine& l = s_.aApuntes.at(row);
        c = {l.Cuenta, sideCode(l.side), l.Concepto, l.Debe, l.Haber, l.Ctrl347 ? QStringLiteral("S") : QStringLiteral(" "),
             l.Punteo};
    } else {
        // A new row proposes the side that balances the entry: credit when debits exceed credits.
        // When unbalanced, a negative nSaldo goes to debit as its absolute value and a positive
        // one to credit.
        c.dh = sideCode(nDebe_ > nHaber_ ? Side::Credit : Side::Debit);
        c.ctrl347 = QStringLiteral(" ");
        if (!isBalanced()) {
            if (row > 0)
                c.concepto = s_.aApuntes.at(row - 1).Concepto;
            if (nSaldo() < Amount())
                c.debe = -nSaldo();
            else
                c.haber = nSaldo();
        }
    }
    // ValidLinea then moves any proposed amount to the chosen side's column.
    ValidLinea(c);
    return c;
}

bool EntryModel::ValidLinea(LineCells& cells)
{
    // Both amounts fold into the chosen side's column: debe 0 and haber 50 with a debit code give
    // debe 50. An unreadable code folds to credit but returns false.
    const std::optional<Side> side = parseSide(cells.dh);
    if (side == Side::Debit) {
        cells.debe += cells.haber;
        cells.haber = Amount();
    } else {
        cells.haber += cells.debe;
        cells.debe = Amount();
    }
    return side.has_value();
}

QString EntryModel::subaccountTitle(const QString& code, bool* ctrl347) const
{
    const Row r = company_.database()->QueryRow(QStringLiteral("SELECT Titulo,Ctrl347 FROM Subcuentas WHERE Codigo=?"),
                                               {Value(code)});
    if (ctrl347)
        *ctrl347 = r.value(1).toText() == QLatin1String("S");
    return r.value(0).toText();
}

// The row was begun while the company took writes (EditLin asked): one that
// stopped taking them since keeps what was typed, and the entry's save says
// why it is refused.
bool EntryModel::SaveLin(int row, int nNewRecord, const LineCells& cells)
{
    QList<JournalLine>& lines = s_.aApuntes;
    // nNewRecord follows AddLinea's modes: 1 appends, 2 inserts at row, and 0 writes over the line
    // there.
    if (nNewRecord == 1) {
        row = lineCount();
        lines.append(JournalLine());
    } else if (nNewRecord == 2) {
        lines.insert(row, JournalLine());
    }
    JournalLine& l = lines[row];
    l.Cuenta = cells.cuenta;
    const bool debe = parseSide(cells.dh) == Side::Debit;
    l.side = debe ? Side::Debit : Side::Credit;
    l.Concepto = cells.concepto.left(50);
    l.Debe = debe ? cells.debe : Amount();
    l.Haber = debe ? Amount() : cells.haber;
    const QString mark = cells.ctrl347.trimmed();
    // 'S', '3' and '5' all set the mark; anything else clears it.
    l.Ctrl347 = mark == QLatin1String("S") || mark == QLatin1String("3") || mark == QLatin1String("5") ? 1 : 0;
    l.Punteo = tickCode(cells.punteo);
    l.Titulo = subaccountTitle(l.Cuenta);
    if (l.isGenerated()) {
        // The invoice's lines are the user's from now on: accepting the
        // invoice again will not rewrite them.
        for (int i = groupStart(row), end = groupEnd(row); i <= end; ++i) {
            lines[i].setLink(LinkPart::InvoiceKind, kEditedInvoice);
            lines[i].modif = true;
        }
    }
    // A line inserted inside a hand-edited invoice group joins that group, taking its link and
    // document number, so the group stays in one piece.
    if (nNewRecord == 2 && row > 0 && row + 1 < lineCount()) {
        const JournalLine& above = lines.at(row - 1);
        const JournalLine& below = lines.at(row + 1);
        if (above.isEditedInvoice() && !above.groupKey().isEmpty() && above.groupKey() == below.groupKey()) {
            l.Enlace = QString(kEditedInvoice) + u' ' + above.bookType();
            l.NumDoc = above.NumDoc;
        }
    }
    // The earlier lines of an edited group are marked changed as well, so the save writes the
    // group again up to this line.
    if (l.isEditedInvoice())
        for (int i = groupStart(row); i < row; ++i)
            lines[i].modif = true;
    l.modif = true;
    if (nNewRecord != 0)
        Renumerar(row, nNewRecord);
    recomputeTotals();
    s_.lModificado = true;
    return true;
}

Outcome EntryModel::asking(const Answers& answers, const std::function<Outcome()>& edit)
{
    // The whole state is copied before the edit. If the edit raised a question, the copy comes
    // back and the question is returned instead of the edit's outcome, so the repeated call starts
    // from the same lines.
    const EntryState before = s_;
    // answers_ is set only while the edit runs; billOfRemovedLine reads it and leaves the first
    // missing question in question_.
    answers_ = &answers;
    question_.reset();
    Outcome outcome = edit();
    answers_ = nullptr;
    if (std::optional<Outcome> question = std::exchange(question_, std::nullopt)) {
        s_ = before;
        recomputeTotals();
        return *question;
    }
    return outcome;
}

void EntryModel::billOfRemovedLine(const JournalLine& line, RemovedLine& removed)
{
    if (!line.hasBill() || line.RowId == 0)
        return;
    if (line.efecto) {
        removed.efecto = line.efecto;
        return;
    }
    // Several lines of an invoice may go at once, each asked about its own bill.
    const QString key = kAskRemoveBill + QString::number(line.RowId);
    const std::optional<bool> yes = answers_ ? answers_->of(key) : std::nullopt;
    if (!yes) {
        if (!question_)
            question_ = Outcome::confirm(kAskRemoveBill, false, key);
        return;
    }
    // Yes keeps the stored bill, read at the line's loaded number, to be deleted with the line; no
    // only has the bill's link to the line cleared.
    if (*yes) {
        removed.efecto = books::readBillAt(*company_.database(), {s_.fecha, s_.asiento}, line.ApunteCargado);
    } else {
        removed.clearBillLink = true;
    }
}

void EntryModel::removeLine(int row, std::optional<books::Invoice> iva)
{
    const JournalLine& l = s_.aApuntes.at(row);
    RemovedLine removed{l.RowId, l.ApunteCargado, std::move(iva), {}, false};
    billOfRemovedLine(l, removed);
    // Only what is stored is kept for the save to delete; a line never saved just goes.
    const bool stored = removed.rowId != 0 || (removed.iva && removed.iva->rowId != 0)
                        || (removed.efecto && removed.efecto->rowId != 0);
    if (stored)
        s_.aBorrados.append(removed);
    s_.aApuntes.removeAt(row);
    s_.lModificado = true;
}

Outcome EntryModel::BorraLin(int row, JournalForms& forms, const Answers& answers)
{
    // The invoice form's answer stays only while a question about the same removal is out.
    std::optional<std::optional<books::Invoice>> deletion = std::exchange(invoiceDeletion_, std::nullopt);
    // No answers means a fresh call, so a form answer from an earlier call is dropped.
    if (answers.isEmpty())
        deletion.reset();
    if (row >= lineCount() || !company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused();
    const auto ask = [&](const QString& question) { return untilYes(answers, question, false); };
    JournalLine& l = s_.aApuntes[row];
    const int first = groupStart(row);
    const int last = groupEnd(row);
    const bool handEdited = l.isEditedInvoice();
    // A plain line, or a line after the first of a hand-edited invoice, is removed alone after one
    // confirmation.
    if (!l.isInvoiceLine() || (handEdited && row != first)) {
        if (std::optional<Outcome> stop = ask(kAskRemoveLine))
            return *stop;
        return asking(answers, [&] {
            removeLine(row, s_.aApuntes.at(row).iva);
            recomputeTotals();
            return Outcome::done();
        });
    }
    // Removing the first line of a hand-edited group hands the invoice, with the next line's
    // number, to that line.
    if (handEdited && last > row) {
        if (!l.iva)
            holdStoredInvoice(row);
        if (std::optional<Outcome> stop = ask(kAskRemoveLine))
            return *stop;
        return asking(answers, [&] {
            // The invoice stays: the next line of the group becomes its first.
            JournalLine& removed = s_.aApuntes[row];
            JournalLine& next = s_.aApuntes[row + 1];
            if (removed.iva) {
                next.iva = removed.iva;
                next.iva->apunte = next.Apunte;
            }
            next.modif = true;
            removeLine(row, std::nullopt);
            recomputeTotals();
            return Outcome::done();
        });
    }
    // Otherwise the whole generated group goes. Without the invoice in the book, the user confirms
    // removing the lines. With it, the invoice form asks about deleting it, and no answer from the
    // form leaves everything.
    if (!s_.aApuntes.at(first).iva)
        holdStoredInvoice(first);
    std::optional<books::Invoice> toDelete;
    if (!s_.aApuntes.at(first).iva) {
        if (std::optional<Outcome> stop = ask(kInvoiceMissing))
            return *stop;
    } else {
        toDelete = deletion ? *deletion : forms.confirmInvoiceDeletion(*s_.aApuntes.at(first).iva);
        if (!toDelete)
            return Outcome::refused();
    }
    Outcome removed = asking(answers, [&] {
        // Lines go from the last back to the first so the indexes still to remove do not shift;
        // only the first carries the invoice to delete.
        for (int i = last; i > first; --i)
            removeLine(i, std::nullopt);
        removeLine(first, toDelete);
        recomputeTotals();
        return Outcome::done();
    });
    // While a bill question is out, the form's answer is kept, so the repeated call does not show
    // the invoice form again.
    if (removed.asks() && s_.aApuntes.at(first).iva)
        invoiceDeletion_ = toDelete;
    return removed;
}

void EntryModel::markGroupChanged(int row)
{
    for (int i = groupStart(row), end = groupEnd(row); i <= end; ++i)
        s_.aApuntes[i].modif = true;
}

bool EntryModel::toggle347(int row)
{
    if (row >= lineCount() || !company_.ACCEDER(QStringLiteral("Diario")))
        return false;
    JournalLine& l = s_.aApuntes[row];
    l.Ctrl347 = l.Ctrl347 ? 0 : 1;
    // The lines from the group's start up to this one are marked changed so the save writes them
    // again.
    for (int i = groupStart(row); i <= row; ++i)
        s_.aApuntes[i].modif = true;
    s_.lModificado = true;
    return true;
}

Outcome EntryModel::Iva(int row, int mode, JournalForms& forms, const Answers& answers)
{
    // The form's answer stays only while the question about its placing is out.
    std::optional<books::Invoice> typed = std::exchange(typedInvoice_, std::nullopt);
    if (answers.isEmpty())
        typed.reset();
    if (!company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused();
    int p = row;
    // In mode 0 the invoice is edited at its group's first line, the one holding the record.
    if (mode == 0 && row < lineCount() && !s_.aApuntes.at(row).groupKey().isEmpty())
        p = groupStart(row);
    InvoiceRequest request;
    if (!s_.asiento.trimmed().isEmpty() && !s_.asiento.startsWith(QLatin1Char('?'))) {
        request.entryRead = &s_.leido;
        request.entry = {s_.fecha, s_.asiento};
    }
    const JournalLine* at = mode == 0 && p < lineCount() ? &s_.aApuntes.at(p) : nullptr;
    // The record comes from the held invoice, else the one stored at the line's loaded number,
    // else a new one filled from the entry and, for an invoice line, its book type and document
    // number.
    if (at && at->iva) {
        request.record = *at->iva;
    } else {
        std::optional<books::Invoice> stored;
        if (at && !at->ApunteCargado.isEmpty())
            stored = books::readInvoiceAt(*company_.database(), {s_.fecha, s_.asiento}, at->ApunteCargado);
        if (stored) {
            request.record = std::move(*stored);
        } else {
            request.isNew = true;
            books::Invoice& r = request.record;
            r.fecha = s_.fecha;
            r.fAsiento = s_.fecha;
            r.asiento = s_.asiento;
            if (at) {
                r.apunte = at->Apunte;
                if (at->isInvoiceLine()) {
                    r.tipo = QString(at->bookType());
                    r.numDoc = at->NumDoc;
                }
            }
        }
    }
    const std::optional<books::Invoice> answer = typed ? typed : forms.editInvoice(request);
    if (!answer)
        return Outcome::refused();
    Outcome placed = asking(answers, [&] {
        placeInvoice(p, mode, *answer);
        s_.lModificado = true;
        return Outcome::done();
    });
    // While a question is out, the typed invoice is kept, so the repeated call places it without
    // showing the form again.
    if (placed.asks())
        typedInvoice_ = answer;
    return placed;
}

Outcome EntryModel::placeInvoiceOfBook(const books::Invoice& invoice, const Answers& answers)
{
    return asking(answers, [&] {
        placeInvoiceOfBook(invoice);
        return Outcome::done();
    });
}

void EntryModel::placeInvoiceOfBook(const books::Invoice& invoice)
{
    // A generated group of the invoice is preferred, and a hand-edited one is used only when none
    // exists; with neither, the invoice's lines are appended at the end.
    int first = -1;
    for (int i = 0; i < lineCount() && first < 0; ++i)
        if (isLineOfInvoice(s_.aApuntes.at(i), invoice, true))
            first = i;
    int handEdited = -1;
    for (int i = 0; i < lineCount() && first < 0 && handEdited < 0; ++i)
        if (isLineOfInvoice(s_.aApuntes.at(i), invoice, false))
            handEdited = i;
    if (first >= 0)
        placeInvoice(first, 0, invoice);
    else if (handEdited >= 0)
        placeInvoice(handEdited, 0, invoice);
    else
        placeInvoice(lineCount(), 1, invoice);
    s_.lModificado = true;
}

void EntryModel::placeInvoice(int p, int mode, const books::Invoice& invoice)
{
    // A hand-edited group keeps its lines: only the record is replaced.
    if (mode == 0 && p < lineCount() && s_.aApuntes.at(p).isEditedInvoice()) {
        s_.aApuntes[p].iva = invoice;
        s_.aApuntes[p].modif = true;
        return;
    }
    const InvoiceAccounts accounts = company_.settings().invoiceAccounts;
    const QString tipo = invoice.tipo;
    const QString numDoc = invoice.numDoc;
    // p is held to the end of the entry; each generated line goes through AddLinea, which reuses
    // existing generated lines of the same document and inserts new ones otherwise.
    p = std::min(p, lineCount());
    const int first = p;
    for (const InvoiceLine& g : invoiceLines(invoice, accounts)) {
        JournalLine& l = AddLinea(p, mode, tipo, numDoc);
        applyInvoiceLine(l, g, invoice);
        bool mark347 = false;
        l.Titulo = subaccountTitle(l.Cuenta, &mark347);
        // Only the total line takes the 347 mark, and only when its subaccount has it.
        l.Ctrl347 = g.kind == InvoiceLine::Kind::Total && mark347 ? 1 : 0;
        l.iva.reset();
        ++p;
    }
    s_.aApuntes[first].iva = invoice;
    // Generated lines of the same document still left after the new ones are removed, e.g. when
    // the invoice now has fewer lines than before.
    while (p < lineCount()) {
        const JournalLine& rest = s_.aApuntes.at(p);
        if (!(rest.isGenerated() && rest.bookType() == tipo.left(1) && rest.NumDoc == numDoc))
            break;
        removeLine(p, rest.iva);
    }
    recomputeTotals();
}

bool EntryModel::Cartera(int row, JournalForms& forms)
{
    if (row >= lineCount() || !company_.ACCEDER(QStringLiteral("Diario")))
        return false;
    JournalLine& l = s_.aApuntes[row];
    BillRequest request;
    if (l.efecto) {
        request.record = *l.efecto;
    } else {
        std::optional<books::Bill> stored;
        if (!l.ApunteCargado.isEmpty())
            stored = books::readBillAt(*company_.database(), {s_.fecha, s_.asiento}, l.ApunteCargado);
        if (stored) {
            request.record = *stored;
        } else {
            request.isNew = true;
            books::Bill& b = request.record;
            // A new bill from a debit line is receivable ("C"), one from a credit line payable
            // ("P").
            b.tipo = l.side == Side::Debit ? QStringLiteral("C") : QStringLiteral("P");
            b.fecha = s_.fecha;
            b.fAsiento = s_.fecha;
            b.asiento = s_.asiento;
            b.apunte = l.Apunte;
            b.numDoc = l.NumDoc;
            b.sujeto = l.Cuenta;
            b.concepto = l.Concepto;
            b.importe = l.amount();
        }
    }
    const std::optional<BillAnswer> answer = forms.editBill(request);
    if (!answer)
        return false;
    const books::Bill& bill = answer->record;
    l.efecto = bill;
    // The link keeps the invoice kind and the book type, and adds the bill mark and the bill's
    // kind.
    l.Enlace = QString(l.invoiceKind()) + kBillMark + l.bookType() + bill.tipo.left(1);
    l.modif = true;
    markGroupChanged(row);
    if (answer->generarAsiento) {
        const bool payable = bill.tipo == QLatin1String("P");
        const Amount importe = bill.importe;
        // Same rule as subjectOnDebit: a receivable of 100 puts the subject on credit and EfCobrar
        // on debit, both with 100.
        const bool subjectDebe = payable == (importe >= Amount());
        const CompanySettings settings = company_.settings();
        const QString counterpart = payable ? settings.efPagar : settings.efCobrar;
        const QStringList accounts = {bill.sujeto, counterpart};
        for (int k = 0; k < 2; ++k) {
            // The subject's line goes right after the row and the bills account's after it, each
            // inserted line being numbered through Renumerar.
            const int pos = row + 1 + k;
            s_.aApuntes.insert(pos, JournalLine());
            JournalLine& n = s_.aApuntes[pos];
            const bool debe = k == 0 ? subjectDebe : !subjectDebe;
            n.Cuenta = accounts.at(k);
            n.Concepto = bill.concepto.left(50);
            n.side = debe ? Side::Debit : Side::Credit;
            n.Debe = debe ? importe.abs() : Amount();
            n.Haber = debe ? Amount() : importe.abs();
            n.Titulo = subaccountTitle(n.Cuenta);
            n.modif = true;
            Renumerar(pos, 2);
        }
    }
    recomputeTotals();
    s_.lModificado = true;
    return true;
}

EntryModel::CuentaCheck EntryModel::ValidCuenta(QString& code, bool toSaveButton) const
{
    CuentaCheck check;
    VALID_CTA(code);
    if (code.trimmed().isEmpty()) {
        // An empty code is accepted only when the focus is moving to the save button.
        check.accepted = toSaveButton;
        return check;
    }
    const Row r = company_.database()->QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Subcuentas WHERE Codigo=?"),
                                               {Value(code)});
    if (r.isEmpty())
        return check;
    check.accepted = true;
    check.titulo = r.value(0).toText();
    // The subaccount's own side is proposed only while the entry is balanced.
    if (isBalanced())
        check.dh = r.value(1).toText().trimmed();
    return check;
}

bool EntryModel::ValidConcepto(QString& text, bool& replaced) const
{
    replaced = false;
    const QString typed = text.trimmed();
    // One or two digits name a stored concept: "3" looks up "03", and a match replaces the text.
    if (typed.size() <= 2 && typed.toInt() > 0) {
        const Value descri = company_.database()->QueryValue(
            QStringLiteral("SELECT Descri FROM Conceptos WHERE Codigo=?"), {},
            {Value(QString::number(typed.toInt()).rightJustified(2, QLatin1Char('0')))});
        if (!descri.isNil()) {
            text = descri.toText();
            replaced = true;
            return false;  // the cell keeps the focus with the concept's text
        }
    }
    // Without a match, any non-empty text is accepted as typed.
    return !typed.isEmpty();
}

}  // namespace lodrix
