/*
 * Fills one list with the form's named values first and then the fields of each of its tables. On
 * Aceptar or a double click, it copies the current row's name, type and length into public members
 * and accepts. Named values show a one-letter type taken from their Value and no length. Table
 * fields show their own type and length, with decimals appended for numeric fields, and BtnOkClick
 * splits that text back into nLen and nDec.
 */
#include "printforms/ui/fieldpicker.h"

#include "printforms/impreso.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/listviewsimple.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// A Nil value, or any type not listed, gets an empty letter.
QString typeLetter(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text: return QStringLiteral("C");
    case Value::Type::Number: return QStringLiteral("N");
    case Value::Type::Date: return QStringLiteral("D");
    case Value::Type::Logical: return QStringLiteral("L");
    case Value::Type::Nil: break;
    }
    return {};
}

}  // namespace

QVImpresoFields::QVImpresoFields(QVImpreso& form, QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::SizeToolWin}), oImpreso(form)
{
    setWindowTitle(QStringLiteral("Seleccionar campo"));
    SetClientSize(400, 300);
    auto* layout = new QVBoxLayout(client());
    oCampos = new XListViewSimple(client());
    layout->addWidget(oCampos);
    const OkCancel buttons = addOkCancel(*this, client());
    oBtnOk = buttons.ok;
    oBtnCancel = buttons.cancel;
    layout->addWidget(buttons.strip);
    connect(oBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(oCampos, &QTreeWidget::itemDoubleClicked, this, [this] { BtnOkClick(); });

    for (auto it = form.Campos.cbegin(); it != form.Campos.cend(); ++it)
        oCampos->AddItem({it.key(), typeLetter(it.value()), QString(), QString()});
    for (const auto& [alias, table] : form.Tablas) {
        // Null table entries are skipped, so an alias with no table adds no rows.
        if (!table)
            continue;
        for (const QVImpresoCampo& f : table->aFields()) {
            QString length = QString::number(f.nLen);
            // A numeric field of length 10 with 2 decimals shows "10, 2". Any other type shows
            // only the length, such as "30".
            if (f.cType.trimmed().toUpper() == u"N")
                length += QStringLiteral(", ") + QString::number(f.nDec);
            oCampos->AddItem({f.cFullname, f.cType, length});
        }
    }
    // With nothing to choose, Aceptar stays disabled and the column setup is skipped; the dialog
    // can then only be cancelled.
    if (oCampos->topLevelItemCount() == 0) {
        oBtnOk->setEnabled(false);
        return;
    }
    oCampos->setColumnWidth(0, 180);
    oCampos->setColumnWidth(1, 20);
    oCampos->header()->setStretchLastSection(true);
    oCampos->selectRow(0);
}

void QVImpresoFields::BtnOkClick()
{
    const QTreeWidgetItem* row = oCampos->currentItem();
    if (!row)
        return;
    cField = row->text(0);
    cType = row->text(1);
    const QString length = row->text(2);
    // "10, 2" gives nLen 10 and nDec 2, and "30" gives 30 and 0. A named value's empty length
    // converts to 0, so both numbers end up 0.
    nLen = length.section(u',', 0, 0).trimmed().toInt();
    nDec = length.contains(u',') ? length.section(u',', 1).trimmed().toInt() : 0;
    accept();
}

}  // namespace lodrix
