/*
 * Tracks the next fiscal year's company during a closing. create gets it from the wizard. find
 * first looks for an already open company whose code matches the closed one's Siguiente, and
 * otherwise opens one itself. Only a company opened here is held in owned_ and closed directly.
 * close, which the destructor also runs, releases either kind and makes the closed company active
 * again.
 */
#include "lifecycle/yearendnext.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

NextFiscalYear::NextFiscalYear(TEMPRESA& closed) : closed_(closed) {}

NextFiscalYear::~NextFiscalYear()
{
    close();
}

bool NextFiscalYear::create()
{
    if (!EMPCREAR(closed_.name(), closed_.firstDay().year() + 1))
        return false;
    next_ = OEMPRE();
    link();
    return true;
}

bool NextFiscalYear::find()
{
    const QString siguiente = closed_.settings().yearEnd.siguiente;
    if (!siguiente.isEmpty()) {
        for (const auto& open : openCompanies())
            if (open.get() != &closed_ && open->code().compare(siguiente, Qt::CaseInsensitive) == 0) {
                SETEMPRESA(open->code());
                next_ = open.get();
                return true;
            }
    }
    QString code = siguiente;
    if (code.isEmpty() || !companyFileExists(code))
        code = SELEMPRESA(QStringLiteral("Seleccione empresa para el nuevo ejercicio"), false,
                          closed_.firstDay().year() + 1)
                   .trimmed();
    // Choosing nothing, or the closed company itself, makes find fail.
    return !code.isEmpty() && code.compare(closed_.code(), Qt::CaseInsensitive) != 0 && openOwn(code);
}

bool NextFiscalYear::openOwn(const QString& code)
{
    auto company = std::make_unique<TEMPRESA>();
    if (!openCompany(*company, code, true))
        return false;
    owned_ = std::move(company);
    next_ = owned_.get();
    return true;
}

void NextFiscalYear::link()
{
    if (!next_)
        return;
    next_->database()->Execute(QStringLiteral("UPDATE Config SET Anterior=?"), {Value(closed_.code())});
    closed_.database()->Execute(QStringLiteral("UPDATE Config SET Siguiente=?"), {Value(next_->code())});
    // Both config tables are refreshed so that open views read the new links.
    for (TEMPRESA* c : {next_, &closed_})
        if (c->configTable())
            c->configTable()->Refresh();
}

void NextFiscalYear::close()
{
    if (!next_)
        return;
    if (owned_) {
        owned_->CLOSE();
        owned_.reset();
    } else if (SETEMPRESA(next_->code())) {
        EMPCERRAR();
    }
    next_ = nullptr;
    SETEMPRESA(closed_.code());
}

}  // namespace lodrix
