/*
 * Shows the active company's audit register in a read-only TEditBrowse grid. AuditGridSource reads
 * the rows straight from the AuditRegister that the viewer owns, taking each row as the grid asks
 * for it. Editing a row in the grid runs LineasEdit, which opens a modal TFichaRegistroDatos that
 * makeDetail has filled from that row. The grid never appends, inserts, deletes or edits.
 * OpHeading swallows mouse input, so the detail's heading only displays the operation.
 */
#include "admin/ui/tregistrodatos.h"

#include "admin/auditregister.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "grid/gridsource.h"
#include "grid/teditbrowse.h"
#include "core/ui/tcontrols.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace lodrix {

namespace {

const QString kCaption = QStringLiteral("Registro de modificaciones y cancelaciones de datos");

// The register's rows for the grid, read in blocks as they are painted.
class AuditGridSource : public GridSource {
public:
    explicit AuditGridSource(AuditRegister& reg) : reg_(reg) {}

    // An array source of plain rows: the grid has no records to position on, which is why
    // position() fails and currentRecord() is 0.
    bool isArray() const override { return true; }
    int size() const override { return reg_.size(); }
    bool isGroup(int) const override { return false; }
    QString caption(int) const override { return {}; }
    // Grid rows are 1-based and register rows 0-based. For example, grid row 1 reads register row
    // 0 and grid row 5 reads row 4.
    const Row* cells(int row) const override { return &reg_.row(row - 1); }
    bool position(int) override { return false; }
    int currentRecord() const override { return 0; }
    // The viewer is read-only: the grid never gets to store anything.
    void store(int, int, const QList<TEditBrwCol*>&, const Row&, int) override {}

private:
    // A reference, so the register must outlive this source. The viewer's destructor deletes the
    // grid first for this reason.
    AuditRegister& reg_;
};

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // The start of a long value stays visible, rather than its end.
    showTextStart(edit);
    return edit;
}

}  // namespace

OpHeading::OpHeading(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(32, 32));
    QFont f(QStringLiteral("Arial"), 12);
    f.setBold(true);
    setFont(f);
}

void OpHeading::mousePressEvent(QMouseEvent*)
{
    // QToolButton's own handler is not called, so the button never goes down or emits clicked.
    OpLButtonDown();
}

// Empty for the same reason: no release reaches the base class.
void OpHeading::mouseReleaseEvent(QMouseEvent*) {}

void OpHeading::mouseDoubleClickEvent(QMouseEvent*)
{
    OpDblClick();
}

TFichaRegistroDatos::TFichaRegistroDatos(QWidget* parent) : TForm(parent)
{
    setWindowTitle(kCaption);
    setWindowIcon(pictureIcon(QStringLiteral("RegistroDatos")));
    SetHelpTopic(QStringLiteral("registrodatos"));
    SetClientSize(560, 420);
    QWidget* c = client();
    oLabel2 = new QLabel(QStringLiteral("Fecha/hora"), c);
    oLabel3 = new QLabel(QStringLiteral("Origen"), c);
    oLabel4 = new QLabel(QStringLiteral("Usuario"), c);
    oLabel5 = new QLabel(QStringLiteral("Dispositivo"), c);
    oLabel6 = new QLabel(QStringLiteral("Tabla"), c);
    oLabel7 = new QLabel(QStringLiteral("Registro"), c);
    oLabel8 = new QLabel(QStringLiteral("Información adicional"), c);
    oOp = new OpHeading(c);
    // The heading shows operation 1 until makeDetail sets the row's own operation.
    setOperation(1);
    oFecha = readOnlyEdit(c);
    oOrigen = readOnlyEdit(c);
    oUsuario = readOnlyEdit(c);
    oDispositivo = readOnlyEdit(c);
    oTabla = readOnlyEdit(c);
    oRegistro = readOnlyEdit(c);
    oInfo = new QPlainTextEdit(c);
    oInfo->setReadOnly(true);
    oInfo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* grid = new QGridLayout;
    // Three rows of two label and field pairs, in four grid columns.
    const QList<std::tuple<QLabel*, QLineEdit*, QLabel*, QLineEdit*>> rows = {
        {oLabel2, oFecha, oLabel3, oOrigen}, {oLabel4, oUsuario, oLabel5, oDispositivo},
        {oLabel6, oTabla, oLabel7, oRegistro}};
    for (int r = 0; r < rows.size(); ++r) {
        const auto& [l1, e1, l2, e2] = rows[r];
        grid->addWidget(l1, r, 0);
        grid->addWidget(e1, r, 1);
        grid->addWidget(l2, r, 2);
        grid->addWidget(e2, r, 3);
    }
    auto* layout = new QVBoxLayout(c);
    layout->addWidget(oOp, 0, Qt::AlignLeft);
    layout->addLayout(grid);
    layout->addWidget(oLabel8);
    layout->addWidget(oInfo, 1);
}

