/*
 * Edits one row of the VAT book, an invoice either received ("S") or issued ("R"), in a header and
 * four tabbed pages (rates, intra-community data, other data, payments). Most widgets are tied to
 * invoice columns through FieldBinding pairs, so Nuevo and Load show a books::Invoice and SaveMem
 * reads one back through the same list. Amounts are kept consistent by handing them to the shared
 * Calcular on every amount field exit. filling_ stays set while widgets are filled, so that change
 * handlers neither recalculate nor re-enter each other. read_ or entryRead_ hold the stored state
 * the window read, which the save and the renumbering check against. AcceptChecks validates,
 * checks control accounts, asks for an entry when needed and saves through VatInvoiceSave.
 */
#include "journal/ui/tfichalibroiva.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "accounts/validcta.h"
#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "core/ui/displayscale.h"
#include "core/ui/tcontrols.h"
#include "journal/carriedover.h"
#include "journal/invoicelines.h"
#include "journal/ui/assetformopener.h"
#include "journal/vatinvoicesave.h"
#include "journal/vatkeys.h"
#include "journal/vatregister.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"

#include "core/ui/tbtnbmp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <algorithm>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>

namespace lodrix {

namespace {

// Display picture shared by every amount edit: rate-line bases and quotas, IRPF base and quota,
// invoice total, payments total and the rectified invoice's amounts.
const QString kAmountPicture = QStringLiteral("@EZ 9,999,999,999.99");
// Picture for the VAT, surcharge and IRPF percentages.
const QString kRatePicture = QStringLiteral("@EZ 99.99");
// Tooltip text of the warning icon oAviso, shown while oRegistro holds a number proposed by
// showProvisionalRegistro rather than a stored one.
const QString kProvisional = QStringLiteral(
    "Este NºRegistro es provisional.\r\nEl número definitivo se asignará en el momento de\r\nguardar el registro de "
    "IVA y/o el asiento del diario.");
// Asked by NumDocExit when a new invoice repeats the date and document number of one already in
// the same book; answering "No" closes the form with resCancelar.
const QString kDuplicate = QStringLiteral(
    "Ya existe una factura con la misma fecha y el mismo número.\r\n\r\n¿ Desea continuar introduciendo una factura "
    "nueva ?");

// Places controls at positions given for scale 100.
struct Place {
    // The form's nScale(), so a single layout given at scale 100 serves every display scale.
    int scale;
    template <class W>
    W* operator()(W* w, int x, int y, int width, int height = 21) const
    {
        // Returns the same widget with its own type, so creation, placement and assignment fit in
        // one expression; the height defaults to one edit row of 21.
        placeScaled(w, x, y, width, height, scale);
        return w;
    }
};

Amount amountIn(const TMaskEdit* edit)
{
    return Amount::fromValue(edit->GetValue());
}

// Matches whole items of a comma list: "1" is in "A,B,1" but "11" is not. An empty key never
// matches, whatever the list.
bool isOneOf(const QString& key, const char* keys)
{
    return !key.isEmpty() && QString::fromLatin1(keys).split(QLatin1Char(',')).contains(key);
}

// Returns an empty title when no subaccount has that code, and callers read that as "not found".
// The NIF type and NIF are written only when the row exists, so the caller's initial values stay
// otherwise.
QString subaccountTitle(TEMPRESA& company, const QString& code, int* tipoNif = nullptr, QString* nif = nullptr)
{
    const Row r = company.database()->QueryRow(QStringLiteral("SELECT Titulo,TipoNIF,NIF FROM Subcuentas WHERE Codigo=?"),
                                              {Value(code)});
    if (r.isEmpty())
        return {};
    if (tipoNif)
        *tipoNif = int(r.value(1).toInt());
    if (nif)
        *nif = r.value(2).toText();
    return r.value(0).toText();
}

// The payment means: chosen from its list, never typed.
class MeansDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each edit of the means column gets a combo holding the full payment means list.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(vatKeyItems(VatKeyList::MedioPago));
        return combo;
    }
    // Text the list does not hold gives findText -1, which std::max turns into the first item.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    // The cell keeps the shown text; pagos() turns it into the stored key with vatStoredKey.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

}  // namespace

// A click on "Cancelar" checks nothing; Tab onto it leaves the field as usual.
bool TFichaLibroIva::clickingCancel(const QWidget* next) const
{
    // Only a held mouse button tells a click from keyboard focus moves: Tab onto "Cancelar" has no
    // button down, so the exit check still runs.
    return next == static_cast<const QWidget*>(oCancel()) && QApplication::mouseButtons() != Qt::NoButton;
}

// The form is built with its new-record flag from the caller; the record context carries only the
// company.
TFichaLibroIva::TFichaLibroIva(TEMPRESA& company, QWidget* parent, bool newRecord)
    : TStdForm(RecordContext{&company, nullptr, nullptr, newRecord}, parent), company_(company)
{
    SetHelpTopic(QStringLiteral("libroiva"));
    SetClientSize(640, 480);
    // One body filling the client area, so the form gets its button bar below it.
    body_ = new QWidget(client());
    body_->setGeometry(client()->rect());
    buildHeader();
    // The tabs are created empty and then fetched by index, so the Page values used below must
    // follow the caption order.
    QWidget* pages[4];
    oFolder = Place{nScale()}(new QTabWidget(body_), 8, 244, 624, 228);
    for (const char* caption : {"IVA", "Op.Intracomunitaria", "Otros", "Pagos"}) {
        auto* w = new QWidget;
        oFolder->addTab(w, QString::fromUtf8(caption));
    }
    for (int i = 0; i < 4; ++i)
        pages[i] = oFolder->widget(i);
    buildIvaPage(pages[pageIva]);
    buildIntraPage(pages[pageIntra]);
    buildOtrosPage(pages[pageOtros]);
    buildPagosPage(pages[pagePagos]);
    // Runs after every page is built, because it finds the "Otros" edits by the labels given to
    // them as object names.
    bindFields();
    // These fields and every rate-line edit go through eventFilter, for the Enter and Tab jumps of
    // jumpTarget.
    for (QWidget* w : std::initializer_list<QWidget*>{oConcepto, oTipoIRPF, oTotalFact, oTipoOper})
        w->installEventFilter(this);
    for (const RateLineEdits& l : oLines)
        for (QWidget* w : {l.base, l.tipoIva, l.iva, l.tipoRec, l.rec})
            w->installEventFilter(this);
    New();
    // Without access the form stays read-only, and Validar then keeps "Aceptar" disabled through
    // lReadonly().
    if (!company_.ACCEDER(QStringLiteral("LibroIva")))
        Readonly();
}

