#pragma once
// Bands hold a page's items; the page keeps its bands sorted by kind, then
// name, which the print run relies on. The background is a band of its own
// that is not in that list.

#include "printforms/items.h"

#include <array>

namespace lodrix {

// Band kinds.
enum BandKind {
    kEncabezadoDePagina = 0,
    kCabecera = 1,
    kGrupo = 2,
    kDetalle = 3,
    kPieDeGrupo = 4,
    kSumaYSigue = 5,
    kResumen = 6,
    kPieDeDocumento = 7,
    kPieDePagina = 8,
};

class QVImpresoBanda : public TComponent {
public:
    explicit QVImpresoBanda(QVImpresoPagina* page, const QString& nombre = {}, double tipo = kCabecera,
                            double altura = 25);

    const PropertyTable& properties() const override;
    QString elementName() const override { return QStringLiteral("Banda"); }

    QVImpreso* oImpreso = nullptr;
    QVImpresoPagina* oPagina = nullptr;
    // The rectangle {left, top, right, bottom} the band was last printed or
    // drawn in.
    std::array<double, 4> aPrintRect{};

    // Changing the name or the kind sorts the page's bands again.
    const QString& Nombre() const { return nombre_; }
    void SetNombre(const QString& nombre);
    double Tipo() const { return tipo_; }
    void SetTipo(double tipo);

    double Altura = 25;
    double AlturaTotal = -1;
    QString Tabla;
    QString Condicion;
    QString Expresion;

    // The height the band takes in the page flow.
    double flowHeight() const { return AlturaTotal != -1 ? AlturaTotal : Altura; }

    const std::vector<std::unique_ptr<QVImpresoItem>>& Items() const { return items_; }
    // Appends the item (no sorting: later items paint over earlier ones).
    QVImpresoItem* AddItem(std::unique_ptr<QVImpresoItem> item);
    // Takes the item out of the band and destroys it; false when it is not
    // one of the band's.
    bool removeItem(const QVImpresoItem* item);
    // Exchanges two places of the painting order.
    void swapItems(size_t a, size_t b);

    std::vector<TComponent*> members() const override;
    std::unique_ptr<TComponent> newMember(QStringView element) override;
    void addMember(std::unique_ptr<TComponent> member) override;

protected:
    struct NoDefaults {};
    QVImpresoBanda(QVImpresoPagina* page, NoDefaults);
    static QList<PropertyDef> bandProperties(const QString& defaultName);

private:
    friend class QVImpresoPagina;
    // In its page's band list (the background never is).
    bool listed_ = false;
    QString nombre_;
    double tipo_ = kCabecera;
    std::vector<std::unique_ptr<QVImpresoItem>> items_;
};

class QVImpresoGrupo final : public QVImpresoBanda {
public:
    explicit QVImpresoGrupo(QVImpresoPagina* page);
    const PropertyTable& properties() const override;
    QString elementName() const override { return QStringLiteral("Grupo"); }
};

// The page background: its height is always its page's height.
class QVImpresoFondo final : public QVImpresoBanda {
public:
    explicit QVImpresoFondo(QVImpresoPagina* page);
    const PropertyTable& properties() const override;
    QString elementName() const override { return QStringLiteral("Fondo"); }
    double altura() const;
};

}  // namespace lodrix
