#pragma once
// The register of rented premises as a list window.

#include "assets/ui/registerlist.h"

namespace lodrix {

class TInmuebles : public TRegisterList {
public:
    TInmuebles(TNewFolder* folder, TEMPRESA* empresa);

    static constexpr int nImage = 16;

protected:
    void addColumns() override;
    // A typed code is zero-filled as the codes are stored.
    QString searchCode(const QString& typed) const override;
};

TInmuebles* INMUEBLES(TEMPRESA* company = nullptr);

}  // namespace lodrix