void TFichaLibroIva::buildHeader()
{
    QWidget* c = body_;
    const Place p{nScale()};
    auto* tipoBox = p(new QGroupBox(c), 12, 4, 200, 48);
    oSoportado = p(new QRadioButton(QStringLiteral("&Soportado"), tipoBox), 8, 14, 90);
    oRepercutido = p(new QRadioButton(QStringLiteral("&Repercutido"), tipoBox), 100, 14, 98);
    oTipo = new QButtonGroup(this);
    oTipo->addButton(oSoportado);
    oTipo->addButton(oRepercutido);
    oSoportado->setChecked(true);
    // A click changes the book through setCTipo, which refills the SII key lists and the register
    // number.
    QObject::connect(oTipo, &QButtonGroup::buttonClicked, this,
                     [this] { setCTipo(oSoportado->isChecked() ? QStringLiteral("S") : QStringLiteral("R")); });
    oInversion = p(new QCheckBox(QStringLiteral("&Bienes de inversión"), c), 230, 8, 170);
    oIntracomun = p(new QCheckBox(QStringLiteral("&Operac.intracomunitarias"), c), 230, 30, 184);
    oIGIC = p(new QCheckBox(QStringLiteral("&IGIC"), c), 410, 8, 80);
    oISP = p(new QCheckBox(QStringLiteral("Inv.Sujeto &Pasivo"), c), 410, 30, 130);
    // Hidden until InversionChange finds "Bienes de inversión" ticked.
    oFichaInmovilizado = p(new QPushButton(c), 540, 4, 92, 44);
    oFichaInmovilizado->hide();
    QObject::connect(oInversion, &QCheckBox::toggled, this, [this] { InversionChange(); });
    // Connected on clicked rather than toggled: clicked comes only from the user, so
    // ClaveOperChange can tick the box in code and call IntracomunChange itself, once.
    QObject::connect(oIntracomun, &QCheckBox::clicked, this, [this] { IntracomunChange(); });
    QObject::connect(oIGIC, &QCheckBox::toggled, this, [this] { IGICChange(); });
    QObject::connect(oISP, &QCheckBox::toggled, this, [this] { Calcular(); });
    // After the asset form closes, InversionChange runs again so the caption can change from
    // "Crear" to "Ver" once an asset exists for the account.
    QObject::connect(oFichaInmovilizado, &QPushButton::clicked, this, [this] {
        openAssetForm(company_, oVentComp->GetValue().toText().trimmed(), this);
        InversionChange();
    });

    p(new QLabel(QStringLiteral("Tipo factura (SII)"), c), 12, 60, 116);
    oClaveFactura = p(new QComboBox(c), 130, 60, 500);
    oClaveOperLabel = p(new QLabel(QStringLiteral("Clave operación"), c), 12, 86, 116);
    // oClaveOper and oClaveRegimen sit at the same place; ClaveOperChange shows the first when no
    // invoice type is chosen and the second when one is.
    oClaveOper = p(new QComboBox(c), 130, 86, 500);
    oClaveRegimen = p(new QComboBox(c), 130, 86, 500);
    // The filling_ test keeps fillKeyLists and the loads, which change the index in code, from
    // re-running ClaveOperChange for every combo.
    for (QComboBox* combo : {oClaveFactura, oClaveOper, oClaveRegimen})
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            if (!filling_)
                ClaveOperChange(combo);
        });

    p(new QLabel(QStringLiteral("Fecha fra."), c), 12, 112, 116);
    oFecha = p(new TDateEdit(c), 130, 112, 96);
    // The member state list depends on the invoice date, so leaving the date rebuilds it.
    QObject::connect(oFecha, &QLineEdit::editingFinished, this, [this] { refreshMemberStates(); });
    p(new QLabel(QStringLiteral("Nº Docum."), c), 240, 112, 70);
    oNumDoc = p(new TMaskEdit(c, QStringLiteral("@K"), Value::Type::Text, 25), 310, 112, 200);
    installExitCheck(oNumDoc, [this] { return NumDocExit(); });

    p(new QLabel(QStringLiteral("Sujeto"), c), 12, 138, 116);
    oCliProv = p(new TEditBtn(c, QStringLiteral("@K ##########"), Value::Type::Text, 10), 130, 138, 116);
    oCliProvTitulo = p(new QLabel(c), 254, 138, 376);
    p(new QLabel(QStringLiteral("Ingr / Gastos"), c), 12, 164, 116);
    oVentComp = p(new TEditBtn(c, QStringLiteral("@K ##########"), Value::Type::Text, 10), 130, 164, 116);
    oVentCompTitulo = p(new QLabel(c), 254, 164, 376);
    // The same handling serves the subject and the income/expense account; only the subject (the
    // true flag) rebuilds the concept and re-runs ClaveOperChange in SujetoExit.
    for (auto [edit, title, subject] :
         {std::tuple{oCliProv, oCliProvTitulo, true}, std::tuple{oVentComp, oVentCompTitulo, false}}) {
        // A subaccount chosen in the lookup shows its name at once, not when
        // the field is left.
        edit->bAction = [this, e = edit, t = title] {
            if (BUSCASUBCUENTA(*e, &company_))
                t->setText(subaccountTitle(company_, e->GetValue().toText().trimmed()));
        };
        // An unknown code fails the exit check and keeps the focus, unless the user is clicking
        // "Cancelar".
        installExitCheck(edit, [this, e = edit, t = title, s = subject] { return SujetoExit(e, t, s); },
                         [this](const QWidget* next) { return clickingCancel(next); });
    }

    p(new QLabel(QStringLiteral("Concepto"), c), 12, 190, 116);
    oConcepto = p(new TMaskEdit(c, QStringLiteral("@K"), Value::Type::Text, 50), 130, 190, 500);

    p(new QLabel(QStringLiteral("Asiento"), c), 12, 216, 116);
    // The entry date, entry number, register number and line are filled by code (Nuevo, Load,
    // GetAsiento, CambiarRegistro) and set read-only below.
    oFAsiento = p(new TMaskEdit(c, QString(), Value::Type::Date), 130, 216, 90);
    oAsiento = p(new TMaskEdit(c, QStringLiteral("@K 999999"), Value::Type::Text, 6), 225, 216, 60);
    p(new QLabel(QStringLiteral("Nº Registro"), c), 300, 216, 76);
    oRegistro = p(new TMaskEdit(c, QStringLiteral("@K 999999"), Value::Type::Text, 6), 378, 216, 60);
    oAviso = p(new QLabel(c), 442, 216, 20);
    oAviso->setPixmap(QWidget::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(scaledSize(16, nScale())));
    oAviso->setToolTip(QStringLiteral("Aviso\n") + kProvisional);
    oAviso->hide();
    // Shown by Load only for a received invoice whose register number is already stored.
    oCambiarRegistro = p(new QPushButton(QStringLiteral("Cambiar nº de registro"), c), 466, 214, 164, 25);
    oCambiarRegistro->hide();
    QObject::connect(oCambiarRegistro, &QPushButton::clicked, this, [this] { CambiarRegistroClick(); });
    oApunte = p(new TMaskEdit(c, QStringLiteral("@K 999999"), Value::Type::Text, 6), 580, 238, 50);
    for (TMaskEdit* shown : {oFAsiento, oAsiento, oRegistro, oApunte})
        shown->setReadOnly(true);
    // The line number shows only when Ctrl and Shift are both held as the form is built.
    const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
    oApunte->setVisible(held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier));
}

void TFichaLibroIva::buildIvaPage(QWidget* page)
{
    const Place p{nScale()};
    p(new QLabel(QStringLiteral("Base Imp."), page), 12, 6, 110);
    oTipoIvaLabel = p(new QLabel(QStringLiteral("% IVA"), page), 130, 6, 56);
    oIvaLabel = p(new QLabel(QStringLiteral("Cuota IVA"), page), 192, 6, 110);
    p(new QLabel(QStringLiteral("% Rec"), page), 310, 6, 56);
    p(new QLabel(QStringLiteral("Cuota Recargo"), page), 372, 6, 110);
    // Five rate lines, one every 24 pixels: line i sits at y = 26 + 24·i, so the last one is at
    // 122.
    for (int i = 0; i < 5; ++i) {
        const int y = 26 + i * 24;
        RateLineEdits& l = oLines[i];
        l.base = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 12, y, 110);
        l.tipoIva = p(new TMaskEdit(page, kRatePicture, Value::Type::Number), 130, y, 56);
        l.iva = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 192, y, 110);
        l.tipoRec = p(new TMaskEdit(page, kRatePicture, Value::Type::Number), 310, y, 56);
        l.rec = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 372, y, 110);
        // Each edit's exit passes its field and line to Calcular, which needs to know which value
        // the user typed to derive the others from it.
        const std::pair<TMaskEdit*, VatField> fields[] = {{l.base, VatField::Base},
                                                          {l.tipoIva, VatField::TipoIva},
                                                          {l.iva, VatField::Iva},
                                                          {l.tipoRec, VatField::TipoRec},
                                                          {l.rec, VatField::Rec}};
        for (const auto& [edit, field] : fields)
            installExitCheck(edit, [this, f = field, i] { return Calcular({f, i}); },
                             [this](const QWidget* next) { return clickingCancel(next); });
    }
    p(new QLabel(QStringLiteral("% IRPF"), page), 12, 152, 50);
    oTipoIRPF = p(new TMaskEdit(page, kRatePicture, Value::Type::Number), 66, 152, 56);
    p(new QLabel(QStringLiteral("Base IRPF"), page), 130, 152, 60);
    oBaseIRPF = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 192, 152, 110);
    p(new QLabel(QStringLiteral("Cuota IRPF"), page), 306, 152, 66);
    oIRPF = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 372, 152, 110);
    p(new QLabel(QStringLiteral("Total Fra."), page), 306, 178, 66);
    oTotalFact = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 372, 178, 110);
    const std::pair<TMaskEdit*, VatField> others[] = {{oTipoIRPF, VatField::TipoIrpf},
                                                      {oBaseIRPF, VatField::BaseIrpf},
                                                      {oIRPF, VatField::Irpf},
                                                      {oTotalFact, VatField::Total}};
    for (const auto& [edit, field] : others)
        installExitCheck(edit, [this, f = field] { return Calcular({f, 0}); },
                         [this](const QWidget* next) { return clickingCancel(next); });
}

