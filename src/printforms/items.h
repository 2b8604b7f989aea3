#pragma once
// The printable items of a print form. QVImpresoItem holds every property an
// item may have; each kind publishes and saves its own set, with its own
// defaults, through its property table.

#include "printforms/tcomponent.h"

namespace lodrix {

class QVImpreso;
class QVImpresoPagina;
class QVImpresoBanda;

enum class ItemKind {
    Membrete, Texto, TextoHtml, RichText, Imagen, Linea, Rectangulo, Forma, Gradiente, CodigoBarras, CodigoQR
};

class QVImpresoItem : public TComponent {
public:
    ItemKind kind() const { return kind_; }
    const PropertyTable& properties() const override;
    QString elementName() const override;

    QVImpreso* oImpreso = nullptr;
    QVImpresoPagina* oPagina = nullptr;
    QVImpresoBanda* oParent = nullptr;
    bool lSelected = false;
    double nMoveX = 0;
    double nMoveY = 0;

    double X = 0;
    double Y = 0;
    double Ancho = 25;
    double Alto = 4;
    double Color = -1;
    double ColorTexto = 0;
    double ColorBorde = -1;
    double GrosorBorde = 1;
    QString Texto;
    QString Picture;
    double Justificacion = 0;
    double JustifVertical = 0;
    QString Fuente;
    double Orientacion = 0;
    bool Expandir = false;
    double Espaciado = 100;
    QString Imagen;
    bool Transparente = false;
    double Modo = 133;
    double ColorLinea = 0;
    double TipoLinea = 0;
    double GrosorLinea = 0;
    double Bisel = 0;
    double Tipo = 0;
    double Grosor = 1;
    double ExtremoLinea = 0;
    double ColorFinal = 16777215;
    double ColorFondo = 16777215;

    // The item takes its page and form from the parent band (or background).
    void setParent(QVImpresoBanda* parent);

protected:
    QVImpresoItem(ItemKind kind, QVImpresoBanda* parent);

private:
    ItemKind kind_;
};

// The eleven kinds differ only in their property tables.
template <ItemKind K>
class QVImpresoItemOf final : public QVImpresoItem {
public:
    explicit QVImpresoItemOf(QVImpresoBanda* parent = nullptr) : QVImpresoItem(K, parent) {}
};
using QVImpresoMembrete = QVImpresoItemOf<ItemKind::Membrete>;
using QVImpresoTexto = QVImpresoItemOf<ItemKind::Texto>;
using QVImpresoTextoHtml = QVImpresoItemOf<ItemKind::TextoHtml>;
using QVImpresoRichText = QVImpresoItemOf<ItemKind::RichText>;
using QVImpresoImagen = QVImpresoItemOf<ItemKind::Imagen>;
using QVImpresoLinea = QVImpresoItemOf<ItemKind::Linea>;
using QVImpresoRectangulo = QVImpresoItemOf<ItemKind::Rectangulo>;
using QVImpresoForma = QVImpresoItemOf<ItemKind::Forma>;
using QVImpresoGradiente = QVImpresoItemOf<ItemKind::Gradiente>;
using QVImpresoCodigoBarras = QVImpresoItemOf<ItemKind::CodigoBarras>;
using QVImpresoCodigoQR = QVImpresoItemOf<ItemKind::CodigoQR>;

// The element names of the eleven kinds, in the order of ItemKind.
const QList<QString>& itemElementNames();
// A new item of the kind named by a file element (without regard to case),
// or null for any other name.
std::unique_ptr<QVImpresoItem> makeItem(QStringView element, QVImpresoBanda* parent);
std::unique_ptr<QVImpresoItem> makeItem(ItemKind kind, QVImpresoBanda* parent);

}  // namespace lodrix
