#pragma once
// The dialog "Acumulados por meses": a subaccount's twelve monthly periods.

#include "accounts/saldosmensuales.h"
#include "core/ui/tform.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lodrix {

class TEditBrowse;

class TAcumMeses : public TForm {
public:
    TAcumMeses(QWidget* parent, const QString& code, const QString& title, const QList<MonthlyBalance>& rows);

    QLabel* oLabel1;
    QLabel* oLabel2;
    QLineEdit* oCodigo;
    QLineEdit* oTitulo;
    TEditBrowse* oLineas;
    QPushButton* oBtnOk;
};

}  // namespace lodrix