void TFichaLibroIva::buildIntraPage(QWidget* page)
{
    const Place p{nScale()};
    p(new QLabel(QStringLiteral("Tipo operación"), page), 12, 8, 110);
    oTipoOper = p(new QComboBox(page), 130, 8, 470);
    oTipoOper->addItems(vatKeyItems(VatKeyList::TipoOper));
    p(new QLabel(QStringLiteral("Estado miembro"), page), 12, 34, 110);
    oEstado = p(new QComboBox(page), 130, 34, 200);
    // Filled first with the list for a null date; refreshMemberStates replaces it with the list
    // for the invoice date.
    oEstado->addItems(memberStateItems(QDate()));
    // A chosen state can be what Validar was waiting for.
    QObject::connect(oEstado, &QComboBox::currentIndexChanged, this, [this] { Validar(); });
    p(new QLabel(QStringLiteral("Plazo operación"), page), 350, 34, 100);
    oPlazoOper = p(new TMaskEdit(page, QStringLiteral("@Z 999"), Value::Type::Number), 455, 34, 40);
    p(new QLabel(QStringLiteral("días"), page), 500, 34, 40);
    p(new QLabel(QStringLiteral("Descrip. bienes"), page), 12, 60, 110);
    oDescri = p(new TMaskEdit(page, QStringLiteral("@K"), Value::Type::Text, 35), 130, 60, 300);
    p(new QLabel(QStringLiteral("Otras fras./doc."), page), 12, 86, 110);
    oOtrasFras = p(new TMaskEdit(page, QStringLiteral("@K"), Value::Type::Text, 50), 130, 86, 470);
    auto* box = p(new QGroupBox(QStringLiteral("Dirección del operador intracomunitario"), page), 12, 112, 596, 76);
    p(new QLabel(QStringLiteral("Domicilio"), box), 10, 20, 70);
    oDomicOper = p(new TMaskEdit(box, QStringLiteral("@K"), Value::Type::Text, 40), 84, 20, 320);
    p(new QLabel(QStringLiteral("Población"), box), 10, 46, 70);
    oPoblaOper = p(new TMaskEdit(box, QStringLiteral("@K"), Value::Type::Text, 22), 84, 46, 200);
    p(new QLabel(QStringLiteral("C.P."), box), 300, 46, 40);
    oCPOper = p(new TMaskEdit(box, QStringLiteral("@K"), Value::Type::Text, 10), 340, 46, 90);
}

void TFichaLibroIva::buildOtrosPage(QWidget* page)
{
    const Place p{nScale()};
    // Five alternative sub-pages: ClaveOperChange shows one at a time (0 a range of invoices, 1
    // the rectified invoice, 2 the base at cost, 3 the premises, 4 the operation type).
    oOtros = p(new QStackedWidget(page), 0, 0, 620, 196);
    for (int i = 0; i < 5; ++i)
        oOtros->addWidget(new QWidget);
    // The label doubles as the edit's object name, and bindFields and InmuebleExit find the edits
    // by it, so changing a label text here without changing it there leaves the lookup with no
    // edit.
    auto edit = [&](int sub, const QString& label, const QString& picture, Value::Type type, int length, int y,
                    int width) {
        QWidget* w = oOtros->widget(sub);
        p(new QLabel(label, w), 12, y, 150);
        auto* e = p(new TMaskEdit(w, picture, type, length), 170, y, width);
        e->setObjectName(label);
        return e;
    };
    const Value::Type C = Value::Type::Text;
    const Value::Type N = Value::Type::Number;
    // Numbers and dates take length 0; only text edits give a maximum length.
    edit(0, QStringLiteral("Número de facturas"), QStringLiteral("@Z 999999"), N, 0, 12, 70);
    edit(0, QStringLiteral("Primera factura"), QStringLiteral("@!"), C, 15, 38, 140);
    edit(0, QStringLiteral("Última factura"), QStringLiteral("@!"), C, 15, 64, 140);
    // Two radio buttons named after the letter each stores; the first is set.
    const auto radios = [&](int sub, const QString& label, const QString& first, const QString& second,
                            const QString& firstKey, const QString& secondKey) {
        QWidget* w = oOtros->widget(sub);
        p(new QLabel(label, w), 12, 12, 150);
        auto* a = p(new QRadioButton(first, w), 170, 12, 150);
        auto* b = p(new QRadioButton(second, w), 330, 12, 170);
        a->setObjectName(firstKey);
        b->setObjectName(secondKey);
        a->setChecked(true);
    };
    radios(1, QStringLiteral("Tipo fra. rectificativa"), QStringLiteral("S - Por sustitución"),
           QStringLiteral("I - Por diferencias"), QStringLiteral("S"), QStringLiteral("I"));
    edit(1, QStringLiteral("Nº factura rectificada"), QStringLiteral("@!"), C, 15, 38, 140);
    edit(1, QStringLiteral("Fecha factura"), QString(), Value::Type::Date, 0, 64, 90);
    edit(1, QStringLiteral("Base imponible"), kAmountPicture, N, 0, 90, 110);
    edit(1, QStringLiteral("Cuota de IVA"), kAmountPicture, N, 0, 116, 110);
    edit(1, QStringLiteral("Recargo Equiv."), kAmountPicture, N, 0, 142, 110);
    edit(2, QStringLiteral("Base imponible a coste"), kAmountPicture, N, 0, 12, 110);
    QWidget* prem = oOtros->widget(3);
    p(new QLabel(QStringLiteral("Inmueble"), prem), 12, 12, 150);
    // Its object name is the one bindFields asks for with "Inmueble".
    oInmueble = p(new TEditBtn(prem, QStringLiteral("@K 9999"), C, 4), 170, 12, 70);
    oInmueble->setObjectName(QStringLiteral("Inmueble"));
    oInmuebleDescri = p(new QLabel(prem), 250, 12, 360);
    oInmueble->bAction = [this] { BUSCAINMUEBLE(*oInmueble, &company_); };
    installExitCheck(oInmueble, [this] { return InmuebleExit(); },
                     [this](const QWidget* next) { return clickingCancel(next); });
    p(new QLabel(QStringLiteral("Situación"), prem), 12, 38, 150);
    // Named "Situación", the name bindFields and InmuebleExit look up.
    auto* situ = p(new QComboBox(prem), 170, 38, 420);
    situ->setObjectName(QStringLiteral("Situación"));
    situ->addItems(vatKeyItems(VatKeyList::SituInmueble));
    edit(3, QStringLiteral("Ref.catastral"), QStringLiteral("@!"), C, 25, 64, 220);
    radios(4, QStringLiteral("Tipo de operación"), QStringLiteral("Entrega de bienes"),
           QStringLiteral("Prestación de servicios"), QStringLiteral("B"), QStringLiteral("S"));
}

