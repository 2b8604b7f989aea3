#pragma once
// The print dialog: printer, destination and copies before every listing
// and print form. A thin window over ImprimirState.

#include "printing/imprimirstate.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lodrix {

// The save dialog that asks for the file of the PDF printer, proposing a
// name in the working folder.
QString askPdfFile(QWidget* parent, const QString& proposed = QStringLiteral("Documento.pdf"));
// A file name for a document's title: the title without the characters a
// file name cannot hold, with ".pdf"; "Documento.pdf" for an empty title.
QString pdfFileNameFor(const QString& title);

class TImprimir : public QDialog {
public:
    TImprimir(TPrinter& printer, bool excelOffered, QWidget* parent = nullptr);

    ImprimirState& state() { return state_; }

    // Asks for the file of the PDF destination; a save dialog by default.
    std::function<QString(QWidget*)> pdfFileChooser;

    QComboBox* printerList() const { return printers_; }
    QPushButton* configureButton() const { return configure_; }
    QRadioButton* destinationButton(PrintDestination destination) const { return destinations_.value(destination); }
    QSpinBox* copiesEdit() const { return copies_; }
    QCheckBox* collateCheck() const { return collate_; }
    QPushButton* acceptButton() const { return accept_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QGroupBox* makePrinterGroup();
    QGroupBox* makeDestinationGroup();
    QGroupBox* makeCopiesGroup();
    void reloadCopies();
    void updateControls();
    void acceptChoices();

    ImprimirState state_;
    QGroupBox* printerGroup_ = nullptr;
    QComboBox* printers_ = nullptr;
    QPushButton* configure_ = nullptr;
    QMap<PrintDestination, QRadioButton*> destinations_;
    QSpinBox* copies_ = nullptr;
    QCheckBox* collate_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace lodrix
