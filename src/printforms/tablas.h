#pragma once
// The two kinds of table a print form reads its detail rows from: rows held
// in memory, and a query on a company or other SQLite database.

#include "printforms/tabla.h"

#include "platform/sqldataset.h"

#include <optional>

namespace lodrix {

class SqliteDataSource;

class QVImpresoTablaMemoria final : public QVImpresoTabla {
public:
    QVImpresoTablaMemoria(QList<QVImpresoCampo> fields, QList<Row> rows);

    bool lOpen() const override { return open_; }
    void Open() override;
    void Close() override { open_ = false; }
    void Skip() override;
    bool Eof() const override { return !open_ || current_ >= rows_.size(); }
    int FieldPos(const QString& name) const override;
    Value FieldGet(int position) const override;
    QList<QVImpresoCampo> aFields() const override { return fields_; }

private:
    QList<QVImpresoCampo> fields_;
    QList<Row> rows_;
    qsizetype current_ = 0;
    bool open_ = false;
};

// The rows of a statement, read when the table is opened. A field's full
// name is "table.field" when the rows come from one table.
class QVImpresoTablaSql final : public QVImpresoTabla {
public:
    QVImpresoTablaSql(SqliteDataSource& source, QString statement, ValueList params = {});

    bool lOpen() const override { return dataset_ && dataset_->lOpen(); }
    void Open() override;
    void Close() override;
    void End() override;
    void Skip() override;
    bool Eof() const override { return !lOpen() || dataset_->Eof(); }
    int FieldPos(const QString& name) const override;
    Value FieldGet(int position) const override;
    QList<QVImpresoCampo> aFields() const override { return fields_; }

private:
    SqliteDataSource& source_;
    QString statement_;
    ValueList params_;
    std::optional<SqliteDataset> dataset_;
    QList<QVImpresoCampo> fields_;
};

}  // namespace lodrix