void TFichaLibroIva::buildPagosPage(QWidget* page)
{
    const Place p{nScale()};
    oPagos = p(new QTableWidget(0, 4, page), 8, 8, 604, 140);
    oPagos->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Importe"),
                                       QStringLiteral("Medio de pago"), QStringLiteral("Cuenta o medio de pago")});
    oPagos->horizontalHeader()->setStretchLastSection(true);
    oPagos->setItemDelegateForColumn(2, new MeansDelegate(oPagos));
    // addPago sets filling_ while it writes a row's cells, so the total is computed once per row
    // instead of once per cell.
    QObject::connect(oPagos, &QTableWidget::cellChanged, this, [this] {
        if (!filling_)
            totalPagos();
    });
    auto* add = p(new QPushButton(QStringLiteral("Añadir un pago"), page), 8, 156, 120, 25);
    auto* del = p(new QPushButton(QStringLiteral("Eliminar la línea"), page), 134, 156, 120, 25);
    auto* mod = p(new QPushButton(QStringLiteral("Modificar la línea"), page), 260, 156, 120, 25);
    oTotalPagos = p(new TMaskEdit(page, kAmountPicture, Value::Type::Number), 500, 156, 110);
    oTotalPagos->setReadOnly(true);
    const auto enable = [this, del, mod] {
        del->setEnabled(oPagos->rowCount() > 0);
        mod->setEnabled(oPagos->rowCount() > 0);
    };
    // A new row proposes the invoice date, the amount still unpaid and means "C": with a total of
    // 121.00 and 100.00 already paid it proposes 21.00. The date cell then opens for editing.
    QObject::connect(add, &QPushButton::clicked, this, [this, enable] {
        addPago({oFecha->GetDate(), amountIn(oTotalFact) - amountIn(oTotalPagos), QStringLiteral("C"), {}});
        oPagos->editItem(oPagos->item(oPagos->rowCount() - 1, 0));
        enable();
    });
    QObject::connect(del, &QPushButton::clicked, this, [this, enable] {
        // Not while a cell is being edited: its editor is a child of the grid.
        QWidget* focus = QApplication::focusWidget();
        if ((focus && focus != oPagos && oPagos->isAncestorOf(focus)) || oPagos->currentRow() < 0)
            return;
        oPagos->removeRow(oPagos->currentRow());
        totalPagos();
        enable();
    });
    // Modifying opens the amount cell of the current row; without a current row nothing happens.
    QObject::connect(mod, &QPushButton::clicked, this, [this] {
        if (oPagos->currentRow() >= 0)
            oPagos->editItem(oPagos->item(oPagos->currentRow(), 1));
    });
    // Sets the starting state: with no rows, deleting and modifying are off.
    enable();
}

namespace {

FieldBinding editBinding(const QString& field, TMaskEdit* edit)
{
    return {field, [edit](const Value& v) { edit->SetValue(v); }, [edit] { return edit->GetValue(); }};
}

// Only "S" ticks the box; reading back gives "S" or empty text.
FieldBinding boxBinding(const QString& field, QCheckBox* box)
{
    return {field, [box](const Value& v) { box->setChecked(v.toText() == u"S"); },
            [box] { return Value(box->isChecked() ? QStringLiteral("S") : QString()); }};
}

// A combo that stores the key of its item.
FieldBinding keyBinding(const QString& field, QComboBox* combo, VatKeyList list)
{
    return {field,
            [combo, list](const Value& v) {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                // An empty operation key is looked up as a single space, the form setCTipo also
                // uses for "none".
                const QString key = v.toText().trimmed().isEmpty() && list == VatKeyList::ClaveOper ? QStringLiteral(" ")
                                                                                                    : v.toText();
                if (list == VatKeyList::Estado && !key.trimmed().isEmpty() && vatKeyIndex(list, items, key) < 0) {
                    // A state the list of the day no longer offers keeps its meaning.
                    items = memberStateItems(QDate(), key.trimmed());
                    combo->clear();
                    combo->addItems(items);
                }
                // When the key is not in the list, vatKeyIndex's result is passed on as it is; for
                // -1 Qt leaves the combo with no current item.
                combo->setCurrentIndex(vatKeyIndex(list, items, key));
            },
            [combo, list] { return Value(vatStoredKey(list, combo->currentText())); }};
}

// Two radio buttons named after the letter they store.
FieldBinding radioBinding(const QString& field, QWidget* page)
{
    return {field,
            [page](const Value& v) {
                // A value that names no button leaves the current choice as it is.
                for (QRadioButton* b : page->findChildren<QRadioButton*>())
                    if (b->objectName() == v.toText())
                        b->setChecked(true);
            },
            [page] {
                // With no button checked the column receives empty text.
                for (QRadioButton* b : page->findChildren<QRadioButton*>())
                    if (b->isChecked())
                        return Value(b->objectName());
                return Value(QString());
            }};
}

}  // namespace

void TFichaLibroIva::bindFields()
{
    QList<FieldBinding> fields;
    fields << boxBinding(QStringLiteral("Inversion"), oInversion) << boxBinding(QStringLiteral("Intracomun"), oIntracomun)
            << boxBinding(QStringLiteral("IGIC"), oIGIC) << boxBinding(QStringLiteral("ISP"), oISP)
            << editBinding(QStringLiteral("Fecha"), oFecha) << editBinding(QStringLiteral("NumDoc"), oNumDoc)
            << editBinding(QStringLiteral("CliProv"), oCliProv) << editBinding(QStringLiteral("VentComp"), oVentComp)
            << editBinding(QStringLiteral("Concepto"), oConcepto) << editBinding(QStringLiteral("FAsiento"), oFAsiento)
            << editBinding(QStringLiteral("Asiento"), oAsiento) << editBinding(QStringLiteral("Registro"), oRegistro)
            << editBinding(QStringLiteral("Apunte"), oApunte)
            << keyBinding(QStringLiteral("TipoOper"), oTipoOper, VatKeyList::TipoOper)
            << keyBinding(QStringLiteral("Estado"), oEstado, VatKeyList::Estado)
            << editBinding(QStringLiteral("PlazoOper"), oPlazoOper) << editBinding(QStringLiteral("Descri"), oDescri)
            << editBinding(QStringLiteral("OtrasFras"), oOtrasFras)
            << editBinding(QStringLiteral("DomicOper"), oDomicOper)
            << editBinding(QStringLiteral("PoblaOper"), oPoblaOper) << editBinding(QStringLiteral("CPOper"), oCPOper);
    // Finds an "Otros" edit by the label buildOtrosPage gave it as its object name.
    const auto sub = [this](const char* label) {
        return oOtros->findChild<TMaskEdit*>(QString::fromUtf8(label));
    };
    const std::pair<const char*, const char*> others[] = {
        {"NumFacturas", "Número de facturas"},  {"PriFactura", "Primera factura"},
        {"UltFactura", "Última factura"},       {"NumfacRectif", "Nº factura rectificada"},
        {"FechaFacRectif", "Fecha factura"},    {"BaseFacRectif", "Base imponible"},
        {"IvaFacRectif", "Cuota de IVA"},       {"RecFacRectif", "Recargo Equiv."},
        {"BaseCoste", "Base imponible a coste"}, {"Inmueble", "Inmueble"},
        {"RefCatastral", "Ref.catastral"}};
    for (const auto& [field, label] : others)
        fields << editBinding(QString::fromLatin1(field), sub(label));
    fields << radioBinding(QStringLiteral("TipoFacRectif"), oOtros->widget(1))
           << radioBinding(QStringLiteral("TipoOperacion"), oOtros->widget(4))
           << keyBinding(QStringLiteral("SituInmueble"), oOtros->findChild<QComboBox*>(QStringLiteral("Situación")),
                         VatKeyList::SituInmueble);
    // Each binding is paired with its invoice column accessor, so showing (Nuevo, Load) and
    // reading (SaveMem) walk the same list.
    for (FieldBinding& b : fields) {
        const books::BookColumn<books::Invoice>* column = &books::invoiceColumns().required(b.field);
        fields_ << BoundColumn{std::move(b), column};
    }
}

void TFichaLibroIva::refreshMemberStates()
{
    // The current choice is kept by key, so it survives the rebuild when the new list still offers
    // it.
    const QString key = vatStoredKey(VatKeyList::Estado, oEstado->currentText());
    const QStringList items = memberStateItems(oFecha->GetDate(), key);
    QStringList shown;
    for (int i = 0; i < oEstado->count(); ++i)
        shown << oEstado->itemText(i);
    // An unchanged list is left alone, so a date change that does not alter the states keeps the
    // combo as it is.
    if (shown == items)
        return;
    // Blocked so that Validar does not run on the empty, half-rebuilt combo.
    const QSignalBlocker blocker(oEstado);
    oEstado->clear();
    oEstado->addItems(items);
    // A key the new list lacks falls back to its first item.
    oEstado->setCurrentIndex(std::max(0, vatKeyIndex(VatKeyList::Estado, items, key)));
}

QWidget* TFichaLibroIva::page(Page p) const
{
    return oFolder->widget(p);
}

