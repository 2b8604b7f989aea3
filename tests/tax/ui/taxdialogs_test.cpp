/*
 * Tests three tax dialogs on a test company. The first is the 3.000 listing with its Mod347 file,
 * questions about incomplete ids and declaration numbers. The second is the SII file dialog with
 * its dates, file names, mode and data checks, and the third is model 303's printing under Shift
 * and Shift+Ctrl. third() and invoice() write the accounts and rows a test needs, and the
 * fixture's prompts queue answers to questions and record messages. Tests that set the global
 * clock, keyboard state or print hooks put them back before ending.
 */
#include "bookguard.h"
#include "companyfixture.h"
#include "core/ui/tcontrols.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/progress.h"
#include "tax/ui/lst3000.h"
#include "tax/ui/tmodelo303.h"
#include "tax/ui/tsii.h"
#include "platform/keyboardstate.h"
#include "printforms/impreso.h"
#include <QPushButton>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRadioButton>

namespace lodrix {
namespace {

class TaxDialogs : public test::CompanyFixture {
protected:
    // Adds a customer account with the given NIF, marked with Ctrl347, and one debit entry of the
    // given cents on 1 Mar 2024.
    void third(const char* cuenta, const char* nif, qint64 cents)
    {
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,CPostal,Ctrl347) VALUES(?,'Cliente','D',?,"
                                    "'28001','S')"),
                     {Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(nif))});
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Punteo)"
                           " VALUES(?,'000001','000001',?,'D','Factura',?,0,'S',' ')"),
            {Value(QDate(2024, 3, 1)), Value(QString::fromLatin1(cuenta)), Amount::fromCents(cents).toValue()});
    }
    TestProgressRunner runner;
};

TEST_F(TaxDialogs, Lst3000ExportsAfterAskingAboutIncompleteIds)
{
    // 500000 cents is 5000.00 in one entry, above the default threshold of 3005.06.
    third("4300000001", "12345678Z", 500000);
    TLst3000 dialog(nullptr, company);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado Mayor de 3.000 "));
    EXPECT_TRUE(dialog.oListado->isChecked());
    EXPECT_FALSE(dialog.oFichero->isEnabled());
    // The default file is Mod347_<year>.txt, disabled until export is chosen.
    EXPECT_TRUE(dialog.oFichero->GetValue().toText().endsWith(QStringLiteral("/Mod347_2024.txt")));
    EXPECT_DOUBLE_EQ(dialog.oImporte->GetValue().toNumber(), 3005.06);
    EXPECT_EQ(dialog.oEjercicio->count(), 1);
    EXPECT_EQ(dialog.ejercicio(), 2024);
    dialog.oExportar->setChecked(true);
    EXPECT_TRUE(dialog.oFichero->isEnabled());
    dialog.chooseFile = [&](QWidget*, const QString&) { return folder.file(QStringLiteral("m347.txt")); };
    dialog.FicheroBtnClick();
    const QString path = folder.file(QStringLiteral("m347.txt"));
    EXPECT_EQ(dialog.oFichero->GetValue().toText(), path);

    // The company has no NIF: the user is asked, and "No" writes nothing.
    prompts.answers.enqueue(1);
    // Answer 1 refuses the export: Exportar returns false and no file is created.
    EXPECT_FALSE(dialog.Exportar());
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("Empresa: ")));
    EXPECT_FALSE(QFile::exists(path));

    // Answer 0 goes ahead.
    prompts.answers.enqueue(0);
    EXPECT_TRUE(dialog.Exportar());
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Los datos han sido exportados correctamente.")});
    // Two records of 502 bytes each.
    EXPECT_EQ(test::readBytes(path).size(), 2 * 502);
    // Each file written is a declaration with a number of its own.
    EXPECT_EQ(test::readBytes(path).mid(107, 13), QByteArray("3472024000001"));
    // A second export takes the next number, ending in 000002.
    prompts.answers.enqueue(0);
    EXPECT_TRUE(dialog.Exportar());
    EXPECT_EQ(test::readBytes(path).mid(107, 13), QByteArray("3472024000002"));
}

