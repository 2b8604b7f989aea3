#pragma once
// The question whether to send an error report, with a link that shows what
// would be sent ("Error.log"). "Enviar" runs the sending it is given.

#include "core/ui/tform.h"

#include <functional>

class QLabel;
class QPushButton;

namespace lodrix {

class TMailError : public TForm {
    Q_OBJECT

public:
    explicit TMailError(std::function<void()> send, QWidget* parent = nullptr);

    QLabel* oLabel1 = nullptr;
    QLabel* oLabel2 = nullptr;
    QLabel* oHyperLink1 = nullptr;
    QPushButton* oSend = nullptr;
    QPushButton* oButton2 = nullptr;

    void CreateForm();
    // Places the link just below the long text, whatever height it took.
    void FormShow();
    void HyperLink1Click();
    void SendClick();

    static QString explanation();

    // Closing without choosing is "No enviar".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int px(int size) const;

    std::function<void()> send_;
};

// The window that shows the whole of "Error.log".
class TErrorLogWindow : public TForm {
public:
    explicit TErrorLogWindow(QWidget* parent = nullptr);
};

}  // namespace lodrix
