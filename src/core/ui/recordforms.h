#pragma once
// The record forms by class name ("TFichaCuentas"...), and opening one on a
// row of a table: list windows and lookups open forms this way.

#include "platform/value.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace lodrix {

class SqliteDataset;
class TEMPRESA;
class TStdForm;
struct FormCaller;
struct RecordContext;

using RecordFormFactory = std::function<TStdForm*(const RecordContext& context, QWidget* parent)>;
void registerRecordForm(const QString& className, RecordFormFactory factory);
bool hasRecordForm(const QString& className);
// A new form of the class on that record (owned by the caller), or nullptr
// when unknown.
TStdForm* createRecordForm(const QString& className, const RecordContext& context, QWidget* parent);
// The factory of a form whose constructor takes (context, parent).
template <class Form>
RecordFormFactory recordFormFactory()
{
    return [](const RecordContext& context, QWidget* parent) { return new Form(context, parent); };
}

// One record form open on one row, with the dataset it edits.
class RecordFormSession {
public:
    // The form built over `parent` on the row of `table` with that row id
    // (a new record with newRecord: its OK button starts disabled), filled
    // and made read-only when the company denies writing; none when no form
    // of that name is registered.
    static std::unique_ptr<RecordFormSession> open(const QString& className, QWidget* parent, const FormCaller& caller,
                                                   TEMPRESA& company, const QString& table, qint64 rowId,
                                                   bool newRecord, const ValueList& initialValues = {});
    ~RecordFormSession();

    TStdForm* form() const { return form_.get(); }
    SqliteDataset* table() const { return table_.get(); }
    // Shows the form modally; on OK saves the record. True when saved.
    bool run();
    // The row id of the saved row (0 before a save).
    qint64 savedRowId() const { return savedRowId_; }

private:
    RecordFormSession() = default;

    std::unique_ptr<SqliteDataset> table_;
    std::unique_ptr<TStdForm> form_;
    QPointer<QWidget> owner_;
    qint64 savedRowId_ = 0;
};

}  // namespace lodrix