// Writes the customer account once (ON CONFLICT keeps repeats harmless) and one invoice of base
// 100 plus 21 VAT with the given regime key. An empty key leaves the row out of the SII file.
void invoice(SqliteDataSource& d, const char* numDoc, const QDate& asiento, const char* claveRegimen = "01")
{
    d.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES('4300000009','Cliente','D','12345678Z')"
                             " ON CONFLICT DO NOTHING"));
    test::writeFixtureRows(
        d,
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,ClaveFactura,ClaveRegimen,"
                       "Concepto,CliProv,Base1,TipoIva1,Iva1,Base,IVA,TotalFact) VALUES('R',?,?,'000001','E',?,'F1',?,"
                       "'Venta','4300000009',100,21,21,100,21,121)"),
        {Value(asiento), Value(QString::fromLatin1(numDoc)), Value(asiento), Value(QString::fromLatin1(claveRegimen))});
}

// A fiscal year from July declares its calendar year: the only one offered,
// and the file's name and records follow it.
TEST_F(TaxDialogs, Lst3000DeclaresTheCalendarYearOfAYearFromJuly)
{
    company->setFirstDay(QDate(2024, 7, 1));
    company->setLastDay(QDate(2024, 12, 31));
    // With the NIF set, this export is not stopped by the id question, so no answer is queued.
    db().Execute(QStringLiteral("UPDATE Config SET NIF='B12345678'"));
    company->configTable()->Refresh();
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,CPostal,Ctrl347) VALUES('4300000001',"
                                "'Cliente','D','12345678Z','28001','S')"));
    // A 7000 debit on 5 Nov 2024, inside the calendar year.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,"
                                          "Punteo) VALUES(?,'000002','000001','4300000001','D','Factura',7000,0,'S',' ')"),
                           {Value(QDate(2024, 11, 5))});
    TLst3000 dialog(nullptr, company);
    EXPECT_EQ(dialog.oEjercicio->count(), 1);
    EXPECT_EQ(dialog.ejercicio(), 2024);
    EXPECT_TRUE(dialog.oFichero->GetValue().toText().endsWith(QStringLiteral("/Mod347_2024.txt")));
    const QString path = folder.file(QStringLiteral("m347.txt"));
    dialog.oFichero->SetValue(Value(path));
    dialog.oExportar->setChecked(true);
    EXPECT_TRUE(dialog.Exportar());
    const QByteArray bytes = test::readBytes(path);
    ASSERT_EQ(bytes.size(), 2 * 502);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("2024"));
    // The second record holds the amount at offset 82: a space sign, then 7000 as 000000000700000
    // with two decimals.
    EXPECT_EQ(bytes.mid(502 + 82, 16), QByteArray(" 000000000700000"));

    // Without a name to write, no declaration number is taken.
    db().Execute(QStringLiteral("UPDATE Config SET Nombre='', RazonSocial=''"));
    company->configTable()->Refresh();
    prompts.messages.clear();
    EXPECT_FALSE(dialog.Exportar());
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Falta la razón social de la empresa.")});
    // Declaracion347 stays at 1 from the first export, because the failed one took no number.
    EXPECT_EQ(company->config(QStringLiteral("Declaracion347")).toInt(), 1);
}

