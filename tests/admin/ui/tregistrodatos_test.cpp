/*
 * Drives the audit-register viewer against rows inserted straight into RegistroDatos, then reads
 * back its grid and the detail form it builds. The fixture's add writes one row, and open shows
 * the viewer and focuses its grid so that key clicks reach it. The tests cover date order and
 * images in the grid, the detail's fields, Enter on the grid, an empty register, an unknown
 * operation and the detail's inert heading button.
 */
#include "admin/ui/tregistrodatos.h"

#include "admin/auditregister.h"
#include "companyfixture.h"
#include "grid/teditbrowse.h"
#include "whenmodal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace lodrix {
namespace {

using test::CompanyFixture;
using test::whenModal;

class AuditViewerTest : public CompanyFixture {
protected:
    // Only the date, operation and info vary between rows; user, device, origin, table and record
    // are fixed, and info defaults to empty.
    void add(const QString& fecha, const QString& op, const QString& info = {})
    {
        db().Execute(QStringLiteral("INSERT INTO RegistroDatos(Fecha,Usuario,Dispositivo,Origen,Op,Tabla,Registro,Info) "
                                    "VALUES(?,'ana','PC-1','10.0.0.1',?,'Subcuentas','4300000001',?)"),
                     {Value(fecha), Value(op), Value(info)});
    }
    std::unique_ptr<TRegistroDatos> open()
    {
        auto viewer = std::make_unique<TRegistroDatos>(nullptr, *company);
        viewer->show();
        // Activating the window and focusing the grid lets QTest::keyClick on the viewport act
        // like a user's key press.
        QApplication::setActiveWindow(viewer.get());
        viewer->oLineas->setFocus();
        return viewer;
    }
};

TEST_F(AuditViewerTest, AModificationShowsTheEditImageAndItsDetail)
{
    add(QStringLiteral("2024-02-01 12:00:00.500"), QStringLiteral("Upd"), QStringLiteral("Titulo: A -> B\r\nNIF: 1 -> 2"));
    add(QStringLiteral("2024-01-01 08:00:00.000"), QStringLiteral("New"));
    auto viewer = open();
    ASSERT_EQ(viewer->oLineas->nLen(), 2);
    // Grid rows are 1-based and sorted by date, so the row added second, which has the earlier
    // date, comes first. Column 5 holds an operation number: 1 for New and 2 for Upd.
    EXPECT_EQ(viewer->oLineas->cellValue(1, 5).toInt(), 1);  // oldest first
    EXPECT_EQ(viewer->oLineas->cellValue(2, 5).toInt(), 2);
    EXPECT_EQ(viewer->oLineas->aBitmaps()[1], QStringLiteral("XA_BMP_EDIT"));
    // The displayed date drops the milliseconds stored with the row.
    EXPECT_EQ(viewer->oLineas->cellDisplayText(2, 1), QStringLiteral("2024-02-01 12:00:00"));

    // makeDetail takes a 0-based index, so 1 means grid row 2, the Upd row; the caller owns the
    // returned form.
    std::unique_ptr<TFichaRegistroDatos> detail(viewer->makeDetail(1));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->oOp->text(), QStringLiteral("   Modificación de registro"));
    EXPECT_FALSE(detail->oOp->icon().isNull());
    EXPECT_EQ(detail->oFecha->text(), QStringLiteral("2024-02-01 12:00:00"));
    EXPECT_EQ(detail->oUsuario->text(), QStringLiteral("ana"));
    EXPECT_EQ(detail->oDispositivo->text(), QStringLiteral("PC-1"));
    EXPECT_EQ(detail->oOrigen->text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(detail->oTabla->text(), QStringLiteral("Subcuentas"));
    EXPECT_EQ(detail->oRegistro->text(), QStringLiteral("4300000001"));
    // The stored info separates changes with \r\n, which gives two text blocks; trimmed drops any
    // \r left at the end of the first line.
    EXPECT_EQ(detail->oInfo->document()->blockCount(), 2);  // one change per line
    EXPECT_EQ(detail->oInfo->toPlainText().split(u'\n').first().trimmed(), QStringLiteral("Titulo: A -> B"));
}

TEST_F(AuditViewerTest, EnterOpensTheDetailOfTheCurrentRowAndTheGridEditsNothing)
{
    add(QStringLiteral("2024-01-01 08:00:00.000"), QStringLiteral("Del"), QStringLiteral("Codigo: 1"));
    auto viewer = open();
    QString heading;
    // The handler runs on the detail once it is shown modally and captures its heading.
    whenModal<TFichaRegistroDatos>([&heading](TFichaRegistroDatos& d) { heading = d.oOp->text(); });
    QTest::keyClick(viewer->oLineas->viewport(), Qt::Key_Return);
    EXPECT_EQ(heading, QStringLiteral("   Borrado de registro"));
    // Enter only shows the detail: the grid keeps its one row and the table keeps its one record.
    EXPECT_EQ(viewer->oLineas->nLen(), 1);
    EXPECT_EQ(count("RegistroDatos"), 1);
}

TEST_F(AuditViewerTest, AnEmptyRegisterOpensEmptyAndEnterDoesNothing)
{
    auto viewer = open();
    EXPECT_EQ(viewer->oLineas->nLen(), 0);
    // With no rows, index 0 yields no form, and Enter neither opens one nor leaves a modal widget
    // behind.
    EXPECT_EQ(viewer->makeDetail(0), nullptr);
    QTest::keyClick(viewer->oLineas->viewport(), Qt::Key_Return);
    EXPECT_EQ(viewer->LineasEdit(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(viewer->oLineas->nLen(), 0);
}

TEST_F(AuditViewerTest, AnUnknownOperationHasNoImageAndAnEmptyHeading)
{
    add(QStringLiteral("2024-01-01 08:00:00.000"), QStringLiteral("Zzz"));
    auto viewer = open();
    std::unique_ptr<TFichaRegistroDatos> detail(viewer->makeDetail(0));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->oOp->text(), QString());
    EXPECT_TRUE(detail->oOp->icon().isNull());
    // An unknown operation gets number 0 in column 5.
    EXPECT_EQ(viewer->oLineas->cellValue(1, 5).toInt(), 0);
}

TEST_F(AuditViewerTest, TheHeadingButtonNeverReacts)
{
    // A detail built without a viewer starts with the heading for a new record.
    TFichaRegistroDatos detail(nullptr);
    EXPECT_EQ(detail.oOp->text(), QStringLiteral("   Alta de registro"));
    int clicks = 0;
    QObject::connect(detail.oOp, &QToolButton::clicked, [&clicks] { ++clicks; });
    detail.show();
    QTest::mouseClick(detail.oOp, Qt::LeftButton);
    QTest::mouseDClick(detail.oOp, Qt::LeftButton);
    // Neither the click nor the double click emits clicked, and the button never takes focus.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(detail.oOp->hasFocus());
}

}  // namespace
}  // namespace lodrix
