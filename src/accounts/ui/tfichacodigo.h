#pragma once
// The record form of a code table (a bill state or an entry concept): a
// two-digit code, "??" for the next free number, and a description.

#include "core/ui/tstdform.h"

class QGroupBox;
class QLabel;

namespace lodrix {

struct CodeTableKind;
class TMaskEdit;

class TFichaCodigo : public TStdForm {
public:
    TFichaCodigo(const RecordContext& context, QWidget* parent, const CodeTableKind& kind);

    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    bool Save() override;
    QString typedKey() const override { return codigo(); }
    // The exit check of a new record's code: an empty code is refused
    // silently, an existing one with a message; "??" passes.
    bool CodigoExit();

    const CodeTableKind& kind() const { return kind_; }

    QGroupBox* oCampos;
    QLabel* oLabel1;
    QLabel* oLabel2;
    TMaskEdit* oCodigo;
    TMaskEdit* oDescri;

    bool AcceptChecks() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DescriChange();
    QString codigo() const;

    const CodeTableKind& kind_;
};

}  // namespace lodrix
