// The page of an import's or a copy's error rows: a row longer than its
// column ends in "…" and is whole in its tooltip; the text column follows
// the list's width; "Copiar" puts every row on the clipboard.
#include "grid/resultpage.h"
#include "grid/teditbrowse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

using namespace lodrix;

TEST(ResultPage, ALongRowIsWholeInItsTooltipAndEveryRowCopies)
{
    const QString longRow = QStringLiteral("Diario(8) El asiento 000012 del 03/02/2024 no cuadra: el importe "
                                           "\"1.234,5\" admite más de una lectura (el separador puede ser de miles "
                                           "o decimal).");
    QWidget page;
    auto* done = new QPushButton(QStringLiteral("Terminar"), &page);
    TEditBrowse* list = layOutResultPage(&page, 100, {}, {done});
    GridRows rows{GridRow{Value(QStringLiteral("Subcuentas(1) Código vacío."))}, GridRow{Value(longRow)}};
    list->AddCol(Value(1), QStringLiteral("@K"), QStringLiteral("Descripción"));
    list->SetArray(rows);
    list->Reload();
    page.resize(420, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // fitResultColumn is called once the page is exposed. The check then wants the text column to
    // cover the client width less the margin, give or take one pixel.
    fitResultColumn(*list);
    EXPECT_GE(list->column(1)->nWidth, list->clientWidth() - list->nMarginWidth - 1) << "the text takes the list's width";

    // Two pixels below a row's top lands inside that row; cutCellText returns the full text only
    // for a row that is shown cut.
    const int second = list->rowTop(2) + 2;
    EXPECT_EQ(list->cutCellText(QPoint(10, second)), longRow);
    EXPECT_EQ(list->cutCellText(QPoint(10, list->rowTop(1) + 2)), QString()) << "a row shown whole has no tooltip";

    page.resize(900, 300);
    // Processing events lets the resize reach the list, which widens the column without another
    // fitResultColumn call.
    QApplication::processEvents();
    EXPECT_GE(list->column(1)->nWidth, list->clientWidth() - list->nMarginWidth - 1) << "the column follows the list";

    QApplication::clipboard()->clear();
    // The Copiar button is found among the page's children by its text.
    QPushButton* copy = nullptr;
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Copiar"))
            copy = b;
    ASSERT_NE(copy, nullptr);
    copy->click();
    // The copied text is the column title, then every row, each ending in a newline.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Descripción\nSubcuentas(1) Código vacío.\n") + longRow + u'\n');
}
