#pragma once
// The register of fixed assets as a list window: the assets with their
// accumulated and pending depreciation, the asset form on each row, and
// deleting an asset with its schedule.

#include "assets/ui/registerlist.h"

namespace lodrix {

class TInmovilizado : public TRegisterList {
public:
    TInmovilizado(TNewFolder* folder, TEMPRESA* empresa);

    void New();
    // Asks, then deletes the current asset with its schedule in one
    // transaction (the grid's delete; without write access nothing).
    Value Borrar(XEditBrowse* grid = nullptr);

    static constexpr int nImage = 17;

protected:
    void addColumns() override;
};

// Opens the window for the company (the active one when none).
TInmovilizado* INMOVILIZADO(TEMPRESA* company = nullptr);

}  // namespace lodrix
