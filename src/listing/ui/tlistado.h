#pragma once
// The one writer of tabular listings. A report declares its columns, then
// adds rows, group headings and totals, and ends the listing; the same
// calls make a printed document (paper, the preview, or a PDF through the
// printer's destinations) or a spreadsheet file opened with the desktop's
// program for it.
//
//     TListado lst;
//     std::optional<bool> spreadsheet;
//     if (!lst.New(title, &spreadsheet, OPARAMETROS().Impresora).lOk)
//         return;
//     lst.setHeading(OEMPRE().LSTCABECERA());
//     lst.AddColumn(...);  ...  lst.AddRow({...});  ...
//     lst.AddRow();
//     lst.End();

#include "listing/listingsettings.h"
#include "listing/listingsink.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace lodrix {

class PrintedListing;
class Progress;
class SpreadsheetListing;
class TEMPRESA;
class TPrinter;

class TListado : public ListingSink, public ListingSettings {
public:
    TListado();
    ~TListado() override;
    TListado(const TListado&) = delete;
    TListado& operator=(const TListado&) = delete;

    // Starts the listing; check lOk. The spreadsheet flag: nullptr means
    // printed output; an empty flag shows the print dialog with the
    // spreadsheet destination offered and comes back true when it was
    // chosen; true goes straight to the spreadsheet; false prints. A
    // printed listing started while the printer is printing adds its pages
    // to that document; otherwise it owns its document and asks for the
    // destination first (unless `dialog` is false).
    TListado& New(const QString& title, std::optional<bool>* spreadsheet = nullptr, const QString& printerName = {},
                  bool dialog = true);

    bool lOk = false;
    bool lExcel = false;
    int nPage() const;
    // The spreadsheet file being written (empty for printed output). A new
    // temporary file unless set before New.
    QString cSpreadsheetFile;

    void setHeading(const ListingHeading& heading) override;
    void setLegend(const QString& legend) override { cLegend = legend; }
    bool isSpreadsheet() const override { return lExcel; }
    void widenMargins(int characters) override
    {
        nLMargin += characters;
        nRMargin += characters;
    }

    void AddColumn(const QString& title, const QString& type = QStringLiteral("C"), const Value& width = {},
                   const Value& decimals = {}, const QString& picture = {}, const QString& align = {}) override;
    void AddRow(const ValueList& values) override;
    void AddRow() override;
    void AddGroup(const QStringList& lines) override;
    using ListingSink::AddTotal;
    void AddTotal(const std::optional<QStringList>& texts, const ValueList& values) override;
    void Separator() override;
    void NewPage(const QString& title = {}) override;
    void EndPage() override;
    void Eject() { EndPage(); }
    void End() override;

private:
    bool openSpreadsheet();
    bool openPrinted(const QString& printerName, bool dialog, bool dialogShown);
    void abandon(const QString& reason);

    std::unique_ptr<PrintedListing> printed_;
    std::unique_ptr<SpreadsheetListing> spreadsheet_;
    bool ownsDocument_ = false;
    bool restorePrinter_ = false;  // the print dialog saved the printer's settings
    bool ended_ = false;
};

// A listing of the company: where it goes is asked, then it is written in
// the progress window under the company's heading; an SQL error stops it
// and is reported.
void runCompanyListing(TEMPRESA& company, const QString& title,
                       const std::function<void(ListingSink& sink, Progress& progress)>& write);

}  // namespace lodrix
