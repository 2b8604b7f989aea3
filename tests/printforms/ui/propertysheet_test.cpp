/*
 * Tests the property sheet, QVImpresoProperties, which shows one editor row per property of a
 * form, page, band or item and writes the values back on OK. SheetTest builds a page through
 * AddPagina, works in its third band, and routes nested dialogs to answer. The edit helper fetches
 * a row's editor by property name and widget type. The values helper snapshots every readable
 * property except Cargo, so a test can tell whether OK changed anything.
 */
#include "printforms/ui/propertysheet.h"

#include "printforms/formwriter.h"
#include "printforms/impreso.h"
#include "printforms/tablas.h"
#include "printforms/ui/choosecolor.h"
#include "printforms/ui/fieldpicker.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/listviewsimple.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

struct SheetTest : ::testing::Test {
    QVImpreso form;
    QVImpresoPagina* page = nullptr;
    QVImpresoBanda* band = nullptr;
    std::function<bool(QDialog&)> answer;

    void SetUp() override
    {
        formDialogs().run = [this](QDialog& d) { return answer ? answer(d) : false; };
        page = form.AddPagina();
        band = page->Items()[2].get();
    }
    void TearDown() override { resetFormDialogs(); }

    QVImpresoItem& add(ItemKind kind) { return *band->AddItem(makeItem(kind, band)); }
    template <class W>
    static W* edit(const QVImpresoProperties& sheet, const char* name)
    {
        return dynamic_cast<W*>(sheet.editor(QString::fromLatin1(name)));
    }
    // Cargo is skipped because OK on an untouched sheet sets it, as the first test shows.
    static std::vector<Value> values(const TComponent& o)
    {
        std::vector<Value> out;
        for (const PropertyDef& d : o.properties().all())
            if (d.get && d.name != u"Cargo")
                out.push_back(d.get(o));
        return out;
    }
};

TEST_F(SheetTest, CargoIsLastAndOkOnAnUntouchedSheetOnlyGivesItAText)
{
    std::vector<TComponent*> objects = {&form, page, band};
    // Adds one item of each ItemKind from 0 through 10, so their sheets are checked alongside
    // those of the form, the page and the band.
    for (int k = 0; k < 11; ++k)
        objects.push_back(&add(ItemKind(k)));
    for (TComponent* o : objects) {
        const std::vector<Value> before = values(*o);
        QVImpresoProperties cancelled(*o);
        ASSERT_EQ(cancelled.rowNames().last(), QStringLiteral("Cargo")) << o->elementName().toStdString();
        // Cancel leaves Cargo nil. Only OK turns it into an empty string, and it changes no other
        // value.
        cancelled.oBtnCancel->click();
        EXPECT_TRUE(o->Cargo.isNil());
        QVImpresoProperties sheet(*o);
        sheet.BtnOkClick();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_TRUE(o->Cargo == Value(QString())) << o->elementName().toStdString();
        EXPECT_TRUE(values(*o) == before) << o->elementName().toStdString();
    }
    // The empty Cargo is written out as an empty element.
    EXPECT_TRUE(itemXml(*band->Items()[0]).contains(QStringLiteral("<Cargo/>")));
}

TEST_F(SheetTest, RowsGoByCategoryThenName)
{
    QVImpresoProperties sheet(*page);
    // Tipo comes first and Cargo last, with the sizes, margins and orientation sorted by name in
    // between.
    EXPECT_EQ(sheet.rowNames(), (QStringList{"Tipo", "Alto", "Ancho", "MargenDer", "MargenInf", "MargenIzq",
                                             "MargenSup", "Orientacion", "Cargo"}));
}

TEST_F(SheetTest, TurningThePageSwapsItsSizesAndMarginsBeforeOk)
{
    QVImpresoProperties sheet(*page);
    // Choosing Horizontal updates the editors at once, with width and height now 297 by 210 and
    // the margins turned with them. The page itself keeps its width of 210 until OK.
    edit<QComboBox>(sheet, "Orientacion")->setCurrentText(QStringLiteral("Horizontal"));
    const std::pair<const char*, double> shown[] = {{"Ancho", 297}, {"Alto", 210}, {"MargenIzq", 12},
                                                    {"MargenSup", 10}, {"MargenDer", 12}, {"MargenInf", 10}};
    for (const auto& [name, value] : shown)
        EXPECT_EQ(edit<QDoubleSpinBox>(sheet, name)->value(), value) << name;
    EXPECT_EQ(page->Ancho, 210);
    sheet.BtnOkClick();
    EXPECT_EQ(page->Orientacion, 1);
    EXPECT_EQ(page->Ancho, 297);
    EXPECT_EQ(page->MargenInf, 10);
}

