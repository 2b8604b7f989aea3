/*
 * Builds the modal property sheet for a form, page, band or item from its published property
 * table. Each row gets an editor picked by the definition's editor kind, its named values or its
 * type. Each row also gets a read callback that yields a value only when the editor differs from
 * what it first showed. Rows are sorted by category with Cargo last, with a rule between
 * categories. Accepting calls the definition's setter for every changed row. The side buttons open
 * the font, text, field and image dialogs through formDialogs, so tests can answer them.
 */
#include "printforms/ui/propertysheet.h"

#include "core/pictures.h"
#include "printforms/fieldpicture.h"
#include "printforms/formvalues.h"
#include "printforms/impreso.h"
#include "printforms/itemfont.h"
#include "printforms/ui/choosecolor.h"
#include "printforms/ui/fieldpicker.h"
#include "printforms/ui/formdialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lodrix {

namespace {

// kStep is the arrow increment, and kStepMax is where the up arrow stops.
constexpr double kStep = 0.25;
// The longest image file name the image row accepts.
constexpr int kImageNameLength = 255;
constexpr double kStepMax = 999.75;
// Typed values may lie outside what the arrows reach: -1 of a height means
// "none", and items may sit in the margins.
constexpr double kTypedLimit = 99999.99;

// The arrows add or take a quarter and stop at 0 and 999.75.
class FloatEdit : public QDoubleSpinBox {
public:
    // With keyboard tracking off, a typed value is committed on Enter or when focus leaves, not on
    // each key.
    explicit FloatEdit(QWidget* parent) : QDoubleSpinBox(parent)
    {
        setDecimals(2);
        setRange(-kTypedLimit, kTypedLimit);
        setSingleStep(kStep);
        setAlignment(Qt::AlignRight);
        setKeyboardTracking(false);
        // Sizes are shown the Spanish way, with a decimal comma.
        setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    }
    void stepBy(int steps) override
    {
        // The arrows clamp only when a step would cross a bound. From 0.10, a down arrow gives 0.
        // From a typed -1, a down arrow gives -1.25, because the value is already below 0. From
        // 999.6, an up arrow gives 999.75.
        double next = value() + steps * kStep;
        if (next < 0 && value() >= 0)
            next = 0;
        if (next > kStepMax && value() <= kStepMax)
            next = kStepMax;
        setValue(next);
    }
};

// Tries each designer class in turn. Any other object gives null, which disables the field picker.
QVImpreso* formOf(TComponent& object)
{
    if (auto* form = dynamic_cast<QVImpreso*>(&object))
        return form;
    if (auto* item = dynamic_cast<QVImpresoItem*>(&object))
        return item->oImpreso;
    if (auto* band = dynamic_cast<QVImpresoBanda*>(&object))
        return band->oImpreso;
    if (auto* page = dynamic_cast<QVImpresoPagina*>(&object))
        return page->oImpreso;
    return nullptr;
}

// A text without its trailing blanks, tabs and line breaks.
QString trimmedEnd(QString text)
{
    // Only trailing whitespace goes; leading blanks and inner line breaks are kept.
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' || text.back() == u'\n'))
        text.chop(1);
    return text;
}

// The text window of a text row: the text with its escapes undone.
std::optional<QString> editInTextWindow(const QString& text, QWidget* parent, QSize size)
{
    // A stack-local dialog shown through formDialogs().run. Cancel gives nullopt.
    TForm window(parent);
    window.setWindowTitle(QStringLiteral("Texto"));
    window.resize(size);
    auto* layout = new QVBoxLayout(window.client());
    auto* box = new QPlainTextEdit(window.client());
    box->setTabChangesFocus(false);
    box->setPlainText(text);
    layout->addWidget(box);
    // OkCancel leaves OK unconnected, so it is wired to accept here.
    const OkCancel buttons = addOkCancel(window, window.client(), QStringLiteral("&Aceptar"));
    QObject::connect(buttons.ok, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(buttons.strip);
    if (!formDialogs().run(window))
        return std::nullopt;
    return trimmedEnd(box->toPlainText());
}

// Cargo, the user's own value, comes after every property of the class.
// What an editor holds, as the value to assign, only once it differs from
// what it showed at first: an untouched editor changes nothing, not even
// by rounding.
template <class Get, class Make>
std::function<std::optional<Value>()> whenChanged(Get get, Make make)
{
    // initial is captured when the reader is built, right after the editor is filled. A spin that
    // showed 1.00, was changed, and was set back to 1.00 therefore reads nullopt.
    return [get, make, initial = get()]() -> std::optional<Value> {
        const auto now = get();
        return now == initial ? std::nullopt : std::optional<Value>(make(now));
    };
}

// Cargo sorts after everything. Rows with a category come before rows without one. Then
// categories, and then names, are compared ignoring case. For example "Fuente" comes before
// "Posicion", both come before an uncategorised row, and Cargo is last.
bool categoryBefore(const PropertyDef* a, const PropertyDef* b)
{
    const bool cargoA = a->name == u"Cargo", cargoB = b->name == u"Cargo";
    if (cargoA != cargoB)
        return cargoB;
    if (a->category.isEmpty() != b->category.isEmpty())
        return b->category.isEmpty();
    if (const int c = a->category.compare(b->category, Qt::CaseInsensitive))
        return c < 0;
    return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
}

}  // namespace

QVImpresoProperties::QVImpresoProperties(TComponent& object, QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::Dialog}), oItem(object)
{
    setWindowTitle(QStringLiteral("Propiedades"));
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    oBevel1 = new QWidget(client());
    auto* grid = new QGridLayout(oBevel1);
    grid->setContentsMargins(12, 12, 12, 8);
    grid->setVerticalSpacing(2);
    layout->addWidget(oBevel1);

    std::vector<const PropertyDef*> defs;
    // Unpublished properties and object or list properties get no row.
    for (const PropertyDef& def : object.properties().all())
        if (def.published && def.type != PropertyType::Object && def.type != PropertyType::List)
            defs.push_back(&def);
    std::stable_sort(defs.begin(), defs.end(), categoryBefore);

    rows_.reserve(defs.size());
    int line = 0;
    for (size_t i = 0; i < defs.size(); ++i) {
        // A sunken line spanning both columns goes between consecutive rows whose category strings
        // differ.
        if (i > 0 && defs[i]->category != defs[i - 1]->category) {
            auto* rule = new QFrame(oBevel1);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            grid->addWidget(rule, line++, 0, 1, 2);
        }
        Row& r = rows_.emplace_back();
        r.def = defs[i];
        grid->addWidget(new QLabel(r.def->name, oBevel1), line, 0);
        // A definition without a getter starts from an empty Value.
        grid->addWidget(makeEditor(r, r.def->get ? r.def->get(object) : Value()), line++, 1);
    }
    grid->setColumnStretch(1, 1);

    oBevel2 = new QWidget(client());
    oBevel2->setAutoFillBackground(true);
    oBevel2->setBackgroundRole(QPalette::Midlight);
    auto* strip = new QVBoxLayout(oBevel2);
    const OkCancel buttons = addOkCancel(*this, oBevel2, QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"));
    oBtnOk = buttons.ok;
    oBtnCancel = buttons.cancel;
    strip->addWidget(buttons.strip);
    layout->addWidget(oBevel2);
    // Cancel already rejects through addOkCancel, so only OK needs this connection.
    connect(oBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
}

QWidget* QVImpresoProperties::makeEditor(Row& r, const Value& value)
{
    const PropertyDef& def = *r.def;
    const QString name = def.name;
    // Cargo is matched before the editor kind. Its reader always returns the text, so OK writes it
    // even when it is unchanged.
    if (def.name == u"Cargo") {
        // Nil becomes "" on OK: the sheet always gives it a text.
        auto* edit = new QLineEdit(value.toText(), oBevel1);
        r.read = [edit] { return std::optional<Value>(Value(edit->text())); };
        return r.editor = edit;
    }
    switch (def.editor) {
    // The font row's text is read-only, so only the font dialog can change it.
    case EditorKind::Font: return textEditor(r, value.toText(), [this, name] { SelectFont(name); });
    case EditorKind::Color: {
        auto* colour = new TChooseColor(oBevel1);
        colour->SetColor(int(value.toNumber()));
        // The colour is stored as a number, and is compared as an int to decide whether it
        // changed.
        r.read = whenChanged([colour] { return colour->nColor(); }, [](int c) { return Value(double(c)); });
        return r.editor = colour;
    }
    case EditorKind::Float: {
        auto* spin = new FloatEdit(oBevel1);
        spin->setValue(value.toNumber());
        r.read = whenChanged([spin] { return spin->value(); }, [](double v) { return Value(v); });
        return r.editor = spin;
    }
    case EditorKind::Text: {
        // The line shows the escaped text. This reader replaces textEditor's default: it compares
        // the escaped text and assigns the unescaped one.
        QWidget* box = textEditor(r, escapeFormText(value.toText()), [this, name] { EditText(name); });
        // textEditor returns the container widget but stores the line edit in r.editor, hence the
        // cast.
        auto* edit = static_cast<QLineEdit*>(r.editor);
        r.read = whenChanged([edit] { return edit->text(); },
                             [](const QString& t) { return Value(unescapeFormText(t)); });
        return box;
    }
    case EditorKind::Image: return textEditor(r, value.toText(), [this, name] { PickImage(name); });
    // Orientation and None fall through to the named-value list or the type-based editors below.
    case EditorKind::Orientation:
    case EditorKind::None:
        break;
    }
    // Each name is listed with its number as item data, and the item whose number equals the value
    // becomes current.
    if (!def.namedValues.isEmpty()) {
        auto* list = new QComboBox(oBevel1);
        for (const NamedValue& v : def.namedValues) {
            list->addItem(v.name, v.value);
            if (v.value == value.toNumber())
                list->setCurrentIndex(list->count() - 1);
        }
        // QComboBox makes its first added item current. When no number matches, the selection is
        // cleared to -1 so no value is shown as chosen.
        if (list->findData(value.toNumber()) < 0)
            list->setCurrentIndex(-1);
        // A change is detected by index, but the value assigned is the selected item's number.
        // Picking any item from an index of -1 therefore writes that item's data.
        r.read = whenChanged([list] { return list->currentIndex(); },
                             [list](int) { return Value(list->currentData().toDouble()); });
        if (def.editor == EditorKind::Orientation)
            connect(list, &QComboBox::currentIndexChanged, this, [this] { changeOrientation(); });
        return r.editor = list;
    }
    if (def.type == PropertyType::Logical) {
        auto* check = new QCheckBox(oBevel1);
        check->setChecked(value.toBool());
        r.read = whenChanged([check] { return check->isChecked(); }, [](bool on) { return Value(on); });
        return r.editor = check;
    }
    const bool number = def.type == PropertyType::Number;
    // Numbers are shown through formatFormNumber. On read, a typed "12,5" is passed to
    // parseFormNumber as "12.5".
    auto* edit = new QLineEdit(number ? formatFormNumber(value.toNumber()) : value.toText(), oBevel1);
    r.read = whenChanged([edit] { return edit->text(); }, [number](const QString& t) {
        // A decimal comma is read as the point it stands for.
        return number ? Value(parseFormNumber(QString(t).replace(u',', u'.'))) : Value(t);
    });
    return r.editor = edit;
}

// A line edit with a trailing edit icon that runs button. Text and image rows also get a
// field-picker button, enabled only when the object belongs to a form. Pressing F3 in their line
// edit clicks that button through eventFilter.
QWidget* QVImpresoProperties::textEditor(Row& r, const QString& shown, const std::function<void()>& button)
{
    auto* box = new QWidget(oBevel1);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* edit = new QLineEdit(shown, box);
    edit->setObjectName(r.def->name);
    QAction* more = edit->addAction(pictureIcon(QStringLiteral("XA_BMP_EDIT")), QLineEdit::TrailingPosition);
    connect(more, &QAction::triggered, this, button);
    row->addWidget(edit);
    const EditorKind kind = r.def->editor;
    edit->setReadOnly(kind == EditorKind::Font);
    if (kind == EditorKind::Image)
        edit->setMaxLength(kImageNameLength);
    if (kind == EditorKind::Text || kind == EditorKind::Image) {
        const QString name = r.def->name;
        r.field = new QPushButton(pictureIcon(QStringLiteral("EditBuscar")), QString(), box);
        r.field->setToolTip(QStringLiteral("Seleccionar un campo de la base de datos"));
        r.field->setEnabled(formOf(oItem) != nullptr);
        connect(r.field, &QPushButton::clicked, this, [this, name] { PickField(name); });
        row->addWidget(r.field);
        edit->installEventFilter(this);
    }
    // Text rows get their reader in makeEditor instead, which unescapes the text.
    if (kind != EditorKind::Text) {
        r.read = whenChanged([edit] { return edit->text(); }, [](const QString& t) { return Value(t); });
    }
    r.editor = edit;
    return box;
}

bool QVImpresoProperties::eventFilter(QObject* watched, QEvent* event)
{
    // F3 in the line edit of a row with an enabled field button clicks it and consumes the key.
    // Every other event goes on to TForm.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        for (const Row& r : rows_) {
            if (r.editor == watched && r.field && r.field->isEnabled()) {
                r.field->click();
                return true;
            }
        }
    }
    return TForm::eventFilter(watched, event);
}

