#include "core/ui/recordforms.h"

#include "core/empresa.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tstdform.h"
#include "platform/prompter.h"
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

TStdForm* createRecordForm(const QString& className, const RecordContext& context, QWidget* parent)
{
    const auto it = factories().constFind(className.toUpper());
    return it == factories().constEnd() ? nullptr : (*it)(context, parent);
}

std::unique_ptr<RecordFormSession> RecordFormSession::open(const QString& className, QWidget* parent,
                                                           const FormCaller& caller, TEMPRESA& company,
                                                           const QString& table, qint64 rowId, bool newRecord,
                                                           const ValueList& initialValues)
{
    if (!hasRecordForm(className) || !company.database())
        return nullptr;
    std::unique_ptr<RecordFormSession> session(new RecordFormSession);
    session->table_ = company.database()->OPENTABLE(QStringLiteral("SELECT * FROM ") + table
                                                       + QStringLiteral(" WHERE rowid=?"),
                                                   {Value(rowId)});
    if (!session->table_)
        return nullptr;
    // The session alone owns the form: a Qt parent would own it too, and
    // delete it under the session when the parent goes first. The parent's
    // window is the form's transient parent instead (see run()).
    const RecordContext context{&company, session->table_.get(), &caller, newRecord};
    session->form_.reset(createRecordForm(className, context, nullptr));
    TStdForm& form = *session->form_;
    form.setModal(true);
    session->owner_ = parent;
    form.New();
    if (newRecord) {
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
    // Kept above the parent's window and centred over it, as a child would be.
    if (owner_) {
        form_->winId();
        if (QWindow* window = form_->windowHandle())
            window->setTransientParent(owner_->window()->windowHandle());
    }
    // A company that stopped taking writes while the form was open says why
    // and keeps the form, with what was typed in it, until the user leaves.
    for (;;) {
        if (form_->exec() != QDialog::Accepted)
            return false;
        if (showOutcome(form_->Aceptar()))
            break;
        if (!form_->oEmpresa() || form_->oEmpresa()->ACCEDER())
            return false;
    }
    savedRowId_ = form_->savesOwnRow() ? form_->ownRowId() : table_->RowId();
    return true;
}

}  // namespace lodrix
