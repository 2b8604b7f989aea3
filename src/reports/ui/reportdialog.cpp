/*
 * Implements the shared report dialog parts. LevelRadios keeps its buttons in a QButtonGroup whose
 * ids are the level numbers. PageFields reads its edits into a clamped PageRange. runReportListing
 * opens a listing, applies the pages and heading, then runs the caller's writer inside the
 * progress window and ends the listing.
 */
#include "reports/ui/reportdialog.h"

#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/msgprogress.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tcontrols.h"
#include "core/tparametros.h"
#include "listing/ui/tlistado.h"
#include "platform/error.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace lodrix {

LevelRadios::LevelRadios(const QString& title, const QList<int>& levels, int selected, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this))
{
    new QHBoxLayout(this);
    setLevels(levels, selected);
    // onChange may be empty, so it is checked before each call.
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this] {
        if (onChange)
            onChange();
    });
}

int LevelRadios::level() const
{
    // Because each button's id is its level, this answers the level number, or -1 when no button
    // is checked.
    return group_->checkedId();
}

void LevelRadios::select(int level)
{
    // A level with no button is ignored, leaving the current choice.
    if (QAbstractButton* button = group_->button(level))
        button->setChecked(true);
}

void LevelRadios::setLevels(const QList<int>& levels, int selected)
{
    // Old buttons are removed from the group and deleted before the new ones are added, so ids
    // stay unique.
    for (QAbstractButton* button : group_->buttons()) {
        group_->removeButton(button);
        delete button;
    }
    for (int level : levels) {
        auto* button = new QRadioButton(QString::number(level), this);
        group_->addButton(button, level);
        layout()->addWidget(button);
    }
    // If `selected` is not among the new levels, no button ends up checked.
    select(selected);
}

PageFields::PageFields(QWidget* parent, const QString& picture, const QString& toLabel, bool numbering)
    : QGroupBox(QStringLiteral("Impresión"), parent)
{
    auto* row = new QHBoxLayout(this);
    oDesdePagina = new TMaskEdit(this, picture, Value::Type::Number);
    oDesdePagina->SetValue(Value(1));
    oHastaPagina = new TMaskEdit(this, picture, Value::Type::Number);
    oHastaPagina->SetValue(Value(999999));
    row->addWidget(new QLabel(QStringLiteral("Imprimir desde página"), this));
    row->addWidget(oDesdePagina);
    row->addWidget(new QLabel(toLabel, this));
    row->addWidget(oHastaPagina);
    if (numbering) {
        oNumerarDesde = new TMaskEdit(this, picture, Value::Type::Number);
        oNumerarDesde->SetValue(Value(1));
        row->addWidget(new QLabel(QStringLiteral("Numerar desde página"), this));
        row->addWidget(oNumerarDesde);
    }
}

PageRange PageFields::range() const
{
    PageRange pages;
    // The start is at least 1 and the end at least the start. For example, 0 to 5 becomes 1 to 5,
    // and 8 to 3 becomes 8 to 8.
    pages.from = std::max(1, int(oDesdePagina->GetValue().toInt()));
    pages.to = std::max(pages.from, int(oHastaPagina->GetValue().toInt()));
    if (oNumerarDesde)
        pages.firstNumber = std::max(1, int(oNumerarDesde->GetValue().toInt()));
    return pages;
}

void runReportListing(TEMPRESA& company, const QString& title, const PageRange& pages,
                      const std::function<void(ListingSink&, Progress&, const std::function<bool()>&)>& write)
{
    TListado lst;
    std::optional<bool> spreadsheet;
    // Pages, heading and writing happen only when New succeeds, while End runs on both paths.
    if (lst.New(title, &spreadsheet, OPARAMETROS().Impresora).lOk) {
        lst.nFromPage = pages.from;
        lst.nToPage = pages.to;
        lst.nFirstPageNumber = pages.firstNumber;
        lst.setHeading(company.LSTCABECERA());
        // This is never true for a spreadsheet; for a printed listing it becomes true once the
        // page number passes pages.to.
        const auto pastLastPage = [&lst, &pages] { return !lst.lExcel && lst.nPage() > pages.to; };
        MSGPROGRESS([&](Progress& progress) {
            try {
                write(lst, progress, pastLastPage);
            } catch (const Error& e) {
                reportSqlError(e);
            }
        });
        lst.AddRow();
    }
    lst.End();
}

}  // namespace lodrix
