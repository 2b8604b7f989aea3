#pragma once
// What the asset register and the premises register share as list windows:
// their tab picture, their tasks and their listing.

#include "accounts/ui/chartlist.h"

namespace lodrix {

class TRegisterList : public TChartList {
public:
    TRegisterList(TNewFolder* folder, TEMPRESA* empresa, const QString& className, const ChartListKind& kind,
                  const QString& listingFeature, int image);

    void New();
    void UpdateTasks() override;
    void Listado() override;

private:
    QString listingFeature_;
    int image_;
};

}  // namespace lodrix