void TFichaRegistroDatos::setOperation(int op)
{
    const QString text = auditOperationText(op);
    // Three blanks keep the text apart from the icon. An operation with no text leaves the heading
    // empty.
    oOp->setText(text.isEmpty() ? QString() : QStringLiteral("   ") + text);
    const QString image = auditOperationImage(op);
    oOp->setIcon(image.isEmpty() ? QIcon() : pictureIcon(image));
}

TRegistroDatos::TRegistroDatos(QWidget* parent, TEMPRESA& company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(kCaption);
    setWindowIcon(pictureIcon(QStringLiteral("RegistroDatos")));
    SetHelpTopic(QStringLiteral("registrodatos"));
    SetClientSize(820, 480);
    oLineas = new TEditBrowse(client(), nScale());
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(oLineas);
    // Runs in the constructor, so the register and the grid's source exist before the dialog is
    // shown.
    FormInitialize();
}

TRegistroDatos::~TRegistroDatos()
{
    // The grid reads the register while it lives.
    delete oLineas;
}

void TRegistroDatos::FormInitialize()
{
    // The grid is view-only: no appending, automatic appending, deleting or inserting.
    oLineas->lCanAppend = false;
    oLineas->lAutoAppend = false;
    oLineas->lCanDelete = false;
    oLineas->lCanInsert = false;
    // Opening a row's editor shows the detail and answers 0, so the grid changes nothing.
    oLineas->OnEdit = [this](XEditBrowse&, int) { return Value(LineasEdit()); };
    for (const char* image : {"Add", "XA_BMP_EDIT", "XA_BMP_DELETE"})
        oLineas->AddImage(QString::fromLatin1(image));
    TEditBrwCol* stamp = oLineas->AddCol(1, QStringLiteral("@S19"), QStringLiteral("Fecha/hora"), 124);
    // The desktop's font may be wider than the one the width was chosen for:
    // the whole time stamp stays readable.
    stamp->nWidth = std::max(stamp->nWidth, oLineas->fontMetrics().horizontalAdvance(
                                                QStringLiteral("0000-00-00 00:00:00")) + 10);
    oLineas->AddCol(2, QStringLiteral("@K"), QStringLiteral("Usuario"), 120);
    oLineas->AddCol(3, QStringLiteral("@K"), QStringLiteral("Dispositivo"), 120);
    oLineas->AddCol(4, QStringLiteral("@K"), QStringLiteral("Origen"), 110);
    oLineas->AddCol(5, QStringLiteral("@K"), QStringLiteral("Op"), 40, taCENTER, {}, true);
    oLineas->AddCol(6, QStringLiteral("@K"), QStringLiteral("Tabla"), 120);
    oLineas->AddCol(7, QStringLiteral("@K"), QStringLiteral("Registro"), 150);
    // Cells cannot be edited in place; the only thing a user can open is the detail window.
    for (TEditBrwCol* column : oLineas->aColumns())
        column->lEditable = false;
    oLineas->AdjustColWidth(3);
    // The register must exist before the source that keeps a reference to it.
    register_ = std::make_unique<AuditRegister>(*oEmpresa.database());
    oLineas->SetSource(std::make_unique<AuditGridSource>(*register_));
}

TFichaRegistroDatos* TRegistroDatos::makeDetail(int index)
{
    // Out-of-range indexes, including any index when the register is empty, give nullptr instead
    // of a detail.
    if (index < 0 || index >= register_->size())
        return nullptr;
    const Row& row = register_->row(index);
    // Parented to the viewer for placement and style. LineasEdit still owns it and deletes it.
    auto* detail = new TFichaRegistroDatos(this);
    detail->setOperation(int(row.value(kAuditOp).toInt()));
    detail->oFecha->setText(auditTimeShown(row.value(kAuditFecha).toText()));
    detail->oUsuario->setText(row.value(kAuditUsuario).toText());
    detail->oDispositivo->setText(row.value(kAuditDispositivo).toText());
    detail->oOrigen->setText(row.value(kAuditOrigen).toText());
    detail->oTabla->setText(row.value(kAuditTabla).toText());
    detail->oRegistro->setText(row.value(kAuditRegistro).toText());
    // The additional information comes from the register by index, not from the row's cells.
    detail->oInfo->setPlainText(register_->info(index));
    return detail;
}

int TRegistroDatos::LineasEdit()
{
    // Converts the grid's 1-based row to makeDetail's 0-based index. With no rows makeDetail gives
    // nullptr, and nothing opens.
    std::unique_ptr<TFichaRegistroDatos> detail(makeDetail(oLineas->nRow() - 1));
    if (detail)
        detail->exec();
    return 0;
}

void REGISTRODATOS()
{
    TEMPRESA* company = OEMPRE();
    // Does nothing, with no message, when there is no active company or the company has no
    // database.
    if (!company || !company->database())
        return;
    // Opens over the window active at the time of the call.
    TRegistroDatos viewer(QApplication::activeWindow(), *company);
    viewer.exec();
}

}  // namespace lodrix
