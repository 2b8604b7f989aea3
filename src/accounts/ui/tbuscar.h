#pragma once
// The lookup dialog: the rows of a master table whose order column begins
// with the text typed, searched half a second after the last key; the row
// chosen gives its code (or another field) to the edit that opened it.

#include "accounts/lookupsearch.h"
#include "core/ui/tform.h"

#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

namespace lodrix {

class SqliteDataset;
class TBtnBmp;
class TEMPRESA;
class TEditBrowse;
class TMaskEdit;

// Opens the record form of a code (empty: a new record) over an owner; on
// OK the code takes the saved one and the answer is true.
using RecordEditor = std::function<bool(QWidget* owner, QString& code)>;

// Tables of up to this many rows are listed as soon as the dialog opens.
inline constexpr int kShowAllLimit = 1000;
// The last state of the "show all" box, kept for the next dialogs.
bool lookupShowAllRemembered();
void setLookupShowAllRemembered(bool on);

class TBuscar : public TForm {
public:
    explicit TBuscar(QWidget* parent = nullptr);
    ~TBuscar() override;

    TMaskEdit* oEdit = nullptr;
    TEMPRESA* oEmpresa = nullptr;
    QString cTable;
    QString cField;
    QString cRetField;
    QStringList aColumns;
    QStringList aHeaders;
    QString cWhere;
    bool lShowAll = false;
    QString cOrder;
    RecordEditor cEditar;

    // Completes the dialog from the properties above: the grid's columns,
    // the show-all box and, when every row is shown, the list. Throws Error
    // when the table cannot be read.
    void Initialize();
    QString cFields() const;

    // Fills the list from the search text.
    void Buscar();
    // The search text changed: the list follows 500 ms after the last change.
    void TextoChange();
    // A click on the header of a column.
    void BrowseHeaderClick(int column);
    void ShowAllClick(bool checked);
    // The current row's returned field goes into the edit; the dialog ends with OK.
    void Aceptar();
    void BtnNewClick();
    void BtnEditClick();

    // The value put into the edit, and whether the focus must move on from it.
    const Value& chosen() const { return chosen_; }
    bool lTabAfter() const { return tabAfter_; }
    // The rows listed (none while the list is empty).
    SqliteDataset* rows() const { return rows_.get(); }

    TEditBrowse* oBrowse;
    QFrame* oBevel1;
    TBtnBmp* oOk;
    TBtnBmp* oCancel;
    QLabel* oLabel1;
    QLineEdit* oTexto;
    QTimer* oTimer1;
    QCheckBox* oShowAll;
    TBtnBmp* oBtnNew;
    TBtnBmp* oBtnEdit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createColumns();
    void showRows(std::unique_ptr<SqliteDataset> rows);
    int currentDataRow() const;
    Value currentValue(const QString& field) const;
    Value returnedValueOf(const QString& code) const;
    void choose(const Value& value);
    bool browseKey(const class QKeyEvent& key);

    std::unique_ptr<LookupSearch> search_;
    std::unique_ptr<SqliteDataset> rows_;
    Value chosen_;
    bool tabAfter_ = false;
};

}  // namespace lodrix
