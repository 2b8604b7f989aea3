/*
 * Builds the dialog callbacks that the print-form windows call, using the real Qt modal dialogs by
 * default. It keeps one shared copy, and assigning to it changes every later call until
 * resetFormDialogs() rebuilds it. It also builds the OK/Cancel strip those windows share. Each
 * picker returns nullopt when the user cancels, so callers never see the initial value handed back
 * as a choice.
 */
#include "printforms/ui/formdialogs.h"

#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace lodrix {

namespace {

FormDialogs realDialogs()
{
    FormDialogs d;
    d.run = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    // Cancelling leaves ok false, and that becomes nullopt rather than the font the dialog
    // returns.
    d.font = [](const QFont& initial, QWidget* parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    d.color = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        // QColorDialog gives an invalid colour on cancel, and that is turned into nullopt.
        const QColor color = QColorDialog::getColor(initial, parent);
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    d.imageFile = [](const QString& start, QWidget* parent) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(
            parent, QString(), start,
            QStringLiteral("Imágenes (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff *.ico);;Todos los archivos (*)"));
        // An empty name is how the file dialog reports a cancel.
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    };
    return d;
}

}  // namespace

FormDialogs& formDialogs()
{
    // A function-local static, built on the first call, so every caller shares this one object.
    static FormDialogs dialogs = realDialogs();
    return dialogs;
}

void resetFormDialogs() { formDialogs() = realDialogs(); }

OkCancel addOkCancel(QDialog& dialog, QWidget* parent, const QString& okCaption, const QString& cancelCaption)
{
    OkCancel b;
    b.strip = new QWidget(parent);
    auto* row = new QHBoxLayout(b.strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    b.ok = new TBtnBmp(okCaption, pictureIcon(QStringLiteral("XA_BMP_OK")), b.strip);
    b.cancel = new TBtnBmp(cancelCaption, pictureIcon(QStringLiteral("XA_BMP_CANCEL")), b.strip);
    // Only cancel is wired here. The caller connects ok's clicked, as the save-as and property
    // sheets do, so it can do its own work before accepting.
    b.ok->setDefault(true);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return b;
}

}  // namespace lodrix
