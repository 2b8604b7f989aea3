/*
 * Offers a downloaded version. It shows a wrapped explanation with the version number, the
 * read-only list of improvements, and three buttons that end the dialog with kInstall, kLater or
 * kDeclined. "Instalar ahora" is the default button and ends the dialog at once. "No instalar"
 * first asks for confirmation, and answering no leaves the dialog open for another choice.
 */
#include "admin/ui/tactualizar.h"

#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

TACTUALIZAR::TACTUALIZAR(QWidget* parent, const QString& version, const QString& improvements) : TForm(parent)
{
    setWindowTitle(QStringLiteral("Actualización del programa"));
    QFont small = font();
    small.setPointSize(8);
    // The smaller font is set on the form itself, so every label and button created afterwards
    // inherits it.
    setFont(small);

    OLABEL1 = new QLabel(QStringLiteral("Se ha descargado la versión %1 del programa. Para instalarla se cerrará el "
                                        "programa y el escritorio le pedirá la contraseña de administrador.\n\n"
                                        "Mejoras de esta versión:")
                             .arg(version),
                         client());
    OLABEL1->setWordWrap(true);
    OMEJORAS = new QPlainTextEdit(improvements, client());
    OMEJORAS->setReadOnly(true);
    // Tab moves the focus on instead of typing into the box, so the buttons can be reached from
    // the keyboard.
    OMEJORAS->setTabChangesFocus(true);
    OBTNINSTALL = new QPushButton(QStringLiteral("Instalar ahora"), client());
    OBTNLATER = new QPushButton(QStringLiteral("Más tarde"), client());
    OBTNCANCEL = new QPushButton(QStringLiteral("No instalar"), client());
    OBTNINSTALL->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OBTNINSTALL);
    buttons->addWidget(OBTNLATER);
    buttons->addWidget(OBTNCANCEL);
    auto* layout = new QVBoxLayout(client());
    layout->addWidget(OLABEL1);
    layout->addWidget(OMEJORAS, 1);
    layout->addLayout(buttons);
    resize(460, 340);

    // kInstall, kLater and kDeclined are the values the caller gets back from the dialog; they are
    // 1, 4 and 2.
    connect(OBTNINSTALL, &QPushButton::clicked, this, [this] { done(kInstall); });
    connect(OBTNLATER, &QPushButton::clicked, this, [this] { TACTUALIZAR_BTNLATERCLICK(); });
    connect(OBTNCANCEL, &QPushButton::clicked, this, [this] { TACTUALIZAR_BTNCANCELCLICK(); });
}

void TACTUALIZAR::TACTUALIZAR_BTNLATERCLICK()
{
    done(kLater);
}

void TACTUALIZAR::TACTUALIZAR_BTNCANCELCLICK()
{
    // Declining is final only after confirmation, because a declined version is no longer offered
    // by the automatic checks.
    if (MsgNoYes(QStringLiteral("¿Desea no instalar esta versión? No se le volverá a ofrecer salvo que busque "
                                "actualizaciones desde el menú.")))
        done(kDeclined);
}

}  // namespace lodrix