void TFichaLibroIva::fillKeyLists()
{
    // The SII lists differ for received and issued invoices and by the fiscal year of the
    // company's first day.
    const bool received = cTipo_ == QLatin1String("S");
    // filling_ is restored to its earlier value rather than cleared, because Nuevo and Load call
    // this through setCTipo while they are still filling.
    const bool wasFilling = filling_;
    filling_ = true;
    const struct {
        QComboBox* combo;
        VatKeyList list;
    } combos[] = {{oClaveFactura, VatKeyList::ClaveFactura},
                  {oClaveOper, VatKeyList::ClaveOper},
                  {oClaveRegimen, VatKeyList::ClaveRegimen}};
    for (const auto& c : combos) {
        c.combo->clear();
        c.combo->addItems(vatKeyItems(c.list, received, company_.firstDay().year()));
    }
    // A fresh list starts on invoice type "F1", with operation and regime keys at their first
    // items.
    oClaveFactura->setCurrentIndex(vatKeyIndex(VatKeyList::ClaveFactura, vatKeyItems(VatKeyList::ClaveFactura, received,
                                                                                      company_.firstDay().year()),
                                               QStringLiteral("F1")));
    oClaveOper->setCurrentIndex(0);
    oClaveRegimen->setCurrentIndex(0);
    filling_ = wasFilling;
}

void TFichaLibroIva::setCTipo(const QString& tipo)
{
    // Blank input becomes " "; otherwise only the first letter counts, uppercased: "repercutido"
    // gives "R".
    const QString t = tipo.trimmed().isEmpty() ? QStringLiteral(" ") : tipo.left(1).toUpper();
    const bool changed = t != cTipo_;
    cTipo_ = t;
    setWindowTitle(QStringLiteral("Libro de IVA")
                   + (t == QLatin1String("S") ? QStringLiteral(" soportado")
                                              : t == QLatin1String("R") ? QStringLiteral(" repercutido") : QString()));
    (t == QLatin1String("R") ? oRepercutido : oSoportado)->setChecked(true);
    // The register number can be changed only in the received book.
    oRegistro->setEnabled(t == QLatin1String("S"));
    // Runs only when the book changes, and never on a loaded invoice (keyLocked_). Nuevo and Load
    // clear cTipo_ before calling, so the lists are refilled even when the book stays the same.
    if (changed && !keyLocked_) {
        fillKeyLists();
        // A new received invoice gets a proposed number; an issued one has none.
        if (t == QLatin1String("S") && lNewRecord())
            showProvisionalRegistro();
        else if (t != QLatin1String("S")) {
            oRegistro->SetValue(Value(QString()));
            registroProvisional_ = false;
            oAviso->hide();
        }
        ClaveOperChange();
    }
}

void TFichaLibroIva::showProvisionalRegistro()
{
    // Only a proposal: while registroProvisional_ is set, SaveMem saves the register number empty.
    oRegistro->SetValue(Value(nextRegistro(*company_.database())));
    registroProvisional_ = true;
    oAviso->show();
    oCambiarRegistro->hide();
}

void TFichaLibroIva::lockKey(bool locked)
{
    // A loaded invoice keeps its book, flags, SII keys, date and number; keyLocked_ also stops
    // setCTipo from refilling the key lists.
    keyLocked_ = locked;
    for (QWidget* w : std::initializer_list<QWidget*>{oSoportado, oRepercutido, oInversion, oIntracomun, oIGIC, oISP,
                                                      oClaveFactura, oClaveOper, oClaveRegimen, oFecha, oNumDoc})
        w->setEnabled(!locked);
}

void TFichaLibroIva::Nuevo(const QDate& fAsiento, const QString& asiento, const QString& apunte, const QString& tipo,
                           const QString& numDoc)
{
    // filling_ keeps the change handlers quiet until every field holds the blank invoice's values.
    filling_ = true;
    record_ = books::Invoice();
    for (const BoundColumn& f : std::as_const(fields_))
        f.binding.show(f.column->get(record_));
    showAmounts(VatAmounts());
    oFAsiento->SetValue(Value(fAsiento));
    oAsiento->SetValue(Value(asiento));
    oApunte->SetValue(Value(apunte));
    // An invoice tied to a journal line takes the entry date; one without takes today.
    oFecha->SetDate(fAsiento.isValid() ? fAsiento : currentDate());
    refreshMemberStates();
    // An explicit kind picks the book; a blank one keeps the form's current book.
    const QString book = tipo.trimmed().isEmpty() ? cTipo_ : tipo;
    // The book radios are enabled only when a journal date is given and no kind is: from the VAT
    // book (no date) the book stays fixed, and from a journal line with a date and no kind the
    // user chooses it.
    oSoportado->setEnabled(!fAsiento.isValid() && tipo.trimmed().isEmpty() ? false : tipo.trimmed().isEmpty());
    oRepercutido->setEnabled(oSoportado->isEnabled());
    // A document number given by the caller is fixed.
    if (!numDoc.isEmpty()) {
        oNumDoc->SetValue(Value(numDoc));
        oNumDoc->setEnabled(false);
    }
    filling_ = false;
    // Cleared so setCTipo sees a change and refills the lists; with no book at all the received
    // book is used.
    cTipo_ = QString();
    setCTipo(book.trimmed().isEmpty() ? QStringLiteral("S") : book);
    Validar();
}

void TFichaLibroIva::Load(const books::Invoice& invoice)
{
    filling_ = true;
    record_ = invoice;
    // Cleared here; the rowId overload sets read_ after this call returns.
    read_.reset();
    entryRead_ = nullptr;
    nRowId = invoice.rowId;
    cTipo_ = QString();
    setCTipo(invoice.tipo);
    for (const BoundColumn& f : std::as_const(fields_))
        f.binding.show(f.column->get(invoice));
    refreshMemberStates();
    // The three SII keys are not in fields_ and are shown on their own, after the lists setCTipo
    // filled for the invoice's book.
    keyBinding(QStringLiteral("ClaveFactura"), oClaveFactura, VatKeyList::ClaveFactura).show(Value(invoice.claveFactura));
    keyBinding(QStringLiteral("ClaveOper"), oClaveOper, VatKeyList::ClaveOper).show(Value(invoice.claveOper));
    keyBinding(QStringLiteral("ClaveRegimen"), oClaveRegimen, VatKeyList::ClaveRegimen).show(Value(invoice.claveRegimen));
    showAmounts(amountsOf(invoice));
    // filling_ ends before the payments: addPago keeps its own flag and totalPagos then computes
    // the sum once.
    filling_ = false;
    oPagos->setRowCount(0);
    for (const books::Payment& pago : invoice.payments)
        addPago(pago);
    totalPagos();
    // Locked before the handlers run, so setCTipo, reached through SujetoExit below, cannot refill
    // the key lists.
    lockKey(true);
    IGICChange();
    InversionChange();
    ClaveOperChange();
    // The subject goes in as false too, so a loaded concept is not rebuilt from the subject's
    // name.
    SujetoExit(oCliProv, oCliProvTitulo, false);
    SujetoExit(oVentComp, oVentCompTitulo, false);
    // Marking the loaded premises as already shown keeps InmuebleExit from replacing the stored
    // situation and cadastral reference with those of the premises' own record.
    inmuebleShown_ = oInmueble->GetValue().toText().trimmed();
    InmuebleExit();
    // A received invoice saved without a register number gets a proposal again; otherwise the
    // stored number is shown as definitive.
    if (invoice.isReceived() && invoice.registro.trimmed().isEmpty()) {
        showProvisionalRegistro();
    } else {
        registroProvisional_ = false;
        oAviso->hide();
        oCambiarRegistro->setVisible(invoice.isReceived());
    }
    oCliProv->setFocus();
    Validar();
    // Posted in the previous year's books: only its payments are this year's.
    if (isCarriedOver(invoice.fAsiento, company_.firstDay()))
        makeReadOnly(body_, oFolder->widget(pagePagos));
}

bool TFichaLibroIva::Load(qint64 rowId, const QDate& fAsiento, const QString& asiento, const QString& apunte)
{
    std::optional<books::Invoice> stored;
    books::ReadVersion read;
    {
        // What is shown and what the save checks are one state of the file.
        SqliteDataSource& db = *company_.database();
        std::optional<ReadTransaction> snapshot;
        // A read transaction is opened only when none is running, so the invoice and its version
        // come from one state of the file either way.
        if (!db.inTransaction())
            snapshot.emplace(db);
        stored = books::readInvoice(db, rowId);
        read = books::invoiceVersion(db, rowId);
    }
    // False when no invoice has that rowId; the form is then left as it was.
    if (!stored)
        return false;
    // Opened from a journal line, the invoice takes that line's position in place of the stored
    // one.
    if (fAsiento.isValid()) {
        stored->fAsiento = fAsiento;
        stored->asiento = asiento;
        stored->apunte = apunte;
    }
    Load(*stored);
    // Set only after Load(invoice), which clears it.
    read_ = std::move(read);
    return true;
}

