#pragma once
// The register of rented premises as a list window.

#include "accounts/chartlist.h"

namespace lodrix {

class TInmuebles : public TChartList {
public:
    TInmuebles(TNewFolder* folder, TEMPRESA* empresa);

    void New();
    void UpdateTasks() override;
    void Listado() override;

    static constexpr int nImage = 16;

protected:
    void addColumns() override;
    // A typed code is zero-filled as the codes are stored.
    QString searchCode(const QString& typed) const override;
};

TInmuebles* INMUEBLES(TEMPRESA* company = nullptr);

}  // namespace lodrix
