#pragma once
// How the print-form windows show their modal dialogs and the platform's
// font, colour and file dialogs; tests answer them here.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QPushButton;
class QWidget;

namespace lodrix {

struct FormDialogs {
    // Shows the dialog modally; true when it was accepted.
    std::function<bool(QDialog& dialog)> run;
    std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> font;
    std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)> color;
    // An image file's full name, starting at `start`.
    std::function<std::optional<QString>(const QString& start, QWidget* parent)> imageFile;
};

// The dialogs in use; resetFormDialogs() puts the real ones back.
FormDialogs& formDialogs();
void resetFormDialogs();

// A strip with the accept button (the default; its click is the caller's
// to connect) and the cancel button, which rejects the dialog.
struct OkCancel {
    QWidget* strip = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
OkCancel addOkCancel(QDialog& dialog, QWidget* parent, const QString& okCaption = QStringLiteral("Aceptar"),
                     const QString& cancelCaption = QStringLiteral("Cancelar"));

}  // namespace lodrix