books::Invoice TFichaLibroIva::SaveMem() const
{
    // Starts from the last loaded or saved invoice, so columns the form does not show keep their
    // values.
    books::Invoice r = record_;
    r.rowId = nRowId;
    r.tipo = cTipo_;
    for (const BoundColumn& f : fields_)
        f.column->set(r, f.binding.value());
    r.numDoc = oNumDoc->GetValue().toText().trimmed();
    r.claveFactura = vatStoredKey(VatKeyList::ClaveFactura, oClaveFactura->currentText());
    // operKey and regimeKey exclude each other, so only one of the two columns is filled.
    r.claveOper = operKey();
    r.claveRegimen = regimeKey();
    if (registroProvisional_)
        r.registro = QString();
    putAmounts(r, shownAmounts());
    deriveInvoiceColumns(r);
    r.payments = pagos();
    return r;
}

VatAmounts TFichaLibroIva::shownAmounts() const
{
    VatAmounts a;
    for (int i = 0; i < 5; ++i) {
        const RateLineEdits& e = oLines.at(i);
        a.lines[i] = {.base = amountIn(e.base),
                      .tipoIva = amountIn(e.tipoIva),
                      .tipoRec = amountIn(e.tipoRec),
                      .iva = amountIn(e.iva),
                      .rec = amountIn(e.rec)};
    }
    a.tipoIrpf = amountIn(oTipoIRPF);
    a.baseIrpf = amountIn(oBaseIRPF);
    a.irpf = amountIn(oIRPF);
    a.total = amountIn(oTotalFact);
    return a;
}

void TFichaLibroIva::showAmounts(const VatAmounts& a)
{
    for (int i = 0; i < 5; ++i) {
        const RateLineEdits& e = oLines.at(i);
        const VatRateLine& l = a.lines.at(i);
        e.base->SetValue(l.base.toValue());
        e.tipoIva->SetValue(l.tipoIva.toValue());
        e.iva->SetValue(l.iva.toValue());
        e.tipoRec->SetValue(l.tipoRec.toValue());
        e.rec->SetValue(l.rec.toValue());
    }
    oTipoIRPF->SetValue(a.tipoIrpf.toValue());
    oBaseIRPF->SetValue(a.baseIrpf.toValue());
    oIRPF->SetValue(a.irpf.toValue());
    oTotalFact->SetValue(a.total.toValue());
    // Remembered so the next Calcular can tell a base's value before the user's edit from the one
    // typed.
    shown_ = a;
}

QString TFichaLibroIva::operKey() const
{
    // Only without an invoice type does the operation key count.
    return oClaveFactura->currentText().isEmpty() ? vatStoredKey(VatKeyList::ClaveOper, oClaveOper->currentText())
                                                  : QString();
}

QString TFichaLibroIva::regimeKey() const
{
    // Only with an invoice type does the regime key count.
    return oClaveFactura->currentText().isEmpty() ? QString()
                                                  : vatStoredKey(VatKeyList::ClaveRegimen, oClaveRegimen->currentText());
}

bool TFichaLibroIva::reverseChargeShown() const
{
    // Reverse charge is shown for ISP, operation key "I", or a received invoice that is
    // intra-community or has regime "09"; an issued intra-community invoice without ISP or "I" is
    // not.
    return oISP->isChecked() || operKey() == QLatin1String("I")
           || (oSoportado->isChecked() && (oIntracomun->isChecked() || regimeKey() == QLatin1String("09")));
}

bool TFichaLibroIva::Calcular(VatFieldRef left)
{
    VatAmounts a = shownAmounts();
    // Only a base edit gives the calculator the earlier value, taken from shown_ for that line.
    Amount before;
    if (left.field == VatField::Base)
        before = shown_.lines.at(left.line).base;
    // The rate lists come from the company settings; the IGIC flag selects which pair the
    // calculator uses.
    const VatRateLists rates{company_.config(QStringLiteral("TiposIva")).toText(),
                             company_.config(QStringLiteral("TiposRec")).toText(),
                             company_.config(QStringLiteral("TiposIgic")).toText(),
                             company_.config(QStringLiteral("TiposRecIgic")).toText(), oIGIC->isChecked()};
    // The amounts the calculator left are shown even when it refuses the edit, and the alert
    // follows; the result is the field's exit check answer, so a refusal keeps the focus in the
    // field.
    const VatCalcResult result = lodrix::Calcular(a, left, before, reverseChargeShown(), rates);
    showAmounts(a);
    Validar();
    if (!result.accepted)
        MsgAlert(result.alert);
    return result.accepted;
}

bool TFichaLibroIva::Validar()
{
    const bool received = oSoportado->isChecked();
    // The member state is required for intra-community invoices and for received ones under regime
    // "09".
    const bool needsState = oIntracomun->isChecked() || (received && regimeKey() == QLatin1String("09"));
    const auto filled = [](const TMaskEdit* e) { return !e->GetValue().toText().trimmed().isEmpty(); };
    const bool ok = oFecha->GetDate().isValid() && filled(oNumDoc) && filled(oCliProv) && filled(oVentComp)
                    && filled(oConcepto) && (!needsState || !oEstado->currentText().isEmpty()) && !lReadonly();
    // "Aceptar" may not exist yet while the form is being built, so its absence is tolerated.
    if (oOk())
        oOk()->setEnabled(ok);
    return ok;
}

void TFichaLibroIva::ClaveOperChange(QWidget* from)
{
    const bool byType = !oClaveFactura->currentText().isEmpty();
    oClaveOper->setVisible(!byType);
    oClaveRegimen->setVisible(byType);
    oClaveOperLabel->setText(byType ? QStringLiteral("Régimen especial") : QStringLiteral("Clave operación"));
    const QString k = operKey();
    const QString r = regimeKey();
    const QString type = vatStoredKey(VatKeyList::ClaveFactura, oClaveFactura->currentText());
    const bool received = oSoportado->isChecked();
    // Choosing regime "09" in the received book ticks the intra-community box; coming from any
    // other combo it does not.
    if (from == oClaveRegimen && received && r == QLatin1String("09") && !oIntracomun->isChecked()) {
        oIntracomun->setChecked(true);
        IntracomunChange();
    }
    // The payments tab opens for regime "07" or the operation keys Z and 1 to 8.
    oFolder->setTabEnabled(pagePagos, r == QLatin1String("07") || isOneOf(k, "Z,1,2,3,4,5,6,7,8"));
    oFolder->setTabEnabled(pageIntra, oIntracomun->isChecked() || (received && r == QLatin1String("09")));
    int sub = -1;
    int tipoNif = 0;
    QString nif;
    const QString subject = oCliProv->GetValue().toText().trimmed();
    const bool subjectFound = !subject.isEmpty() && !subaccountTitle(company_, subject, &tipoNif, &nif).isEmpty();
    // The first matching case picks the sub-page: key "8" is in the payments list and in "R,8",
    // and shows the premises page; invoice type "R1" starts with 'R' and shows the rectified
    // invoice page.
    if (isOneOf(k, "A,B,1") || type == QLatin1String("F3") || type == QLatin1String("F4"))
        sub = 0;
    else if (isOneOf(k, "D,3") || type.startsWith(QLatin1Char('R')))
        sub = 1;
    else if (k == QLatin1String("G"))
        sub = 2;
    else if (isOneOf(k, "R,8") || isOneOf(r, "11,12") || (r == QLatin1String("13") && !received))
        sub = 3;
    else if (subjectFound && ((tipoNif >= 2 && tipoNif <= 6) || nif.trimmed().startsWith(QLatin1Char('N'), Qt::CaseInsensitive)))
        sub = 4;
    oFolder->setTabEnabled(pageOtros, sub >= 0);
    if (sub >= 0)
        oOtros->setCurrentIndex(sub);
    // The form always returns to the rates page, and the focus goes back to the combo that
    // changed.
    oFolder->setCurrentIndex(pageIva);
    if (from)
        from->setFocus();
    Validar();
    // Calcular also runs Validar; during loads filling_ holds it back.
    if (!filling_)
        Calcular();
}