TEST_F(SheetTest, NumbersHoldEveryValueAndTheArrowsStayInRange)
{
    QVImpresoItem& item = add(ItemKind::Rectangulo);
    QVImpresoProperties bandSheet(*band);
    QLineEdit* total = edit<QLineEdit>(bandSheet, "AlturaTotal");
    ASSERT_NE(total, nullptr);
    // AlturaTotal is a free number in a line edit: -1 shows as is, and the comma decimal 30,5 is
    // read as 30.5.
    EXPECT_EQ(total->text(), QStringLiteral("-1"));
    total->setText(QStringLiteral("30,5"));
    bandSheet.BtnOkClick();
    EXPECT_EQ(band->AlturaTotal, 30.5);
    QVImpresoProperties sheet(item);
    QDoubleSpinBox* x = edit<QDoubleSpinBox>(sheet, "X");
    // The arrows stop at zero going down and step by 0.25 going up, so three steps give 0.75; a
    // typed -3.5 is still kept.
    x->stepBy(-1);
    EXPECT_EQ(x->value(), 0);
    x->stepBy(3);
    EXPECT_EQ(x->value(), 0.75);
    x->setValue(-3.5);
    QDoubleSpinBox* ancho = edit<QDoubleSpinBox>(sheet, "Ancho");
    // 999.75 is the top the arrows reach, so a step up leaves the value unchanged.
    ancho->setValue(999.75);
    ancho->stepBy(1);
    EXPECT_EQ(ancho->value(), 999.75);
    sheet.BtnOkClick();
    EXPECT_EQ(item.X, -3.5);
    EXPECT_EQ(item.Ancho, 999.75);
}

TEST_F(SheetTest, FontsAreStoredWithTheirFlagsAndKeepTheirAngle)
{
    QVImpresoItem& item = add(ItemKind::Texto);
    formDialogs().font = [](const QFont&, QWidget*) {
        QFont f(QStringLiteral("Arial"), 12);
        f.setBold(true);
        f.setItalic(true);
        return std::optional<QFont>(f);
    };
    QVImpresoProperties sheet(item);
    sheet.SelectFont(QStringLiteral("Fuente"));
    sheet.BtnOkClick();
    // Bold and italic are written as the flags NI after the name and the size.
    EXPECT_EQ(item.Fuente, QStringLiteral("Arial, 12, NI"));

    // Here the flag C opens the dialog with italic on. The angle 90, which the dialog never sees,
    // survives the round trip, and the font is written back with the flag I.
    item.Fuente = QStringLiteral("Arial,9,C,90");
    formDialogs().font = [](const QFont& initial, QWidget*) {
        EXPECT_TRUE(initial.italic());
        EXPECT_FALSE(initial.bold());
        return std::optional<QFont>(initial);
    };
    QVImpresoProperties rotated(item);
    rotated.SelectFont(QStringLiteral("Fuente"));
    rotated.BtnOkClick();
    EXPECT_EQ(item.Fuente, QStringLiteral("Arial, 9, I, 90"));
}

TEST_F(SheetTest, ColoursPickTheirEntryOrTheCustomOne)
{
    QVImpresoItem& item = add(ItemKind::Texto);
    // 16711680 matches the named entry Azul; 1234567 matches no entry and shows as the custom one
    // holding that value.
    item.Color = 16711680;
    item.ColorTexto = 1234567;
    QVImpresoProperties sheet(item);
    EXPECT_EQ(edit<TChooseColor>(sheet, "Color")->currentText(), QStringLiteral("Azul"));
    TChooseColor* text = edit<TChooseColor>(sheet, "ColorTexto");
    EXPECT_EQ(text->currentText(), QStringLiteral("Personalizado..."));
    EXPECT_EQ(text->nColor(), 1234567);
    edit<TChooseColor>(sheet, "Color")->setCurrentText(QStringLiteral("Transparente"));
    formDialogs().color = [](const QColor& initial, QWidget*) {
        // The stored number keeps red in its low byte, so 1234567 opens as 0x87, 0xD6, 0x12, and a
        // pure red of 255 is stored as 255.
        EXPECT_EQ(initial, QColor(0x87, 0xD6, 0x12));
        return std::optional<QColor>(QColor(255, 0, 0));
    };
    text->setCurrentIndex(text->count() - 1);
    emit text->activated(text->count() - 1);
    sheet.BtnOkClick();
    // Transparente is stored as -1.
    EXPECT_EQ(item.Color, -1);
    EXPECT_EQ(item.ColorTexto, 255);
}

