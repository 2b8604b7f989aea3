#pragma once
// What the report dialogs share: a radio group of levels, the page fields
// of "Impresión", the "Aceptar" and "Cancelar" row, and running the listing
// in the progress window with the company's heading.

#include "core/ui/tform.h"
#include "listwindow/mainfolder.h"

#include <QGroupBox>
#include <QList>
#include <functional>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;
class TMaskEdit;

// Radio buttons "1", "2", ... in a row; levels are numbers.
class LevelRadios : public QGroupBox {
public:
    LevelRadios(const QString& title, const QList<int>& levels, int selected, QWidget* parent);
    int level() const;
    void select(int level);
    // Replaces the buttons, keeping `selected` chosen.
    void setLevels(const QList<int>& levels, int selected);
    std::function<void()> onChange;

private:
    QButtonGroup* group_;
};

struct PageRange {
    int from = 1;
    int to = 999999;
    int firstNumber = 1;  // the number the first page shows
};

// "Imprimir desde página" and "hasta"; with `numbering` also "Numerar desde
// página". Picture as the dialog gives it.
class PageFields : public QGroupBox {
public:
    PageFields(QWidget* parent, const QString& picture, const QString& toLabel, bool numbering = false);
    PageRange range() const;
    TMaskEdit* oDesdePagina;
    TMaskEdit* oHastaPagina;
    TMaskEdit* oNumerarDesde = nullptr;
};

// The menu entry of a report: its dialog for the company (the active one
// when none is given), then the listing when accepted.
template <class Dialog>
void runReportDialog(TEMPRESA* company)
{
    company = menuCompany(company);
    if (!company)
        return;
    Dialog dialog(menuDialogParent(), company);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Listar();
}

// A listing titled `title` (printed or spreadsheet, as chosen in the print
// dialog) with the company's heading; `write` runs inside the progress
// window and gets a test for "past the last page". A database error is
// shown through the error window; the listing still ends.
void runReportListing(TEMPRESA& company, const QString& title, const PageRange& pages,
                      const std::function<void(ListingSink&, Progress&, const std::function<bool()>&)>& write);

}  // namespace lodrix
