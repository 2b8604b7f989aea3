/*
 * A lookup dialog. Each edit of the search text restarts a 500 ms single-shot timer, and the
 * timeout runs Buscar. Buscar asks the LookupSearch built in Initialize and gives the resulting
 * dataset to the grid. Callers fill the table, filter, order, field and callback members before
 * calling Initialize, and cEditar enables "&Nuevo" and "&Editar". Choosing a row writes the value
 * into oEdit when there is one and accepts the dialog. The show-all choice lives in a file-level
 * flag, so the next lookup starts with it.
 */
#include "accounts/ui/tbuscar.h"

#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "platform/error.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace lodrix {

namespace {

constexpr int kSearchDelayMs = 500;
// Shared by every lookup dialog for the program's run. Nothing here saves it.
bool rememberedShowAll = false;

FormStyle lookupStyle()
{
    FormStyle style;
    style.borderStyle = FormBorder::Sizeable;
    return style;
}

TBtnBmp* flatButton(const QString& caption, const QString& picture, QWidget* parent)
{
    auto* button = new TBtnBmp(caption, pictureIcon(picture), parent);
    button->setFlat(true);
    // These buttons start disabled and never take focus, so Tab moves only between the text and
    // the grid. Initialize enables them when cEditar is set.
    button->setEnabled(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

bool lookupShowAllRemembered()
{
    return rememberedShowAll;
}

void setLookupShowAllRemembered(bool on)
{
    rememberedShowAll = on;
}

TBuscar::TBuscar(QWidget* parent) : TForm(parent, lookupStyle())
{
    setWindowTitle(QStringLiteral("Buscar"));
    setWindowIcon(pictureIcon(QStringLiteral("Buscar")));
    SetClientSize(611, 320);
    // The minimum size is the frame around the client plus a scaled 580x320 client area.
    setMinimumSize(size() - client()->size() + QSize(scaledSize(580, nScale()), scaledSize(320, nScale())));
    createControls();
}

TBuscar::~TBuscar()
{
    // The grid shows the rows in place: it lets go of them first.
    oBrowse->SetTable(nullptr);
}

void TBuscar::createControls()
{
    oTimer1 = new QTimer(this);
    oTimer1->setSingleShot(true);
    oTimer1->setInterval(kSearchDelayMs);
    // The timer is single-shot and every keystroke restarts it, so one search runs after typing
    // pauses for 500 ms.
    QObject::connect(oTimer1, &QTimer::timeout, this, [this] { Buscar(); });

    auto* layout = new QVBoxLayout(client());
    auto* band = new QWidget(client());
    band->setFixedHeight(scaledSize(34, nScale()));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    oLabel1 = new QLabel(QStringLiteral("Texto a buscar"), band);
    oTexto = new QLineEdit(band);
    oBtnNew = flatButton(QStringLiteral("&Nuevo"), QStringLiteral("XA_BMP_INSERT"), band);
    oBtnEdit = flatButton(QStringLiteral("&Editar"), QStringLiteral("XA_BMP_EDIT"), band);
    bandLayout->addWidget(oLabel1);
    bandLayout->addWidget(oTexto, 1);
    bandLayout->addWidget(oBtnNew);
    bandLayout->addWidget(oBtnEdit);
    layout->addWidget(band);

    oBrowse = new TEditBrowse(client(), nScale());
    oBrowse->lAllowColSizing = true;
    oBrowse->lAllowColClick = true;
    oBrowse->lCanAppend = false;
    oBrowse->lCanInsert = false;
    oBrowse->lCanEdit = false;
    oBrowse->lCanDelete = false;
    layout->addWidget(oBrowse, 1);

    oShowAll = new QCheckBox(QStringLiteral("&Mostrar todos los registros"), client());
    oShowAll->hide();
    layout->addWidget(oShowAll);

    oBevel1 = new QFrame(client());
    oBevel1->setFrameShape(QFrame::HLine);
    oBevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(oBevel1);

    auto* buttons = new QHBoxLayout;
    oOk = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    oOk->setDefault(true);
    oOk->setEnabled(false);
    oCancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    buttons->addStretch(1);
    buttons->addWidget(oOk);
    buttons->addWidget(oCancel);
    layout->addLayout(buttons);

    QObject::connect(oTexto, &QLineEdit::textChanged, this, [this] { TextoChange(); });
    QObject::connect(oShowAll, &QCheckBox::clicked, this, [this](bool checked) { ShowAllClick(checked); });
    QObject::connect(oOk, &QPushButton::clicked, this, [this] { Aceptar(); });
    QObject::connect(oCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(oBtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
    QObject::connect(oBtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    // Row 0 is the header. Only clicks there change the sort.
    oBrowse->OnClick = [this](XEditBrowse&, int, int row, int column) {
        if (row == 0)
            BrowseHeaderClick(column);
        return Value();
    };
    oBrowse->OnDblClick = [this](XEditBrowse&, int, int, int) {
        Aceptar();
        return Value(false);
    };
    oTexto->installEventFilter(this);
    oBrowse->installEventFilter(this);
}

void TBuscar::Initialize()
{
    search_ = std::make_unique<LookupSearch>(*oEmpresa->database(), cTable, cWhere);
    search_->cOrder = cOrder;
    // probe fills the column list from aColumns and aHeaders; createColumns reads that list next.
    search_->probe(aColumns, aHeaders);
    createColumns();
    const bool editable = bool(cEditar);
    oBtnNew->setEnabled(editable);
    oBtnEdit->setEnabled(editable);
    // When the caller has not set lShowAll, the checkbox appears and starts from the remembered
    // choice. A caller that set it keeps the box hidden and always lists every row.
    if (!lShowAll) {
        oShowAll->setChecked(rememberedShowAll);
        oShowAll->show();
        lShowAll = rememberedShowAll;
    }
    // With show-all on, rows load at once. Otherwise the grid stays empty until text is typed.
    if (lShowAll)
        Buscar();
}

void TBuscar::createColumns()
{
    for (const LookupColumn& c : search_->columns()) {
        TEditBrwCol* column = oBrowse->AddCol(Value(c.field), {}, c.title, c.width, c.number ? taRIGHT : taLEFT);
        if (c.field.compare(cOrder, Qt::CaseInsensitive) == 0)
            column->nSort = bsASCENDING;
    }
    // A one-character field ("Tipo") gives a column narrower than its title.
    oBrowse->FitColumns();
}

QString TBuscar::cFields() const
{
    return search_ ? search_->cFields() : QStringLiteral("*");
}

void TBuscar::Buscar()
{
    oTimer1->stop();
    const QString text = oTexto->text();
    std::unique_ptr<SqliteDataset> found;
    // Empty text with show-all off runs no search. found stays null, so showRows empties the grid.
    if (search_ && (lShowAll || !text.isEmpty())) {
        LODRIX_PROCEDURE();
        try {
            found = search_->search(text);
        } catch (const Error& e) {
            // A database error is reported and the grid is emptied instead of keeping the previous
            // rows.
            reportSqlError(e);
        }
    }
    showRows(std::move(found));
    oTexto->setFocus();
}

void TBuscar::showRows(std::unique_ptr<SqliteDataset> rows)
{
    // The grid is detached before rows_ is reassigned, because the move-assignment destroys the
    // old dataset the grid still points at.
    oBrowse->SetTable(nullptr);
    rows_ = std::move(rows);
    if (rows_)
        oBrowse->SetTable(rows_.get());
    oBrowse->GoTop();
    oBrowse->Reload();
    // "Aceptar" is enabled only when the result has at least one row.
    oOk->setEnabled(rows_ && rows_->RecCount() > 0);
}

void TBuscar::TextoChange()
{
    oTimer1->start();
}

void TBuscar::BrowseHeaderClick(int column)
{
    TEditBrwCol* clicked = oBrowse->column(column);
    // A click on the column that is already sorted does nothing. Any other column becomes the only
    // ascending sort; the text is cleared and the search runs again in the new order.
    if (!clicked || clicked->nSort != bsNONE || !search_)
        return;
    for (TEditBrwCol* c : oBrowse->aColumns())
        c->nSort = bsNONE;
    clicked->nSort = bsASCENDING;
    cOrder = clicked->cField;
    search_->cOrder = cOrder;
    oTexto->clear();
    Buscar();
}

void TBuscar::ShowAllClick(bool checked)
{
    lShowAll = checked;
    rememberedShowAll = checked;
    Buscar();
}

int TBuscar::currentDataRow() const
{
    if (!rows_ || rows_->RecCount() == 0)
        return -1;
    // The grid's row is mapped to a data row, clamped to 1..RecCount and made zero-based. With 5
    // rows, a mapped row of 7 gives 4 and 0 gives 0.
    return qBound(1, oBrowse->dataRow(oBrowse->nRow()), rows_->RecCount()) - 1;
}

Value TBuscar::currentValue(const QString& field) const
{
    const int row = currentDataRow();
    const int pos = rows_ ? rows_->FieldPos(field) : -1;
    // Returns an empty Value when there is no current row or the field is not in the result.
    return row < 0 || pos < 0 ? Value() : rows_->rowAt(row).value(pos);
}

void TBuscar::choose(const Value& value)
{
    chosen_ = value;
    if (oEdit)
        oEdit->SetValue(value);
    accept();
}

void TBuscar::Aceptar()
{
    if (currentDataRow() < 0)
        return;
    choose(currentValue(cRetField));
}

// The field the edit shows may be another than the code the form returns.
Value TBuscar::returnedValueOf(const QString& code) const
{
    // When the returned field and the shown field are the same, the code itself is returned.
    // Otherwise it reads cRetField from the row whose cField equals the code.
    if (cRetField.compare(cField, Qt::CaseInsensitive) == 0)
        return Value(code);
    return fieldWhere(*oEmpresa->database(), cTable, cRetField, cField, Value(code));
}

void TBuscar::BtnNewClick()
{
    QString code;
    // After a creation, tabAfter_ is set and the new record's value is chosen, which closes the
    // dialog. A cancelled edit, or one without cEditar, puts focus back in the text box.
    if (cEditar && cEditar(this, code)) {
        tabAfter_ = true;
        choose(returnedValueOf(code));
        return;
    }
    oTexto->setFocus();
}

void TBuscar::BtnEditClick()
{
    // With no row selected, the button only beeps.
    if (currentDataRow() < 0) {
        QApplication::beep();
        return;
    }
    QString code = currentValue(cField).toText();
    if (!code.isEmpty() && cEditar)
        cEditar(this, code);
    // The search runs again after the form closes, saved or not, so the grid shows any change.
    Buscar();
}

bool TBuscar::browseKey(const QKeyEvent& key)
{
    // Delete pressed in the grid clears the search text and runs the search again.
    if (key.key() == Qt::Key_Delete) {
        oTexto->clear();
        Buscar();
        return true;
    }
    const QString text = key.text();
    // A printable character typed in the grid without Ctrl or Alt goes to the text box, so typing
    // goes on there. Any other key is left to the grid.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typed)
        return false;
    oTexto->setFocus();
    oTexto->insert(text);
    return true;
}

bool TBuscar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Down in the text box moves focus to the grid and sends it a copy of the key, so the same
        // press also moves the grid's selection.
        if (watched == oTexto && key.key() == Qt::Key_Down) {
            oBrowse->setFocus();
            QKeyEvent pass(key.type(), key.key(), key.modifiers(), key.text());
            QApplication::sendEvent(oBrowse, &pass);
            return true;
        }
        if (watched == oBrowse && browseKey(key))
            return true;
    }
    return TForm::eventFilter(watched, event);
}

}  // namespace lodrix