TEST_F(SheetTest, TheFieldPickerInsertsTheReferenceAndProposesItsPicture)
{
    form.Campos.insert(QStringLiteral("Fecha"), Value(QDate(2024, 1, 31)));
    // A memory table whose single field is numeric, 12 wide with 2 decimals.
    form.Tablas.insert(QStringLiteral("Facturas"),
                       std::make_shared<QVImpresoTablaMemoria>(
                           QList<QVImpresoCampo>{{QStringLiteral("Facturas.Total"), QStringLiteral("N"), 12, 2}},
                           QList<Row>{}));
    QString chosen = QStringLiteral("Facturas.Total");
    QStringList rows;
    answer = [&](QDialog& d) {
        auto& picker = dynamic_cast<QVImpresoFields&>(d);
        rows.clear();
        for (int i = 0; i < picker.oCampos->topLevelItemCount(); ++i)
            rows << picker.oCampos->topLevelItem(i)->text(0) + u'|' + picker.oCampos->topLevelItem(i)->text(1) + u'|'
                        + picker.oCampos->topLevelItem(i)->text(2);
        for (int i = 0; i < picker.oCampos->topLevelItemCount(); ++i)
            if (picker.oCampos->topLevelItem(i)->text(0) == chosen)
                picker.oCampos->selectRow(i);
        picker.oBtnOk->click();
        return d.result() == QDialog::Accepted;
    };
    QVImpresoItem& item = add(ItemKind::Texto);
    item.Texto = QStringLiteral("Texto");
    item.Justificacion = 2;
    QVImpresoProperties sheet(item);
    auto* texto = qobject_cast<QLineEdit*>(sheet.editor(QStringLiteral("Texto")));
    // The button sits in the text's row.
    EXPECT_EQ(sheet.fieldButton(QStringLiteral("Texto"))->parentWidget(), texto->parentWidget());
    // F3 in the text row opens the field picker just as the row's button does.
    QTest::keyClick(texto, Qt::Key_F3);
    EXPECT_TRUE(rows.contains(QStringLiteral("Fecha|D|")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Facturas.Total|N|12, 2")));
    // The chosen reference replaces the placeholder Texto.
    EXPECT_EQ(texto->text(), QStringLiteral("[Facturas.Total]"));
    // Twelve digits with 2 decimals leave ten integer digits, grouped in threes.
    EXPECT_EQ(edit<QLineEdit>(sheet, "Picture")->text(), QStringLiteral("@E 9,999,999,999.99"));
    // Choosing a number also resets the justification from 2 to 0.
    EXPECT_EQ(edit<QComboBox>(sheet, "Justificacion")->currentIndex(), 0);

    chosen = QStringLiteral("Fecha");
    texto->clear();
    sheet.fieldButton(QStringLiteral("Texto"))->click();
    // Into an empty text the reference goes alone. After typed text it is appended, and the date
    // picture is proposed again.
    EXPECT_EQ(edit<QLineEdit>(sheet, "Picture")->text(), QStringLiteral("99/99/9999"));
    texto->setText(QStringLiteral("Día "));
    sheet.fieldButton(QStringLiteral("Texto"))->click();
    EXPECT_EQ(texto->text(), QStringLiteral("Día [Fecha]"));
    EXPECT_EQ(edit<QLineEdit>(sheet, "Picture")->text(), QStringLiteral("99/99/9999"));
}

TEST_F(SheetTest, TextIsEditedWithoutEscapesAndStoredWithoutTrailingBlanks)
{
    QVImpresoItem& item = add(ItemKind::Texto);
    item.Texto = QStringLiteral("uno\ndos");
    answer = [](QDialog& d) {
        auto* box = d.findChild<QPlainTextEdit*>();
        EXPECT_EQ(box->toPlainText(), QStringLiteral("uno\ndos"));
        // Tabs come back escaped in the line edit, while the trailing blanks and the final newline
        // are dropped, leaving a\tb.
        box->setPlainText(QStringLiteral("a\tb\n \t\n"));
        return true;
    };
    QVImpresoProperties sheet(item);
    auto* texto = qobject_cast<QLineEdit*>(sheet.editor(QStringLiteral("Texto")));
    // The single-line editor shows the newline as the escape \n.
    EXPECT_EQ(texto->text(), QStringLiteral("uno\\ndos"));
    sheet.EditText(QStringLiteral("Texto"));
    EXPECT_EQ(texto->text(), QStringLiteral("a\\tb"));
    sheet.BtnOkClick();
    EXPECT_EQ(item.Texto, QStringLiteral("a\tb"));
}

TEST_F(SheetTest, NamedValuesAndLogicalsKeepTheirTypes)
{
    QVImpresoItem& item = add(ItemKind::Texto);
    QVImpresoProperties sheet(item);
    edit<QComboBox>(sheet, "Orientacion")->setCurrentText(QStringLiteral("Vertical_Invertido"));
    edit<QCheckBox>(sheet, "Expandir")->setChecked(true);
    QVImpresoProperties bandSheet(*band);
    edit<QLineEdit>(bandSheet, "Nombre")->setText(QStringLiteral("AAA"));
    edit<QComboBox>(bandSheet, "Tipo")->setCurrentText(QStringLiteral("Cabecera"));
    sheet.BtnOkClick();
    bandSheet.BtnOkClick();
    // Vertical_Invertido is stored as the angle 270, and the band's Tipo Cabecera as 1.
    EXPECT_EQ(item.Orientacion, 270);
    EXPECT_TRUE(item.Expandir);
    EXPECT_EQ(band->Tipo(), 1);
    // The page sorts the renamed band before the other header.
    EXPECT_EQ(page->Items()[1]->Nombre(), QStringLiteral("AAA"));
}

}  // namespace
}  // namespace lodrix
