#pragma once
// What the print dialog shows and does, without its widgets: the printer
// list, the destination, the copies, which controls are enabled, and what
// accepting does to the printer.

#include <QStringList>
#include <functional>

class QWidget;

namespace lodrix {

class TPrinter;

enum class PrintDestination { Impresora, Pantalla, Excel, EMail };

class ImprimirState {
public:
    static constexpr int kMinCopies = 1;
    static constexpr int kMaxCopies = 99;

    // `excelOffered` is false when the caller asked for printed output only.
    ImprimirState(TPrinter& printer, bool excelOffered);

    bool hasPrinters() const { return !sortedPrinters_.isEmpty(); }
    // The printers sorted by name, or the no-printer line.
    QStringList printerList() const;
    int printerRow() const;
    // Makes the printer of that row the current one and reloads its copies.
    void choosePrinter(int row);
    // The printer's own set-up; then the copies are reloaded.
    void configure(QWidget* parent);

    PrintDestination destination() const { return destination_; }
    // Sets the printer's preview and e-mail flags to match.
    void setDestination(PrintDestination destination);
    int copies() const { return copies_; }
    void setCopies(int copies);
    bool collate() const { return collate_; }
    void setCollate(bool collate) { collate_ = collate; }

    bool printerControlsEnabled() const;  // list, set-up, copies, collate
    bool destinationVisible(PrintDestination destination) const;
    bool destinationEnabled(PrintDestination destination) const;
    bool acceptEnabled() const;

    // Hands the choices to the printer. Printing on the PDF printer asks for
    // the file first; false (nothing changed) when none is given.
    bool accept(const std::function<QString()>& choosePdfFile);
    bool excelChosen() const { return destination_ == PrintDestination::Excel; }

private:
    void reloadCopies();

    TPrinter& printer_;
    bool excelOffered_;
    QStringList sortedPrinters_;
    PrintDestination destination_;
    int copies_ = 1;
    bool collate_ = false;
};

}  // namespace lodrix
