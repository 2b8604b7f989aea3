#pragma once
// The audit register of a company as its viewer reads it: the order of the
// rows (oldest first) is read once, when it opens; the rows themselves are
// read in blocks as they are shown, and the additional information of a row
// only when its detail is opened. A register of a million rows so opens at
// once and never holds its texts in memory.

#include "platform/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace lodrix {

class SqliteDataSource;

// Operation codes of the list: 1 "New", 2 "Upd", 3 "Del", 0 anything else.
QString auditOperationText(int op);   // "" for 0
QString auditOperationImage(int op);  // "" for 0
// The time stamp as the list and the detail show it: its first 19 characters.
QString auditTimeShown(const QString& stamp);

// The cells of a list row, in the columns' order.
enum AuditCell { kAuditFecha, kAuditUsuario, kAuditDispositivo, kAuditOrigen, kAuditOp, kAuditTabla,
                 kAuditRegistro, kAuditCellCount };

class AuditRegister {
public:
    static constexpr int kBlockRows = 128;
    static constexpr int kBlocksKept = 16;

    // Reads the order of the rows; a failing statement throws.
    explicit AuditRegister(SqliteDataSource& db);

    int size() const { return int(order_.size()); }
    // The cells of row index (0-based). The reference stays good until
    // kBlocksKept other blocks were read. A row deleted meanwhile is empty.
    const Row& row(int index);
    // The additional information of row index ("Info"), read now.
    QString info(int index) const;

private:
    // The order from the time stamps read in one pass; false when a stamp
    // has another form than the program writes.
    bool readOrderFromStamps();
    void readOrderFromDatabase();
    const QList<Row>& block(int number);

    SqliteDataSource& db_;
    QVector<qint64> order_;
    QHash<int, QList<Row>> blocks_;
    QList<int> recent_;  // block numbers, most recent last
};

}  // namespace lodrix
