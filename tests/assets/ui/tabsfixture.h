#pragma once
// A fixture with the asset windows registered and a tab container of its
// own, closed again after each test.

#include "assets/ui/assetfeatures.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"

#include <QCoreApplication>

namespace lodrix::test {

template <class Base>
class WithTabs : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        registerAssetFeatures();
        setMainFolder(&tabs);
    }
    void TearDown() override
    {
        while (tabs.count() > 0)
            tabs.page(0)->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMainFolder(nullptr);
        Base::TearDown();
    }

    TNewFolder tabs;
};

}  // namespace lodrix::test
