#pragma once
// The base of every record form: the Aceptar/Cancelar bar, the read-only
// mode, and (through StdFormRecord) the save, the numbering and the audit.
// A form is made on its record's context, builds its controls in client()
// and binds them to their fields; then its opener calls New().

#include "core/stdformrecord.h"
#include "core/ui/tform.h"
#include "platform/value.h"

class QCheckBox;
class QFrame;

namespace lodrix {

class TBtnBmp;
class TMaskEdit;

class TStdForm : public TForm, public StdFormRecord {
public:
    explicit TStdForm(const RecordContext& context, QWidget* parent = nullptr, const FormStyle& style = {});

    // Completes the form: when its first control fills the client area,
    // that control moves to the top and the button bar goes below it.
    void New();

    // Fills the controls for a new record (up to five values from the opener).
    virtual void Nuevo(const ValueList& initialValues = {});
    // Fills the controls from oTable: the bound ones here, the rest in a
    // form's override.
    virtual void Load();

    // Shows the record without allowing changes: edits become read-only,
    // labels stay, every other control (both buttons too) is disabled;
    // containers are walked.
    void Readonly();
    bool lReadonly() const { return readonly_; }

    // "Aceptar" may be pressed while a field with an exit check still has
    // the focus: the form's own checks run first (AcceptChecks, which puts
    // the focus where the refusal is), so a refused value never reaches the save.
    void accept() override;
    virtual bool AcceptChecks() { return true; }
    // Asks about a gap in the numbering when the save needs one.
    bool askBeforeSave() override;

    TBtnBmp* oOk() const { return ok_; }
    TBtnBmp* oCancel() const { return cancel_; }
    QFrame* oButtonBar() const { return bar_; }
    int nHelp = 0;

protected:
    using StdFormRecord::bindField;
    void bindField(const QString& field, TMaskEdit* edit);
    // The field holds "S" when the box is checked, nothing otherwise.
    void bindField(const QString& field, QCheckBox* box);

private:
    void addButtonBar(QWidget* filling);

    bool readonly_ = false;
    TBtnBmp* ok_ = nullptr;
    TBtnBmp* cancel_ = nullptr;
    QFrame* bar_ = nullptr;
};

// Makes a widget tree read-only as TStdForm::Readonly does; the subtree
// of `keep`, when given, stays as it is.
void makeReadOnly(QWidget* root, const QWidget* keep = nullptr);

}  // namespace lodrix
