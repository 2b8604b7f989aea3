/*
 * Asks for the name a print form is saved under. A form with a basename belongs to a family: only
 * a number is typed, after a fixed "basename_" label. Any other form takes a plain file name
 * inside the form folder. Every edit reruns ArchivoExit, which enables Aceptar only for an
 * acceptable value. Accepting a family form first rewrites the field with value(), so the caller
 * reads the normalized number from oArchivo.
 */
#include "printforms/ui/formsaveas.h"

#include "core/ui/displayscale.h"
#include "printforms/formnumbers.h"
#include "printforms/impreso.h"
#include "printforms/ui/formdialogs.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

constexpr int kMinGroupWidth = 280;

// What the designer proposes for a form without family: the name its caller
// gave, else the form's own file name with the extension.
QString proposedFileName(const QVImpreso& form)
{
    // A name supplied by the caller is used as given, even without an extension.
    if (!form.cSaveAsName.isEmpty())
        return form.cSaveAsName;
    const QString name = QFileInfo(form.cFile).fileName();
    // An empty name, or one that already has a suffix, is returned unchanged. Otherwise cFile
    // "/f/ventas" with cFileExt "imp" gives "ventas.imp".
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + form.cFileExt;
}

}  // namespace

QVImpresoSaveAs::QVImpresoSaveAs(QVImpreso& form, QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::Dialog}), oImpreso(form)
{
    setWindowTitle(QStringLiteral("Guardar formato de impresión"));
    auto* layout = new QVBoxLayout(client());
    oGroupBox1 = new QGroupBox(QStringLiteral("Guardar formato"), client());
    auto* row = new QHBoxLayout(oGroupBox1);
    oLabel1 = new QLabel(QStringLiteral("Archivo"), oGroupBox1);
    oBasename = new QLabel(oGroupBox1);
    QFont bold = oBasename->font();
    bold.setBold(true);
    oBasename->setFont(bold);
    oArchivo = new QLineEdit(oGroupBox1);
    row->addWidget(oLabel1);
    row->addSpacing(8);
    row->addWidget(oBasename);
    row->setSpacing(2);
    row->addWidget(oArchivo, 1);
    layout->addWidget(oGroupBox1);
    const OkCancel buttons = addOkCancel(*this, client());
    oBtnOk = buttons.ok;
    oBtnCancel = buttons.cancel;
    layout->addWidget(buttons.strip);
    // The normalized number is written back before accept, so the dialog closes showing what will
    // be used.
    connect(oBtnOk, &QPushButton::clicked, this, [this] {
        if (family())
            oArchivo->setText(value());
        accept();
    });
    // Checked on every keystroke, so the OK button follows the text as it is typed.
    connect(oArchivo, &QLineEdit::textChanged, this, [this] { ArchivoExit(); });
    connect(oArchivo, &QLineEdit::editingFinished, this, [this] {
        if (family())
            oArchivo->setText(value());
    });

    if (family()) {
        oBasename->setText(form.cBasename + u'_');
        // The number is at most four characters. The group is sized for the label plus six digit
        // widths and 20 pixels of slack, but never narrower than the scaled minimum.
        oArchivo->setMaxLength(4);
        oArchivo->setText(proposeFormNumber(form.cDir(), form.cBasename, form.cFileExt));
        const int width = oBasename->sizeHint().width() + oArchivo->fontMetrics().horizontalAdvance(u'0') * 6;
        oGroupBox1->setMinimumWidth(std::max(scaledSize(kMinGroupWidth), width + 20));
    } else {
        oBasename->hide();
        oArchivo->setText(proposedFileName(form));
        oGroupBox1->setMinimumWidth(scaledSize(kMinGroupWidth));
    }
    // Selecting all lets typing replace the proposal. ArchivoExit is called directly because an
    // empty proposal emits no textChanged.
    oArchivo->selectAll();
    ArchivoExit();
}

// A form is in a family exactly when its basename is non-empty.
bool QVImpresoSaveAs::family() const { return !oImpreso.cBasename.isEmpty(); }

QString QVImpresoSaveAs::value() const
{
    return family() ? typedFormNumber(oArchivo->text()) : oArchivo->text().trimmed();
}

void QVImpresoSaveAs::ArchivoExit()
{
    const QString typed = value();
    if (family()) {
        // Whether a family number is acceptable is decided by formNumberAcceptable against the
        // form folder, the basename and the extension.
        oBtnOk->setEnabled(formNumberAcceptable(oImpreso.cDir(), oImpreso.cBasename, oImpreso.cFileExt, typed));
        return;
    }
    // A name of the form folder itself, never a path elsewhere.
    oBtnOk->setEnabled(!typed.isEmpty() && !typed.contains(u'/') && !typed.contains(u'\\') && typed != u"."
                       && typed != u"..");
}

}  // namespace lodrix
