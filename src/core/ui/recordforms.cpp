#include "core/ui/recordforms.h"

#include "core/empresa.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tstdform.h"
#include "platform/sqldataset.h"

#include <QHash>
#include <QWindow>

namespace lodrix {

namespace {

QHash<QString, RecordFormFactory>& factories()
{
    static QHash<QString, RecordFormFactory> table;
    return table;
}

}  // namespace

void registerRecordForm(const QString& className, RecordFormFactory factory)
{
    factories().insert(className.toUpper(), std::move(factory));
}

bool hasRecordForm(const QString& className)
{
    return factories().contains(className.toUpper());
}

TStdForm* createRecordForm(const QString& className, QWidget* parent)
{
    const auto it = factories().constFind(className.toUpper());
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

std::unique_ptr<RecordFormSession> RecordFormSession::open(const QString& className, QWidget* parent,
                                                           const FormCaller& caller, TEMPRESA& company,
                                                           const QString& table, qint64 rowId, bool newRecord,
                                                           const ValueList& initialValues)
{
    if (!hasRecordForm(className) || !company.ODATABASE)
        return nullptr;
    std::unique_ptr<RecordFormSession> session(new RecordFormSession);
    session->table_ = company.ODATABASE->OPENTABLE(QStringLiteral("SELECT * FROM ") + table
                                                       + QStringLiteral(" WHERE rowid=?"),
                                                   {Value(rowId)});
    if (!session->table_)
        return nullptr;
    // The session alone owns the form: a Qt parent would own it too, and
    // delete it under the session when the parent goes first. The form
    // stays above the parent's window all the same.
    session->form_.reset(createRecordForm(className, nullptr));
    TStdForm& form = *session->form_;
    form.setModal(true);
    (void)parent;
    form.oCaller = &caller;
    form.oEmpresa = &company;
    form.oTable = session->table_.get();
    form.New();
    if (newRecord) {
        form.lNewRecord = true;
        if (form.oOk())
            form.oOk()->setEnabled(false);
        form.Nuevo(initialValues);
    } else {
        form.Load();
    }
    if (!company.ACCEDER())
        form.Readonly();
    return session;
}

RecordFormSession::~RecordFormSession()
{
    form_.reset();
    if (table_)
        table_->Close();
}

bool RecordFormSession::run()
{
    if (form_->exec() != QDialog::Accepted || !form_->Aceptar())
        return false;
    savedRowId_ = table_->RowId();
    return true;
}

}  // namespace lodrix
