#pragma once
// A row of an array grid: an array of cell values, or a group row whose
// caption is painted across the row and that can be neither edited nor
// deleted.

#include "platform/value.h"

#include <QList>
#include <QString>

namespace lodrix {

class GridRow {
public:
    GridRow() = default;
    GridRow(Row cells) : cells_(std::move(cells)) {}
    GridRow(std::initializer_list<Value> cells) : cells_(cells) {}

    static GridRow group(const QString& caption)
    {
        GridRow r;
        r.group_ = true;
        r.caption_ = caption;
        return r;
    }

    bool isGroup() const { return group_; }
    const QString& caption() const { return caption_; }
    const Row& cells() const { return cells_; }
    Row& cells() { return cells_; }

private:
    Row cells_;
    QString caption_;
    bool group_ = false;
};

using GridRows = QList<GridRow>;

}  // namespace lodrix