const QVImpresoProperties::Row* QVImpresoProperties::row(const QString& property) const
{
    // The lookup ignores case, so "picture" finds "Picture". The first matching row wins.
    for (const Row& r : rows_)
        if (r.def->name.compare(property, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QStringList QVImpresoProperties::rowNames() const
{
    QStringList names;
    for (const Row& r : rows_)
        names << r.def->name;
    return names;
}

QWidget* QVImpresoProperties::editor(const QString& property) const
{
    const Row* r = row(property);
    return r ? r->editor : nullptr;
}

QPushButton* QVImpresoProperties::fieldButton(const QString& property) const
{
    const Row* r = row(property);
    return r ? r->field : nullptr;
}

void QVImpresoProperties::BtnOkClick()
{
    for (const Row& r : rows_) {
        // Rows whose property has no setter are shown but never written.
        if (!r.def->set)
            continue;
        // Untouched editors yield nothing. Setters run in row order, so a later property may
        // overwrite an effect of an earlier one.
        if (const std::optional<Value> v = r.read())
            r.def->set(oItem, *v);
    }
    accept();
}

void QVImpresoProperties::SelectFont(const QString& property)
{
    auto* edit = qobject_cast<QLineEdit*>(editor(property));
    if (!edit)
        return;
    FontText text = parseFontText(edit->text());
    // A size of 0 or less in the text falls back to 9 points.
    QFont initial(text.name, text.size > 0 ? text.size : 9);
    initial.setBold(text.bold);
    initial.setItalic(text.italic);
    initial.setUnderline(text.underline);
    const std::optional<QFont> chosen = formDialogs().font(initial, this);
    if (!chosen)
        return;
    text.name = chosen->family();
    text.size = chosen->pointSize();
    text.bold = chosen->bold();
    text.italic = chosen->italic();
    text.underline = chosen->underline();
    edit->setText(formatFontText(text));
}

void QVImpresoProperties::EditText(const QString& property)
{
    auto* edit = qobject_cast<QLineEdit*>(editor(property));
    if (!edit)
        return;
    // The window edits the unescaped text, and the result is escaped back into the line. The row's
    // reader then compares the escaped forms.
    if (const std::optional<QString> text = editInTextWindow(unescapeFormText(edit->text()), this, size()))
        edit->setText(escapeFormText(*text));
}

void QVImpresoProperties::PickField(const QString& property)
{
    auto* edit = qobject_cast<QLineEdit*>(editor(property));
    QVImpreso* form = formOf(oItem);
    if (!edit || !form)
        return;
    QVImpresoFields picker(*form, this);
    if (!formDialogs().run(picker) || picker.cField.isEmpty())
        return;
    // The placeholder text "Texto" is cleared, so the field reference replaces it instead of being
    // appended.
    if (edit->text() == u"Texto")
        edit->clear();
    const QString reference = u'[' + picker.cField + u']';
    // Inserted at the cursor, replacing any selected text.
    edit->insert(reference);
    // A picture is proposed only when the reference is now the whole text. It comes from the
    // field's type, length and decimals. A numeric field (type N) also sets Justificacion to its
    // first entry.
    if (edit->text() == reference) {
        auto* picture = qobject_cast<QLineEdit*>(editor(QStringLiteral("Picture")));
        const QString proposal = proposedFieldPicture(picker.cType, picker.nLen, picker.nDec);
        if (picture && !proposal.isEmpty()) {
            picture->setText(proposal);
            if (picker.cType.trimmed().toUpper() == u"N")
                if (auto* justification = qobject_cast<QComboBox*>(editor(QStringLiteral("Justificacion"))))
                    justification->setCurrentIndex(0);
        }
    }
    edit->setFocus();
}

void QVImpresoProperties::PickImage(const QString& property)
{
    auto* edit = qobject_cast<QLineEdit*>(editor(property));
    if (!edit)
        return;
    // The file dialog starts from the row's current text, and a cancel leaves the text as it was.
    if (const std::optional<QString> file = formDialogs().imageFile(edit->text(), this))
        edit->setText(*file);
}

void QVImpresoProperties::changeOrientation()
{
    // For each pair whose two rows are both float editors, the values are exchanged: 21 and 29.7
    // become 29.7 and 21. Pairs missing either row are skipped.
    for (const auto& [a, b] : orientationSwaps()) {
        auto* first = qobject_cast<QDoubleSpinBox*>(editor(a));
        auto* second = qobject_cast<QDoubleSpinBox*>(editor(b));
        if (!first || !second)
            continue;
        const double v = first->value();
        first->setValue(second->value());
        second->setValue(v);
    }
}

// The sheet lives on the stack for the modal run. BtnOkClick writes the changed rows before
// accept, so true means those setters have already run.
bool EDITPROPERTIES(TComponent& object, QWidget* parent)
{
    QVImpresoProperties sheet(object, parent);
    return formDialogs().run(sheet);
}

}  // namespace lodrix
