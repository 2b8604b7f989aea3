#pragma once
// Copying chosen tables from another company file into the active company:
// settings, accounts, subaccounts, concepts and bill states, the journal
// with its invoices, bills, fixed assets and rented premises, optionally
// converting 1990-plan account codes to the 2008 plan. The whole copy is one
// transaction on the destination; each row (each journal entry with its
// invoices) is written whole or not at all, and a failed one becomes an
// error row.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;
struct ListingHeading;

enum class CopyItem { Configuracion, Cuentas, Subcuentas, Conceptos, Diario, Cartera, Inmovilizado, Inmuebles };
inline constexpr int kCopyItemCount = 8;

// The items' captions, in the order of CopyItem.
const QStringList& copyItemCaptions();

// The code conversion: when converting, the 2008 code of a 1990 code (its
// look-up by the first 4, 3 and 2 characters, the 2008 code padded with "0"
// to the 1990 code's length, then the rest of the given code); for a row
// without 2008 code, noEquivalent when given, else partPend, else
// "5550000000". None when no row matches. Without conversion, the code.
std::optional<QString> CONVERTIR(const QString& code, bool converting, const QString& partPend,
                                 const std::optional<QString>& noEquivalent = std::nullopt);

// The list entries of the companies the active one may copy from: every
// "Conta???.db" of the folder (any case, 11 characters) but the
// destination's own, listed as GETEMPRE lists it, sorted.
QStringList copySourceEntries(const QString& destinationCode, const QString& folder = {});

// The source company, opened by a company object of its own for reading
// only: its key, its lock and, when its schema is current, its login. The
// source file is never changed. None when it could not be opened or the
// login failed.
std::unique_ptr<TEMPRESA> openCopySource(const QString& code);

struct CopyRequest {
    std::array<bool, kCopyItemCount> items{true, true, true, true, true, true, true, true};
    bool convert = false;
    // The user has answered yes to copying again what was copied before.
    bool repeatConfirmed = false;
};

struct CopyOutcome {
    // A copy that repeats an earlier one and is not confirmed: the question
    // to ask, naming when that copy was made. Nothing was written.
    QString question;
    bool committed = false;
    bool cancelled = false;
    // A failure that stopped the copy (nothing committed); empty otherwise.
    QString failure;
    QStringList errors;  // one text per error row
    QString progressText;
};

// The error rows as a listing: "#" and "Descripción", one row per error;
// stops when the progress is cancelled.
void writeCopyErrors(ListingSink& sink, const ListingHeading& heading, const QStringList& errors, Progress& progress);

class CompanyCopier {
public:
    CompanyCopier(TEMPRESA& destination, TEMPRESA& source, Progress& progress);
    ~CompanyCopier();
    CompanyCopier(const CompanyCopier&) = delete;
    CompanyCopier& operator=(const CompanyCopier&) = delete;

    // The message that stops a source of an older or a newer version (the
    // copy itself refuses it too); empty when it may be copied.
    QString versionProblem() const;
    // Whether to ask for the conversion: a converting item is chosen, the
    // source is of the 1990 plan and the destination of the 2008 one.
    bool conversionApplies(const CopyRequest& request) const;
    // The question when the destination recorded an earlier copy of any
    // chosen item from the same data (the stamp the source's settings carry
    // and its first day, whatever its file or company is called, and, when
    // that copy took the journal, the source's entries found here as
    // copied); empty otherwise.
    QString repeatQuestion(const CopyRequest& request) const;

    CopyOutcome run(const CopyRequest& request);

private:
    struct Run;
    QString sourceStamp() const;
    // Some entries of the source's journal, taken across it, stand in the
    // destination as a copy writes them: the same date, and line for line
    // the same numbers, sides, texts, amounts and documents.
    bool sourceEntriesCopied() const;
    TEMPRESA& destination_;
    TEMPRESA& source_;
    Progress& progress_;
};

}  // namespace lodrix
