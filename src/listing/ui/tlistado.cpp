#include "listing/ui/tlistado.h"

#include "core/empresa.h"
#include "core/pathfuncs.h"
#include "listing/ui/printedlisting.h"
#include "listing/ui/spreadsheetlisting.h"
#include "platform/prompter.h"
#include "platform/urlopener.h"
#include "printing/imprimir.h"
#include "printing/tprinter.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace lodrix {

namespace {

const QString cannotOpenSpreadsheet = QStringLiteral("No se puede abrir Excel");
const QString kNothingPrinted =
    QStringLiteral("El listado no tiene ninguna página en el intervalo elegido. No se ha impreso nada.");

}  // namespace

TListado::TListado() = default;

TListado::~TListado()
{
    // A listing abandoned half-way (an error in the report) still closes its
    // document and gives the printer its settings back, without a preview.
    if (ended_ || !lOk)
        return;
    if (printed_ && ownsDocument_)
        PRINTER().EndDoc(false);
    if (restorePrinter_)
        PRINTER().Restore();
}

TListado& TListado::New(const QString& title, std::optional<bool>* spreadsheet, const QString& printerName,
                        bool dialog)
{
    cTitle = title;
    lOk = false;
    bool toSpreadsheet = spreadsheet && spreadsheet->value_or(false);
    bool dialogShown = false;
    if (spreadsheet && !spreadsheet->has_value() && dialog) {
        lOk = IMPRIMIR(spreadsheet, printerName, true);
        dialogShown = true;
        restorePrinter_ = lOk;
        if (!lOk)
            return *this;
        toSpreadsheet = spreadsheet->value_or(false);
    }
    lOk = toSpreadsheet ? openSpreadsheet() : openPrinted(printerName, dialog, dialogShown);
    if (!lOk && restorePrinter_) {
        PRINTER().Restore();
        restorePrinter_ = false;
    }
    return *this;
}

bool TListado::openSpreadsheet()
{
    lExcel = true;
    if (cSpreadsheetFile.isEmpty())
        cSpreadsheetFile = GETTEMPFILE(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                       QStringLiteral("xlsx"), QStringLiteral("Listado-"));
    spreadsheet_ = std::make_unique<SpreadsheetListing>(*this);
    QString error;
    if (cSpreadsheetFile.isEmpty() || !spreadsheet_->open(cSpreadsheetFile, &error)) {
        spreadsheet_.reset();
        // The caller stops: nothing would be written.
        MsgStop(cannotOpenSpreadsheet + QStringLiteral("\n") + error);
        return false;
    }
    return true;
}

bool TListado::openPrinted(const QString& printerName, bool dialog, bool dialogShown)
{
    TPrinter& printer = PRINTER();
    ownsDocument_ = !printer.IsPrinting();
    if (ownsDocument_ && !dialogShown) {
        std::optional<bool> noSpreadsheet = false;
        if (!IMPRIMIR(&noSpreadsheet, printerName, dialog))
            return false;
        restorePrinter_ = true;
    }
    if (ownsDocument_) {
        printer.setOrientation(1);
        // The listing draws only text, lines and rectangles: a PDF is
        // written by the program's own writer, much faster than a canvas.
        if (!printer.StartDoc(cTitle, {}, true))
            return false;
    }
    printed_ = std::make_unique<PrintedListing>(printer, *this);
    return true;
}

int TListado::nPage() const
{
    return printed_ ? printed_->page() : 1;
}

void TListado::setHeading(const ListingHeading& heading)
{
    cFont = heading.font;
    cHeading = heading.title;
    lFecha = heading.printDate;
}

void TListado::AddColumn(const QString& title, const QString& type, const Value& width, const Value& decimals,
                         const QString& picture, const QString& align)
{
    const ListingColumn column = ListingColumn::declare(title, type, width, decimals, picture, align);
    if (printed_)
        printed_->addColumn(column);
    if (spreadsheet_)
        spreadsheet_->addColumn(column);
}

void TListado::AddRow(const ValueList& values)
{
    if (printed_)
        printed_->addRow(values);
    if (spreadsheet_)
        spreadsheet_->addRow(values);
}

void TListado::AddRow()
{
    if (printed_)
        printed_->addHeader();
    if (spreadsheet_)
        spreadsheet_->addHeader();
}

void TListado::AddGroup(const QStringList& lines)
{
    if (printed_)
        printed_->addGroup(lines);
    if (spreadsheet_)
        spreadsheet_->addGroup(lines);
}

void TListado::AddTotal(const std::optional<QStringList>& texts, const ValueList& values)
{
    if (printed_)
        printed_->addTotal(texts, values);
    if (spreadsheet_)
        spreadsheet_->addTotal(texts, values);
}

void TListado::Separator()
{
    if (printed_)
        printed_->separator();
    if (spreadsheet_)
        spreadsheet_->separator();
}

void TListado::NewPage(const QString& title)
{
    if (printed_)
        printed_->newSection();
    if (!title.isNull())
        cTitle = title;
    if (spreadsheet_)
        spreadsheet_->newSheet(title);
}

void TListado::EndPage()
{
    if (printed_)
        printed_->endPage();
}

void TListado::End()
{
    if (ended_ || !lOk)
        return;
    ended_ = true;
    // An error while ending the document or handing it on (a preview or
    // e-mail handler) must not keep the job's destination and settings for
    // every later job.
    bool documentEnded = !printed_ || !ownsDocument_;
    const auto restore = qScopeGuard([this, &documentEnded] {
        // A document left half way is dropped, never printed as it stands.
        if (!documentEnded)
            PRINTER().AbortDoc();
        if (restorePrinter_)
            PRINTER().Restore();
        restorePrinter_ = false;
    });
    if (printed_) {
        printed_->finish();
        // An empty document is dropped by the guard, and the user told why
        // nothing came out.
        if (ownsDocument_ && printed_->pagesPrinted() == 0) {
            MsgInfo(kNothingPrinted);
        } else if (ownsDocument_) {
            documentEnded = true;
            PRINTER().EndDoc(true);
        }
    }
    if (spreadsheet_) {
        QString error;
        if (spreadsheet_->finish(&error)) {
            // Without a program for it the file stays where it was written:
            // the user is told its full path to open it some other way.
            if (!urlOpener().openDocument(cSpreadsheetFile))
                MsgAlert(QStringLiteral("No se puede abrir la hoja de cálculo. El fichero se ha guardado en:\n")
                         + QDir::toNativeSeparators(QFileInfo(cSpreadsheetFile).absoluteFilePath()));
        } else {
            MsgStop(cannotOpenSpreadsheet + QStringLiteral("\n") + error);
            lOk = false;
        }
    }
}

}  // namespace lodrix
