#pragma once
// "Propiedades": the published properties of a form, page, band or item,
// one row each with the editor its property table names.

#include "core/ui/tform.h"

#include "platform/value.h"

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

namespace lodrix {

class TComponent;
class QVImpreso;
struct PropertyDef;

class QVImpresoProperties : public TForm {
public:
    explicit QVImpresoProperties(TComponent& object, QWidget* parent = nullptr);

    TComponent& oItem;
    QWidget* oBevel1 = nullptr;
    QWidget* oBevel2 = nullptr;
    QPushButton* oBtnOk = nullptr;
    QPushButton* oBtnCancel = nullptr;

    // The properties shown, in row order.
    QStringList rowNames() const;
    // The editor of a property's row, or null.
    QWidget* editor(const QString& property) const;
    // The field-picker button of a text or image row, or null.
    QPushButton* fieldButton(const QString& property) const;

    // Assigns what the editors hold and closes the sheet.
    void BtnOkClick();
    void SelectFont(const QString& property);
    // The text window on a text row.
    void EditText(const QString& property);
    // The field picker into a text or image row.
    void PickField(const QString& property);
    void PickImage(const QString& property);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        const PropertyDef* def = nullptr;
        QWidget* editor = nullptr;
        QPushButton* field = nullptr;
        // The value to assign, or nothing when the editor was not changed.
        std::function<std::optional<Value>()> read;
    };
    const Row* row(const QString& property) const;
    // The widget the row shows; row.editor is the control that holds the value.
    QWidget* makeEditor(Row& row, const Value& value);
    QWidget* textEditor(Row& row, const QString& shown, const std::function<void()>& button);
    void changeOrientation();

    std::vector<Row> rows_;
};

// Shows the sheet for the object; true when "&Aceptar" closed it.
bool EDITPROPERTIES(TComponent& object, QWidget* parent = nullptr);

}  // namespace lodrix
