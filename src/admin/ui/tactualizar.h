#pragma once
// The offer of a downloaded release: its improvements and the choice to
// install it now, later, or never (the release is then not offered again by
// the automatic checks).

#include "core/ui/tform.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lodrix {

class TACTUALIZAR : public TForm {
public:
    static constexpr int kInstall = 1;
    static constexpr int kLater = 4;
    static constexpr int kDeclined = 2;

    TACTUALIZAR(QWidget* parent, const QString& version, const QString& improvements);

    QLabel* OLABEL1 = nullptr;
    QPlainTextEdit* OMEJORAS = nullptr;
    QPushButton* OBTNINSTALL = nullptr;
    QPushButton* OBTNLATER = nullptr;
    QPushButton* OBTNCANCEL = nullptr;

    void TACTUALIZAR_BTNLATERCLICK();
    void TACTUALIZAR_BTNCANCELCLICK();
};

}  // namespace lodrix
