/*
 * Builds the "Aceptar"/"Cancelar" pair of bitmap buttons in two shapes: as children of a raised
 * frame that the caller places, optionally centred by a layout inside it, or as a row appended to
 * a dialog's layout and already wired to accept and reject. Every widget is given a Qt parent when
 * made, so the parents own them and the returned structs only point at them.
 */
#include "core/ui/buttonbar.h"

#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tform.h"

#include <QFrame>
#include <QHBoxLayout>

namespace lodrix {

ButtonBar makeButtonBar(QWidget* parent)
{
    ButtonBar bar;
    bar.bevel = new QFrame(parent);
    bar.bevel->setAutoFillBackground(true);
    bar.bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar.ok = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), bar.bevel);
    bar.ok->setDefault(true);
    bar.cancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), bar.bevel);
    return bar;
}

ButtonBar makeCentredButtonBar(QWidget* parent)
{
    // Only the struct is const, not what it points to, so the frame below can still be recoloured
    // and given a layout; the buttons are already the frame's children.
    const ButtonBar bar = makeButtonBar(parent);
    bar.bevel->setBackgroundRole(QPalette::Button);
    auto* row = new QHBoxLayout(bar.bevel);
    row->addStretch(1);
    row->addWidget(bar.ok);
    row->addWidget(bar.cancel);
    row->addStretch(1);
    return bar;
}

AcceptCancel addAcceptCancel(TForm& dialog, QBoxLayout& layout, bool centred)
{
    AcceptCancel buttons;
    buttons.ok = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), dialog.client());
    buttons.ok->setDefault(true);
    buttons.cancel =
        new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), dialog.client());
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    // Without the trailing stretch the leading one pushes the pair to the right edge; with both
    // stretches the free width is split equally on either side.
    if (centred)
        row->addStretch(1);
    layout.addLayout(row);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace lodrix
