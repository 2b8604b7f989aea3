#pragma once
// "Fecha y hora": today's date and the time in the usual formats, one of
// which the editor inserts at the caret.

#include "core/ui/tform.h"

#include <QDateTime>

class QListWidget;

namespace lodrix {

class TFechaHora : public TForm {
public:
    explicit TFechaHora(QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());
    QListWidget* oLista = nullptr;
    // The line chosen (empty when none is).
    QString selectedLine() const;
};

}  // namespace lodrix