void TFichaLibroIva::IntracomunChange()
{
    // Intra-community in the received book with an invoice type moves the regime to "09". filling_
    // keeps that change from calling ClaveOperChange, which itself may have come here for regime
    // "09".
    if (oIntracomun->isChecked() && oSoportado->isChecked() && !oClaveFactura->currentText().isEmpty()) {
        const bool wasFilling = filling_;
        filling_ = true;
        QStringList items;
        for (int i = 0; i < oClaveRegimen->count(); ++i)
            items << oClaveRegimen->itemText(i);
        oClaveRegimen->setCurrentIndex(vatKeyIndex(VatKeyList::ClaveRegimen, items, QStringLiteral("09")));
        filling_ = wasFilling;
    }
    oFolder->setTabEnabled(pageIntra, oIntracomun->isChecked() || (oSoportado->isChecked() && regimeKey() == u"09"));
    oFolder->setCurrentIndex(pageIva);
    Validar();
    if (!filling_)
        Calcular();
}

void TFichaLibroIva::IGICChange()
{
    const bool igic = oIGIC->isChecked();
    // Only captions change; which rate lists Calcular uses is read from oIGIC at calculation time.
    oFolder->setTabText(pageIva, igic ? QStringLiteral("IGIC") : QStringLiteral("IVA"));
    oTipoIvaLabel->setText(igic ? QStringLiteral("% IGIC") : QStringLiteral("% IVA"));
    oIvaLabel->setText(igic ? QStringLiteral("Cuota IGIC") : QStringLiteral("Cuota IVA"));
}

void TFichaLibroIva::InversionChange()
{
    if (!oInversion->isChecked()) {
        oFichaInmovilizado->hide();
        return;
    }
    const QString account = oVentComp->GetValue().toText().trimmed();
    // Tells whether an asset record already uses the income/expense account.
    const bool exists = !account.isEmpty()
                        && !company_.database()
                                ->QueryValue(QStringLiteral("SELECT 1 FROM Inmovilizado WHERE CtaInmovilizado=? LIMIT 1"),
                                             {}, {Value(account)})
                                .isNil();
    // New invoices and accounts with no asset offer to create one; others offer to view it.
    oFichaInmovilizado->setText(lNewRecord() || !exists ? QStringLiteral("Crear &ficha\ninmovilizado")
                                                        : QStringLiteral("Ver &ficha\ninmovilizado"));
    // On a stored invoice the button works only for accounts starting with 20, 21 or 22: "2130001"
    // is enabled, "6000001" is not.
    oFichaInmovilizado->setEnabled(lNewRecord() || account.startsWith(u"20") || account.startsWith(u"21")
                                   || account.startsWith(u"22"));
    oFichaInmovilizado->show();
}

bool TFichaLibroIva::SujetoExit(TEditBtn* edit, QLabel* title, bool subject)
{
    VALIDCTA(*edit);
    const QString code = edit->GetValue().toText().trimmed();
    const QString titulo = code.isEmpty() ? QString() : subaccountTitle(company_, code);
    title->setText(titulo);
    // A code with no subaccount fails the exit, keeping the focus; an empty code passes and clears
    // the title.
    if (!code.isEmpty() && titulo.isEmpty())
        return false;
    // The concept is rebuilt on a new invoice, or when it is empty, as the book letter, "/F ", the
    // document number and the subject's name: a received invoice "A-12" from "Proveedor" gives
    // "S/F A-12 Proveedor".
    if (subject && !titulo.isEmpty()
        && (oConcepto->GetValue().toText().trimmed().isEmpty() || lNewRecord()))
        oConcepto->SetValue(Value((oSoportado->isChecked() ? QStringLiteral("S") : QStringLiteral("N"))
                                  + QStringLiteral("/F ") + oNumDoc->GetValue().toText().trimmed()
                                  + QLatin1Char(' ') + titulo));
    // The subject can change which "Otros" sub-page applies, through its NIF.
    if (subject)
        ClaveOperChange();  // the focus goes on where the user sent it
    else
        setCTipo(oSoportado->isChecked() ? QStringLiteral("S") : QStringLiteral("R"));
    Validar();
    return true;
}

bool TFichaLibroIva::NumDocExit()
{
    const QString numDoc = oNumDoc->GetValue().toText().trimmed();
    // The trimmed number is written back, so the duplicate check and the save see the same text.
    oNumDoc->SetValue(Value(numDoc));
    // Only new invoices are checked, against the same book and invoice date; answering "No" closes
    // the form, and the exit still passes so nothing blocks the close.
    if (lNewRecord() && !numDoc.isEmpty()
        && !company_.database()
                ->QueryValue(QStringLiteral("SELECT 1 FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=? LIMIT 1"), {},
                             {Value(cTipo_), Value(oFecha->GetDate()), Value(numDoc)})
                .isNil()
        && !MsgNoYes(kDuplicate)) {
        done(resCancelar);
        return true;
    }
    Validar();
    return true;
}

bool TFichaLibroIva::CambiarRegistro(const QString& nuevo)
{
    const QString old = oRegistro->GetValue().toText();
    std::optional<WindowRead> shown;
    // The change is checked against the version the window read: the invoice's own when it was
    // loaded from the VAT book, the journal entry's when the window came from the journal.
    if (read_)
        shown = WindowRead{[rowId = nRowId](SqliteDataSource& db) { return books::invoiceVersion(db, rowId); },
                           *read_};
    else if (entryRead_)
        shown = WindowRead{[key = entryKey_](SqliteDataSource& db) { return books::entryVersion(db, key); },
                           *entryRead_};
    const RegistroChange result = lodrix::CambiarRegistro(company_, old, nuevo, shown ? &*shown : nullptr);
    if (result != RegistroChange::Done) {
        // On failure the reason shows as a tooltip under the register number, and the form stays
        // as it was.
        QToolTip::showText(oRegistro->mapToGlobal(QPoint(0, oRegistro->height())), registroChangeText(result),
                           oRegistro);
        return false;
    }
    // What the window read is now as renumbered, for its own save.
    if (shown)
        *(read_ ? &*read_ : entryRead_) = std::move(shown->read);
    // The typed text is read as an integer and written back through sixDigits.
    oRegistro->SetValue(Value(sixDigits(nuevo.trimmed().toLongLong())));
    record_.registro = oRegistro->GetValue().toText();
    // The invoice is saved as it stands: by the form from the VAT books, by
    // its caller from the journal.
    if (lSaveOnAccept)
        accept();
    else
        done(resAceptar);
    return true;
}

void TFichaLibroIva::CambiarRegistroClick()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Cambiar Nº Registro"));
    const Place p{nScale()};
    p(new QLabel(QStringLiteral("Nuevo nº registro"), &dialog), 12, 14, 110);
    auto* edit = p(new TMaskEdit(&dialog, QStringLiteral("@K 999999"), Value::Type::Text, 6), 126, 14, 70);
    auto* ok = p(new QPushButton(QStringLiteral("Aceptar"), &dialog), 20, 48, 90, 25);
    auto* cancel = p(new QPushButton(QStringLiteral("Cancelar"), &dialog), 120, 48, 90, 25);
    dialog.setFixedSize(scaledSize(230, nScale()), scaledSize(84, nScale()));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [this, edit, &dialog] {
        const QString typed = edit->GetValue().toText().trimmed();
        // Empty input is ignored, and the dialog stays open while the change fails.
        if (!typed.isEmpty() && CambiarRegistro(typed))
            dialog.accept();
    });
    dialog.exec();
}

void TFichaLibroIva::addPago(const books::Payment& pago)
{
    // filling_ keeps cellChanged from totalling once for every cell written.
    const bool wasFilling = filling_;
    filling_ = true;
    const int row = oPagos->rowCount();
    oPagos->insertRow(row);
    const QStringList means = vatKeyItems(VatKeyList::MedioPago);
    const int m = vatKeyIndex(VatKeyList::MedioPago, means, pago.medioPago);
    oPagos->setItem(row, 0, new QTableWidgetItem(dateToText(pago.fechaPago)));
    oPagos->setItem(row, 1, new QTableWidgetItem(pago.importe.toFixed()));
    // Means not in the list keep their stored text, so they show as typed rather than blank.
    oPagos->setItem(row, 2, new QTableWidgetItem(m >= 0 ? means.at(m) : pago.medioPago));
    // The account or means description is cut to 33 characters, as pagos() does when reading it
    // back.
    oPagos->setItem(row, 3, new QTableWidgetItem(pago.cuenta.left(33)));
    filling_ = wasFilling;
    totalPagos();
}

