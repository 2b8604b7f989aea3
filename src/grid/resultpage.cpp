/*
 * Builds the result page: a view-only grid, a "Copiar" button and a Ctrl+C shortcut that both copy
 * resultRowsText(), and the buttons laid out beneath. A filter refits the last column after each
 * resize of the grid.
 */
#include "grid/resultpage.h"

#include "grid/teditbrowse.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace lodrix {

namespace {

class FitOnResize : public QObject {
public:
    // Parented to the grid, so it is deleted with it; it watches the grid from construction on.
    explicit FitOnResize(TEditBrowse* list) : QObject(list), list_(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the grid has taken its new size itself.
        if (watched == list_ && event->type() == QEvent::Resize)
            QTimer::singleShot(0, list_, [list = list_] { fitResultColumn(*list); });
        // The base result is returned, so the resize still reaches the grid.
        return QObject::eventFilter(watched, event);
    }

private:
    TEditBrowse* list_;
};

}  // namespace

void fitResultColumn(TEditBrowse& list)
{
    const int n = list.nColumns();
    if (n == 0)
        return;
    // The width is cleared before AdjustColWidth works it out, then raised to at least 40, so a
    // result of 25 becomes 40.
    list.column(n)->nWidth = 0;
    list.AdjustColWidth(n);
    list.column(n)->nWidth = std::max(list.column(n)->nWidth, 40);
    list.Refresh();
}

TEditBrowse* layOutResultPage(QWidget* page, int scale, const QList<QPushButton*>& left,
                              const QList<QPushButton*>& right)
{
    auto* list = new TEditBrowse(page, scale);
    list->setViewOnly();
    new FitOnResize(list);
    auto* copy = new QPushButton(QStringLiteral("Copiar"), page);
    copy->setToolTip(QStringLiteral("Copia todas las filas al portapapeles"));
    const auto copyAll = [list] { QApplication::clipboard()->setText(resultRowsText(*list)); };
    QObject::connect(copy, &QPushButton::clicked, list, copyAll);
    // WidgetWithChildrenShortcut lets Ctrl+C work while the focus is in the list or one of its
    // child editors.
    auto* shortcut = new QShortcut(QKeySequence::Copy, list, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, list, copyAll);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : left)
        buttons->addWidget(b);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    for (QPushButton* b : right)
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return list;
}

QString resultRowsText(const TEditBrowse& list)
{
    QStringList lines;
    QStringList titles;
    for (const TEditBrwCol* column : list.aColumns())
        titles << column->cTitle().join(u' ');
    lines << titles.join(u'\t');
    // Rows and columns are 1-based; each cell's shown text is trimmed, and the text ends with a
    // newline.
    for (int row = 1; row <= list.nLen(); ++row) {
        QStringList cells;
        for (int column = 1; column <= list.nColumns(); ++column)
            cells << list.cellDisplayText(row, column).trimmed();
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

}  // namespace lodrix
