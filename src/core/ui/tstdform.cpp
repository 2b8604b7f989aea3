/*
 * Gives record forms their closing bar and read-only mode. New() checks whether the first control
 * fills the client area; if it does, it grows the window and adds an Aceptar/Cancelar bar below
 * that control, and the bar's buttons end in accept() and reject(). Readonly() walks the client's
 * widget tree through makeReadOnly and spares Cancelar, while accept() lets the form's own checks
 * stop the close. The mask-edit and check-box bindField overloads adapt those controls to
 * StdFormRecord's field binding.
 */
#include "core/ui/tstdform.h"

#include "core/ui/buttonbar.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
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
    // Spin boxes count as edits, so they stay readable but locked instead of greyed out.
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
    // The class must match exactly, so a subclass of QWidget or QFrame is treated as a control of
    // its own and is disabled whole rather than walked.
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject || qobject_cast<QGroupBox*>(w)
           || qobject_cast<QStackedWidget*>(w) || qobject_cast<QSplitter*>(w);
}

QList<QWidget*> childWidgets(QWidget* w)
{
    return w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

void makeReadOnly(QWidget* root, const QWidget* keep)
{
    if (root == keep)
        return;
    for (QWidget* w : childWidgets(root)) {
        // Separate windows parented here are left alone, and `keep` is skipped together with its
        // whole subtree.
        if (w->isWindow() || w == keep)
            continue;
        if (isEdit(w)) {
            setEditReadOnly(w);
        } else if (qobject_cast<QLabel*>(w)) {
            continue;
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The pages are walked; the tabs stay usable to look at them.
            for (int i = 0; i < tabs->count(); ++i)
                makeReadOnly(tabs->widget(i), keep);
        } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // The content widget is reached through widget(), not through the scroll area's direct
            // children.
            if (scroll->widget())
                makeReadOnly(scroll->widget(), keep);
        } else if (isContainer(w)) {
            makeReadOnly(w, keep);
        } else {
            // Anything else, such as buttons, combos, check boxes or custom controls, is disabled
            // along with its children.
            w->setEnabled(false);
        }
    }
}

TStdForm::TStdForm(const RecordContext& context, QWidget* parent, const FormStyle& style)
    : TForm(parent, style), StdFormRecord(context)
{
}

void TStdForm::bindField(const QString& field, TMaskEdit* edit)
{
    bindField({field, [edit](const Value& v) { edit->SetValue(v); }, [edit] { return edit->GetValue(); }});
}

void TStdForm::bindField(const QString& field, QCheckBox* box)
{
    bindField({field, [box](const Value& v) { box->setChecked(v.toText() == u"S"); },
               [box] { return Value(box->isChecked() ? QStringLiteral("S") : QString()); }});
}

void TStdForm::New()
{
    const QList<QWidget*> controls = childWidgets(client());
    // Runs only once, because a second call finds bar_ set and returns; a client with no controls
    // gets no bar.
    if (controls.isEmpty() || bar_)
        return;
    QWidget* first = controls.first();
    // Only an exact fit counts, so a form that places several controls itself gets no bar.
    if (first->geometry() == client()->rect())
        addButtonBar(first);
}

void TStdForm::addButtonBar(QWidget* filling)
{
    const int barHeight = scaledSize(40, nScale());
    const int clientWidth = client()->width();
    const int clientHeight = client()->height();
    // The filling control keeps the old client size, and the bar takes the extra barHeight added
    // below it.
    filling->setGeometry(0, 0, clientWidth, clientHeight);
    const QSize grown(width(), height() + barHeight);
    if (lSizeable())
        resize(grown);
    else
        setFixedSize(grown);

    const ButtonBar bar = makeButtonBar(client());
    bar_ = bar.bevel;
    ok_ = bar.ok;
    cancel_ = bar.cancel;
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Midlight));
    bar_->setPalette(pal);
    if (qobject_cast<QTabWidget*>(filling))
        bar_->setFrameStyle(QFrame::NoFrame);
    bar_->setGeometry(0, clientHeight, clientWidth, barHeight);

    // Positions are worked out in unscaled units and then scaled. OK spans half−105 to half−5 and
    // Cancel spans half+5 to half+105, so an unscaled width of 400 puts them at 95 and 205: each
    // is 100 wide, with a gap of 10 around the middle.
    const int unscaledWidth = clientWidth * 100 / nScale();
    ok_->setGeometry(scaledSize(unscaledWidth / 2 - 105, nScale()), scaledSize(8, nScale()), scaledSize(100, nScale()),
                     scaledSize(25, nScale()));
    cancel_->setGeometry(scaledSize(unscaledWidth / 2 + 5, nScale()), scaledSize(8, nScale()),
                         scaledSize(100, nScale()), scaledSize(25, nScale()));
    QObject::connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    placeClient();
}

void TStdForm::Nuevo(const ValueList&) {}

void TStdForm::Load()
{
    showBoundFields();
}

// Cancelar stays: it is the plain way out of a form that only shows.
void TStdForm::Readonly()
{
    readonly_ = true;
    // Before New() has added the bar, cancel_ is null, so nothing is spared; a bar added
    // afterwards is not touched.
    makeReadOnly(client(), cancel_);
}

bool TStdForm::askBeforeSave()
{
    return runAsking([this](const Answers& answers) { return gapSearch(answers); }).isDone();
}

void TStdForm::accept()
{
    // When the form's checks refuse, the dialog stays open.
    if (AcceptChecks())
        TForm::accept();
}

}  // namespace lodrix