QList<books::Payment> TFichaLibroIva::pagos() const
{
    QList<books::Payment> list;
    for (int row = 0; row < oPagos->rowCount(); ++row) {
        // A missing cell reads as empty text, and an unreadable amount as a zero Amount.
        const auto cell = [&](int c) { return oPagos->item(row, c) ? oPagos->item(row, c)->text() : QString(); };
        list << books::Payment{dateFromText(cell(0)), Amount::fromText(cell(1)).value_or(Amount()),
                        vatStoredKey(VatKeyList::MedioPago, cell(2)), cell(3).left(33)};
    }
    return list;
}

void TFichaLibroIva::totalPagos()
{
    Amount total;
    const QStringList means = vatKeyItems(VatKeyList::MedioPago);
    for (const books::Payment& p : pagos())
        if (vatKeyIndex(VatKeyList::MedioPago, means, p.medioPago) >= 0)
            total += p.importe;
    oTotalPagos->SetValue(total.toValue());
}

bool TFichaLibroIva::AcceptChecks()
{
    // Order matters: required fields, then control accounts on the invoice as shown, before
    // anything is asked or saved.
    if (!Validar())
        return false;
    books::Invoice r = SaveMem();
    VatInvoiceSave save(company_, read_);
    if (!showOutcome(save.checkControlAccounts(r)))
        return false;
    // When the caller saves (the journal), the checked invoice is simply handed back.
    if (!lSaveOnAccept)
        return true;
    if (!r.fAsiento.isValid() || r.asiento.trimmed().isEmpty()) {
        // Without an entry the user is asked for one; GetAsiento writes it into oFAsiento and
        // oAsiento, so SaveMem must run again to pick it up.
        if (!GetAsiento())
            return false;
        r = SaveMem();
    }
    // The amounts and book the check read are those saved: the entry dialog changes only the entry.
    if (!runAsking([&](const Answers& answers) {
             // Control accounts are not checked again, since they were checked above on the same
             // amounts and book.
             return save.Save(r, answers, VatInvoiceSave::AccountsCheck::AlreadyDone);
         }).isDone())
        return false;
    // Keeping the saved invoice and its rowId makes any later save of this form an update of that
    // row.
    record_ = r;
    nRowId = r.rowId;
    return true;
}

QWidget* TFichaLibroIva::jumpTarget(QObject* from, bool forward)
{
    if (forward) {
        for (int i = 1; i < 5; ++i)
            if (from == oLines[i].base && amountIn(oLines[i].base).isZero())
                return oTipoIRPF;
        if (from == oLines[0].tipoIva && amountIn(oLines[0].base).isZero())
            return oTotalFact;  // the total is typed and the base derived
        // From the total, Tab goes on to the intra-community page when it is enabled, switching
        // the tab first.
        if (from == oTotalFact && oFolder->isTabEnabled(pageIntra)) {
            oFolder->setCurrentIndex(pageIntra);
            return oTipoOper;
        }
        return nullptr;
    }
    if (from == oTipoIRPF && amountIn(oLines[4].base).isZero()) {
        int first = 4;
        while (first > 0 && amountIn(oLines[first - 1].base).isZero())
            --first;
        return oLines[first].base;
    }
    // Shift+Tab from the operation type returns to the total on the rates page.
    if (from == oTipoOper) {
        oFolder->setCurrentIndex(pageIva);
        return oTotalFact;
    }
    return nullptr;
}

bool TFichaLibroIva::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TStdForm::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter moves on from the concept and the first rate line of a new invoice.
    const bool firstLine = watched == oConcepto || watched == oLines[0].base || watched == oLines[0].tipoIva
                           || watched == oLines[0].iva || watched == oLines[0].tipoRec || watched == oLines[0].rec;
    // Enter on a new invoice's concept or first rate line takes the jump if there is one, else the
    // next field; the key is consumed either way.
    if (enter && lNewRecord() && firstLine) {
        QWidget* next = jumpTarget(watched, true);
        if (next)
            next->setFocus(Qt::TabFocusReason);
        else
            focusNextChild();
        return true;
    }
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    const bool backward = key->key() == Qt::Key_Backtab;
    if (forward || backward) {
        // Tab or Shift+Tab takes the special jump when jumpTarget has one; otherwise the key goes
        // on to the base form.
        if (QWidget* target = jumpTarget(watched, forward)) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return TStdForm::eventFilter(watched, event);
}

bool TFichaLibroIva::InmuebleExit()
{
    QString code = oInmueble->GetValue().toText().trimmed();
    // An all-digit code is padded to four digits: "7" becomes "0007".
    if (!code.isEmpty() && isDigits(code))
        code = code.rightJustified(4, QLatin1Char('0'));
    oInmueble->SetValue(Value(code));
    const Row r = code.isEmpty() ? Row()
                                 : company_.database()->QueryRow(
                                       QStringLiteral("SELECT Descripcion,SituInmueble,RefCatastral FROM Inmuebles "
                                                      "WHERE Codigo=?"),
                                       {Value(code)});
    oInmuebleDescri->setText(r.isEmpty() ? QString() : r.value(0).toText());
    // Situation and cadastral reference are replaced only when the premises change, so values
    // typed for the same premises stay; an unknown code clears them.
    if (code != inmuebleShown_) {
        // Another premises brings its own situation and cadastral reference.
        auto* situ = oOtros->findChild<QComboBox*>(QStringLiteral("Situación"));
        const int index = r.isEmpty() ? 0 : vatKeyIndex(VatKeyList::SituInmueble, vatKeyItems(VatKeyList::SituInmueble),
                                                        r.value(1).toText());
        situ->setCurrentIndex(std::max(index, 0));
        oOtros->findChild<TMaskEdit*>(QStringLiteral("Ref.catastral"))
            ->SetValue(Value(r.isEmpty() ? QString() : r.value(2).toText()));
        inmuebleShown_ = code;
    }
    // An unknown code fails the exit; an empty one passes.
    return code.isEmpty() || !r.isEmpty();
}

bool TFichaLibroIva::GetAsiento()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Generar asiento"));
    const Place p{nScale()};
    p(new QLabel(QStringLiteral("Asiento"), &dialog), 12, 14, 60);
    auto* fecha = p(new TDateEdit(&dialog), 76, 14, 96);
    auto* numero = p(new TMaskEdit(&dialog, QStringLiteral("@K XXXXXX"), Value::Type::Text, 6), 178, 14, 70);
    auto* ok = p(new QPushButton(QStringLiteral("Aceptar"), &dialog), 40, 48, 90, 25);
    auto* cancel = p(new QPushButton(QStringLiteral("Cancelar"), &dialog), 140, 48, 90, 25);
    ok->setObjectName(QStringLiteral("Aceptar"));
    dialog.setFixedSize(scaledSize(270, nScale()), scaledSize(84, nScale()));
    // The proposed date comes from the invoice date and the fiscal year's first day.
    fecha->SetDate(proposedEntryDate(oFecha->GetDate(), company_.firstDay()));
    numero->SetValue(Value(QStringLiteral("??????")));
    const int year = company_.firstDay().year();
    // The entry must lie in the fiscal year's calendar year.
    installExitCheck(fecha, [fecha, year] { return fecha->GetDate().year() == year; },
                     [cancel](const QWidget* next) { return next == cancel; });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (fecha->GetDate().year() != year) {
            fecha->setFocus();
            return;
        }
        QString number = numero->GetValue().toText().trimmed();
        if (!number.startsWith(QLatin1Char('?')))
            number = isNewEntryNumber(number) ? QStringLiteral("??????") : sixDigits(number.toLongLong());
        // The entry date and number land in the form's own fields, where the caller's SaveMem
        // reads them.
        oFAsiento->SetValue(Value(fecha->GetDate()));
        oAsiento->SetValue(Value(number));
        dialog.accept();
    });
    return dialog.exec() == QDialog::Accepted;
}

int TFichaLibroIva::confirmDeletion()
{
    // Shown first so the form is visible behind the question; the answer also closes it with
    // resBorrar or resNoBorrar.
    show();
    const int answer = MsgNoYes(QStringLiteral("¿ Desea eliminar esta factura ?")) ? resBorrar : resNoBorrar;
    done(answer);
    return answer;
}

}  // namespace lodrix
