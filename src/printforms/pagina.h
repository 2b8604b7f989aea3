#pragma once
// A page of a print form: its size and margins, its background and its
// bands, kept sorted by kind and then name.

#include "printforms/bands.h"

namespace lodrix {

class QVImpresoPagina final : public TComponent {
public:
    explicit QVImpresoPagina(QVImpreso* form);

    const PropertyTable& properties() const override;
    QString elementName() const override { return QStringLiteral("Pagina"); }

    QVImpreso* oImpreso = nullptr;

    double Orientacion = 0;
    double Ancho = 210;
    double Alto = 297;
    double MargenIzq = 10;
    double MargenDer = 10;
    double MargenSup = 12;
    double MargenInf = 12;
    double Tipo = 1;

    QVImpresoFondo& Fondo() const { return *fondo_; }
    // The page becomes the background's parent.
    void SetFondo(std::unique_ptr<QVImpresoFondo> fondo);

    const std::vector<std::unique_ptr<QVImpresoBanda>>& Items() const { return bands_; }
    // Appends the band and sorts the list again.
    QVImpresoBanda* AddItem(std::unique_ptr<QVImpresoBanda> band);
    // By kind, then name; equal bands keep their order.
    void SortItems();
    // Takes the band out of the page and destroys it; false for the
    // background or a band of another page.
    bool removeBand(const QVImpresoBanda* band);

    // The sum over the bands of one kind of the height each takes.
    double GetAltura(double kind) const;
    double AlturaEncabezado() const { return GetAltura(kEncabezadoDePagina); }
    double AlturaCabecera() const { return GetAltura(kCabecera); }
    double AlturaPie() const { return GetAltura(kPieDeDocumento); }
    double AlturaPiePagina() const { return GetAltura(kPieDePagina); }

    TComponent* objectProperty(QStringView name) const override;
    std::unique_ptr<TComponent> newObject(QStringView property, QStringView element) override;
    void setObjectProperty(QStringView property, std::unique_ptr<TComponent> object) override;
    std::vector<TComponent*> members() const override;
    std::unique_ptr<TComponent> newMember(QStringView element) override;
    void addMember(std::unique_ptr<TComponent> member) override;

private:
    std::vector<std::unique_ptr<QVImpresoBanda>> bands_;
    std::unique_ptr<QVImpresoFondo> fondo_;
};

// The properties whose values trade places when a page turns: height and
// width, and the margins with them.
const QList<std::pair<QString, QString>>& orientationSwaps();

}  // namespace lodrix
