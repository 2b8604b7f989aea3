#include "core/ui/tstdform.h"

#include "core/ui/displayscale.h"
#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace lodrix {

namespace {

bool isEdit(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
           || qobject_cast<QAbstractSpinBox*>(w);
}

void setEditReadOnly(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(true);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setReadOnly(true);
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(w))
        pt->setReadOnly(true);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->setReadOnly(true);
}

// Plain widgets, frames, group boxes and stacks only hold controls.
bool isContainer(QWidget* w)
{
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject || qobject_cast<QGroupBox*>(w)
           || qobject_cast<QStackedWidget*>(w) || qobject_cast<QSplitter*>(w);
}

QList<QWidget*> childWidgets(QWidget* w)
{
    return w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

void makeReadOnly(QWidget* root)
{
    for (QWidget* w : childWidgets(root)) {
        if (w->isWindow())
            continue;
        if (isEdit(w)) {
            setEditReadOnly(w);
        } else if (qobject_cast<QLabel*>(w)) {
            continue;
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The pages are walked; the tabs stay usable to look at them.
            for (int i = 0; i < tabs->count(); ++i)
                makeReadOnly(tabs->widget(i));
        } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            if (scroll->widget())
                makeReadOnly(scroll->widget());
        } else if (isContainer(w)) {
            makeReadOnly(w);
        } else {
            w->setEnabled(false);
        }
    }
}

TStdForm::TStdForm(QWidget* parent, const FormStyle& style) : TForm(parent, style) {}

void TStdForm::New()
{
    const QList<QWidget*> controls = childWidgets(client());
    if (controls.isEmpty() || bar_)
        return;
    QWidget* first = controls.first();
    if (first->geometry() == client()->rect())
        addButtonBar(first);
}

void TStdForm::addButtonBar(QWidget* filling)
{
    const int barHeight = scaledSize(40, nScale());
    const int clientWidth = client()->width();
    const int clientHeight = client()->height();
    filling->setGeometry(0, 0, clientWidth, clientHeight);
    const QSize grown(width(), height() + barHeight);
    if (lSizeable())
        resize(grown);
    else
        setFixedSize(grown);

    bar_ = new QFrame(client());
    bar_->setAutoFillBackground(true);
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Midlight));
    bar_->setPalette(pal);
    if (!qobject_cast<QTabWidget*>(filling))
        bar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar_->setGeometry(0, clientHeight, clientWidth, barHeight);

    const int unscaledWidth = clientWidth * 100 / nScale();
    ok_ = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), bar_);
    cancel_ = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), bar_);
    ok_->setGeometry(scaledSize(unscaledWidth / 2 - 105, nScale()), scaledSize(8, nScale()), scaledSize(100, nScale()),
                     scaledSize(25, nScale()));
    cancel_->setGeometry(scaledSize(unscaledWidth / 2 + 5, nScale()), scaledSize(8, nScale()),
                         scaledSize(100, nScale()), scaledSize(25, nScale()));
    ok_->setDefault(true);
    QObject::connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    placeClient();
}

void TStdForm::Nuevo(const ValueList&) {}

void TStdForm::Load() {}

void TStdForm::Readonly()
{
    readonly_ = true;
    makeReadOnly(client());
}

void TStdForm::accept()
{
    if (AcceptChecks())
        TForm::accept();
}

}  // namespace lodrix
