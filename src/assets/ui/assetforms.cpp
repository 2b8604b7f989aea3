/*
 * Registers the two asset record forms by class name and opens the asset form for one subaccount.
 * editAssetOfSubaccount looks up the asset's rowid by its subaccount. It then opens a record
 * session on the Inmovilizado table, as a new record when no asset is found, with the subaccount
 * as its initial value.
 */
#include "assets/ui/assetforms.h"

#include "assets/ui/tfichainmovilizado.h"
#include "assets/ui/tfichainmuebles.h"
#include "core/empresa.h"
#include "core/ui/recordforms.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

void registerAssetForms()
{
    // The function-local static's initialiser runs the two registrations once, however often this
    // is called.
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaInmovilizado"), recordFormFactory<TFichaInmovilizado>());
        registerRecordForm(QStringLiteral("TFichaInmuebles"), recordFormFactory<TFichaInmuebles>());
        return true;
    }();
    (void)registered;
}

bool editAssetOfSubaccount(TEMPRESA& company, const QString& assetSubaccount, QWidget* parent)
{
    if (!company.database())
        return false;
    registerAssetForms();
    // The register's audit settings, as if the register had opened it.
    static const FormCaller caller{true, QStringLiteral("CtaInmovilizado")};
    // With Value(0) as the fallback, a subaccount with no asset gives rowid 0, and rowId == 0 then
    // opens the form as a new record.
    const qint64 rowId =
        company.database()
            ->QueryValue(QStringLiteral("SELECT rowid FROM Inmovilizado WHERE CtaInmovilizado=?"), Value(0),
                         {Value(assetSubaccount)})
            .toInt();
    auto session = RecordFormSession::open(QStringLiteral("TFichaInmovilizado"), parent, caller, company,
                                           QStringLiteral("Inmovilizado"), rowId, rowId == 0,
                                           {Value(assetSubaccount)});
    // False when no session opens; otherwise run's result.
    return session && session->run();
}

}  // namespace lodrix
