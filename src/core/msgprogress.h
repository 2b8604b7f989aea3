#pragma once
// The modal progress window inside which listings, imports and the
// verification run.

#include "platform/progress.h"

#include <QString>

namespace lodrix {

// Shows the progress window (title caption, the text as its label, a bar
// and "Cancelar"), runs the action once while it is shown and closes it
// when the action ends, normally or by an error, which first goes to the
// error handler (error log and window).
// The action sets the bar through Progress and calls Progress::step now and
// then (the listings every 100 rows); once it answers false, the user has
// cancelled and the action stops.
void MSGPROGRESS(const ProgressAction& action, const QString& caption = QStringLiteral("Imprimir listado"),
                 const QString& text = QStringLiteral("Se está imprimiendo el listado. Por favor, espere..."));

}  // namespace lodrix