TEST_F(TaxDialogs, SiiWritesTheFileAndTheMode)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)); });
    IniFile ini = IniFile::program();
    // Test mode is stored. The dialog shows it checked but disabled, and after the OK with no data
    // the stored mode is Definitivo.
    writeSiiModo(ini, SiiModo::Pruebas);
    {
        TSII dialog(nullptr, company);
        EXPECT_TRUE(dialog.oPruebas->isChecked());
        EXPECT_FALSE(dialog.oPruebas->isEnabled());
        EXPECT_FALSE(dialog.oFicheroEdit->isEnabled());
        // The range runs from 1 January to the day before the fixed date, 9 May 2024.
        EXPECT_EQ(dialog.oHasta->GetDate(), QDate(2024, 5, 9));
        EXPECT_EQ(dialog.oDesde->GetDate(), QDate(2024, 1, 1));
        // The file name comes from the date and the book, FE for the first book and FR for the
        // second.
        EXPECT_TRUE(dialog.oFicheroEdit->GetValue().toText().endsWith(QStringLiteral("/SII/2024-05-10_FE.xml")));
        dialog.oLibroCombo->setCurrentIndex(1);
        EXPECT_TRUE(dialog.oFicheroEdit->GetValue().toText().endsWith(QStringLiteral("/SII/2024-05-10_FR.xml")));
        dialog.oLibroCombo->setCurrentIndex(0);
        dialog.oExportar->setChecked(true);
        EXPECT_TRUE(dialog.oPresentar->isEnabled());
        dialog.oPresentar->setChecked(true);
        // With no invoices yet, OkClick fails with a message.
        EXPECT_FALSE(dialog.OkClick());
        EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No hay datos.")});
        EXPECT_EQ(readSiiModo(ini), SiiModo::Definitivo);
    }
    invoice(db(), "F-1", QDate(2024, 2, 1));
    invoice(db(), "F-2", QDate(2024, 2, 2), "");  // no regime key: left out
    TSII dialog(nullptr, company);
    dialog.oExportar->setChecked(true);
    // The company has no name: no file.
    prompts.messages.clear();
    EXPECT_FALSE(dialog.OkClick());
    EXPECT_FALSE(QFile::exists(dialog.oFicheroEdit->GetValue().toText()));
    // Both missing fields are reported in one message, and no file is written.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Falta la razón social de la empresa.\r\nFalta el NIF de la empresa.")});
    db().Execute(QStringLiteral("UPDATE Config SET NIF='B12345678', RazonSocial='Empresa, S.L.'"));
    company->configTable()->Refresh();
    prompts.messages.clear();
    // With name and NIF set the file is written. The invoice without a regime key is left out and
    // counted in a warning.
    ASSERT_TRUE(dialog.OkClick());
    EXPECT_EQ(prompts.messages.value(0), QStringLiteral("1 facturas se dejarán fuera del fichero por faltarles datos; el "
                                                        "listado de comprobación dice cuáles."));
    // The dialog keeps its book, mode and path for the caller to read.
    EXPECT_EQ(dialog.oLibro, SiiLibro::Emitidas);
    EXPECT_EQ(dialog.oModo, SiiModo::Definitivo);
    EXPECT_TRUE(dialog.oFichero.endsWith(QStringLiteral("/SII/2024-05-10_FE.xml")));
    EXPECT_TRUE(test::readBytes(dialog.oFichero).contains("<sii:NumSerieFacturaEmisor>F-1</sii:NumSerieFacturaEmisor>"));
    EXPECT_FALSE(test::readBytes(dialog.oFichero).contains("F-2"));
    setClockForTesting({});
}

TEST_F(TaxDialogs, Modelo303PrintsAndOpensTheDesignerOnShiftAndCtrl)
{
    // On 10 Aug 2024 the proposed period is the second quarter, 1 Apr to 30 Jun.
    setClockForTesting([] { return QDateTime(QDate(2024, 8, 10), QTime(9, 0)); });
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,Base1,TipoIva1,Iva1,Base,IVA,"
                       "TotalFact) VALUES('R',?,'F-1','000001','E',?,1000,21,210,1000,210,1210)"),
        {Value(QDate(2024, 5, 1)), Value(QDate(2024, 5, 1))});
    // The print and designer hooks are global, so they are saved here and restored at the end.
    const auto savedPrinter = QVImpreso::printer();
    const auto savedDesigner = QVImpreso::designer();
    QStringList printed;
    QStringList designed;
    QVImpreso::printer() = [&](QVImpreso& form, const QString&, bool, const QString&) {
        // Records box 03, which holds 210, the VAT of the one invoice.
        printed << form.Campos.value(QStringLiteral("Casilla03")).toText();
        return true;
    };
    QVImpreso::designer() = [&](QVImpreso& copy) { designed << copy.cSaveAsName; };

    TModelo303 dialog(nullptr, company);
    EXPECT_EQ(dialog.oDesde->GetDate(), QDate(2024, 4, 1));
    EXPECT_EQ(dialog.oHasta->GetDate(), QDate(2024, 6, 30));
    // Shift alone prints the form.
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
    dialog.Imprimir();
    EXPECT_EQ(printed, QStringList{QStringLiteral("210")});
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_TRUE(dialog.oAceptar->isEnabled());
    // Shift and Ctrl open the designer on a copy saved as Modelo303.qvfto, and the form is printed
    // as well.
    setKeyboardStateForTesting([] { return Qt::ShiftModifier | Qt::ControlModifier; });
    dialog.Imprimir();
    EXPECT_EQ(designed, QStringList{QStringLiteral("Modelo303.qvfto")});
    EXPECT_EQ(printed.size(), 2);

    setKeyboardStateForTesting({});
    QVImpreso::printer() = savedPrinter;
    QVImpreso::designer() = savedDesigner;
    setClockForTesting({});
}

}  // namespace
}  // namespace lodrix
