#pragma once
// What the list windows of accounts and subaccounts (and the registers of
// assets and premises) share: the grid of a code, a text and further
// columns, the advanced search panel on the code and the text, the order
// by a column from its header, the positioning by a typed character and
// Esc closing the window.

#include "accounts/listsearch.h"
#include "listwindow/tformfolder.h"

#include <QStringList>

class QPushButton;

namespace lodrix {

class TMaskEdit;

struct ChartListKind {
    QString table;        // also the caption and the access name
    QString codePicture;  // "@K 999999", "@K ##########"
    int codeLength = 0;
    int codeWidth = 0;    // of the grid's code column, scale 100
    QString fromLabel = QStringLiteral("Código mayor o igual que");
    QString textLabel = QStringLiteral("Título empieza por");
    QString toPicture;    // of "y menor o igual que" when not the code's
    int toLength = 0;
};

class TChartList : public TFormFolder {
public:
    TChartList(TNewFolder* folder, TEMPRESA* empresa, const QString& className, const ChartListKind& kind);

    // Opens the table, builds the window in its container and makes it the
    // current tab.
    void New();
    void CreateForm() override;

    void BtnBuscarClick();
    void BtnSiguienteClick();
    // A click on the header of a column that allows it while it is not the
    // sort column.
    void BrowseClick(int column);
    // A typed character (32 to 122) positions the grid; true when it was one.
    bool BrowseChar(QChar typed);
    // Esc closes the window; true when the key was handled.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool GridChar(QChar typed) override { return BrowseChar(typed); }
    void ToggleSearch();

    const ChartListKind& kind() const { return kind_; }
    // The grid column the list is ordered by (1 code, 2 title).
    int sortColumn() const { return sortColumn_; }

    // The field behind each grid column: the code, the text, then the rest.
    QStringList aFields = {QStringLiteral("Codigo"), QStringLiteral("Titulo"), QStringLiteral("Tipo")};

    TMaskEdit* oDeCodigo = nullptr;
    TMaskEdit* oACodigo = nullptr;
    TMaskEdit* oTituloBegin = nullptr;
    TMaskEdit* oTituloInclude = nullptr;
    QPushButton* oBtnBuscar = nullptr;
    QPushButton* oBtnSiguiente = nullptr;

protected:
    // The current row's code, "" past the end or in an empty list.
    QString currentCode() const;
    // The grid's columns, one per field of aFields.
    virtual void addColumns();
    // A typed code of the search as it is compared.
    virtual QString searchCode(const QString& typed) const { return typed; }

private:
    void createSearchPanel();
    void openTable();

    ChartListKind kind_;
    ListSearch search_;
    int sortColumn_ = 1;
};

}  // namespace lodrix
