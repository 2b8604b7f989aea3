/*
 * Builds the record form of a code table in code: a code edit and a description edit inside a
 * group box, placed at the display scale and each bound to its stored field. The code is always
 * read through codigo(), which converts the typed text into the stored form. Its exit check,
 * CodigoExit, runs when the focus leaves the code for another control of the form, and again from
 * AcceptChecks on OK. OK stays disabled while the description is blank or the form is read-only.
 * Save adds a log line only after the base save has succeeded.
 */
#include "accounts/ui/tfichacodigo.h"

#include "accounts/codetables.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace lodrix {

namespace {

const QString kDuplicate = QStringLiteral("Ese código ya existe! Por favor, utilice otro código");
// This is the width of the description in characters; Nuevo fills a new record's description with
// this many spaces.
constexpr int kDescriLength = 40;

}  // namespace

TFichaCodigo::TFichaCodigo(const RecordContext& context, QWidget* parent, const CodeTableKind& kind)
    : TStdForm(context, parent), kind_(kind)
{
    setWindowTitle(kind.formCaption);
    SetHelpTopic(kind.helpTopic);
    cKeyField = QStringLiteral("Codigo");
    SetClientSize(400, 80);
    const int scale = nScale();
    oCampos = new QGroupBox(client());
    oCampos->setGeometry(client()->rect());
    oLabel1 = new QLabel(QStringLiteral("Codigo"), oCampos);
    placeScaled(oLabel1, 12, 18, 80, 21, scale);
    oLabel2 = new QLabel(QStringLiteral("Descripción"), oCampos);
    placeScaled(oLabel2, 12, 46, 80, 21, scale);
    oCodigo = new TMaskEdit(oCampos, QStringLiteral("@K 99"), Value::Type::Text, kCodeLength);
    placeScaled(oCodigo, 96, 18, 32, 21, scale);
    oDescri = new TMaskEdit(oCampos, QStringLiteral("@K"), Value::Type::Text, kDescriLength);
    placeScaled(oDescri, 96, 46, 290, 21, scale);
    // With this filter, eventFilter sees the code edit losing the focus.
    oCodigo->installEventFilter(this);
    QObject::connect(oDescri, &QLineEdit::textChanged, this, [this] { DescriChange(); });
    // The code is bound through a getter and a setter, so a save stores codigo(), the converted
    // code, and not the raw text of the edit.
    bindField({QStringLiteral("Codigo"), [this](const Value& v) { oCodigo->SetValue(v); },
               [this] { return Value(codigo()); }});
    bindField(QStringLiteral("Descri"), oDescri);
}

void TFichaCodigo::DescriChange()
{
    // Nothing is done while the form has no OK button.
    if (oOk())
        oOk()->setEnabled(!oDescri->GetValue().toText().trimmed().isEmpty() && !lReadonly());
}

QString TFichaCodigo::codigo() const
{
    // typedKey, the field binding and the Accepted case of CodigoExit all pass the code through
    // storedCode.
    return storedCode(oCodigo->GetValue().toText());
}

void TFichaCodigo::Nuevo(const ValueList&)
{
    oCodigo->SetValue(Value(QStringLiteral("??")));
    oDescri->SetValue(Value(QString(kDescriLength, u' ')));
    if (oOk())
        oOk()->setEnabled(false);
}

void TFichaCodigo::Load()
{
    // An existing record's code cannot be changed, so the edit is disabled before the base class
    // loads the fields.
    oCodigo->setEnabled(false);
    TStdForm::Load();
}

// The log line names the code stored, so it follows the numbering.
bool TFichaCodigo::Save()
{
    // When the base save fails, false is returned and no log line is written.
    if (!TStdForm::Save())
        return false;
    oEmpresa()->SAVELOG(QStringLiteral("Save ") + kind_.logWord + u' ' + oTable()->FieldGet(QStringLiteral("Codigo")).toText());
    return true;
}

bool TFichaCodigo::CodigoExit()
{
    // Only a new record's code is checked; without a company or a database the check passes.
    if (!lNewRecord() || !oEmpresa() || !oEmpresa()->database())
        return true;
    switch (checkNewCode(*oEmpresa()->database(), kind_, oCodigo->GetValue().toText())) {
    case CodeCheck::Empty:
        return false;
    case CodeCheck::Duplicate:
        MsgStop(kDuplicate);
        return false;
    case CodeCheck::Accepted:
        // An accepted code is written back in its stored form, so the edit shows what will be
        // saved.
        oCodigo->SetValue(Value(codigo()));
        return true;
    }
    return true;
}

bool TFichaCodigo::AcceptChecks()
{
    // On a refusal the focus goes back to the code so it can be corrected, and OK does not go on.
    if (CodigoExit())
        return true;
    oCodigo->setFocus();
    return false;
}

// Leaving the code for another control of the form runs its exit check; a
// refused code takes the focus back. Cancelling is always possible, and OK
// runs the check itself.
bool TFichaCodigo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oCodigo && event->type() == QEvent::FocusOut && isVisible()) {
        QWidget* next = QApplication::focusWidget();
        const bool staysInForm = next && next != oCancel() && next != oOk() && isAncestorOf(next);
        if (staysInForm && !CodigoExit())
            QTimer::singleShot(0, oCodigo, [edit = oCodigo] { edit->setFocus(); });
    }
    return TStdForm::eventFilter(watched, event);
}

}  // namespace lodrix
