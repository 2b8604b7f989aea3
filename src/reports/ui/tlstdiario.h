/*
 * Declares two report dialogs and their menu entries. The journal dialog holds date and entry
 * ranges, an option group, a checkbox and page fields, and options() turns them into
 * JournalListingOptions. The summarized journal dialog holds a level choice and page fields. In
 * each dialog, Listar runs the listing, and each menu function takes an optional company.
 */
#pragma once
// The journal listing dialogs "Listado de diario" and "Listado de diario
// resumido", and their menu entries.

#include "core/ui/tform.h"
#include "reports/lstdiario.h"

class QButtonGroup;
class QCheckBox;

namespace lodrix {

class LevelRadios;
class PageFields;
class TDateEdit;
class TEMPRESA;
class TMaskEdit;

class TLstDiario : public TForm {
public:
    TLstDiario(QWidget* parent, TEMPRESA* company);

    TEMPRESA* oEmpresa;
    TDateEdit* oDesdeFecha;
    TMaskEdit* oDesdeAsiento;
    TDateEdit* oHastaFecha;
    TMaskEdit* oHastaAsiento;
    QButtonGroup* oOpcion;
    QCheckBox* oPunteo;
    PageFields* oPaginas;

    JournalListingOptions options() const;
    void Listar();
};

class TLstDiarioResumido : public TForm {
public:
    TLstDiarioResumido(QWidget* parent, TEMPRESA* company);

    TEMPRESA* oEmpresa;
    LevelRadios* oNivel;
    PageFields* oPaginas;

    void Listar();
};

void LSTDIARIO(TEMPRESA* company = nullptr);
void LSTDIARIORESUMIDO(TEMPRESA* company = nullptr);

}  // namespace lodrix
