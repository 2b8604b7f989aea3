#pragma once
// The users dialog: the users of a company in a grid, with add, edit and
// delete; changes are kept in a UserTable until they are saved.

#include "admin/usertable.h"
#include "core/ui/tstdform.h"
#include "grid/gridrow.h"

class QFrame;

namespace lodrix {

class TBtnBmp;
class TEditBrowse;
class XEditBrowse;

class TUSUARIOS : public TStdForm {
public:
    // company: the active one when none is given.
    explicit TUSUARIOS(QWidget* parent = nullptr, TEMPRESA* company = nullptr);

    QFrame* OBEVEL1 = nullptr;
    TEditBrowse* OUSUARIOS = nullptr;
    TBtnBmp* OADDUSER = nullptr;
    TBtnBmp* ODELUSER = nullptr;
    TBtnBmp* OEDITUSER = nullptr;

    UserTable& users() { return users_; }
    bool LREFRESH() const { return users_.LREFRESH; }
    // Whether any save succeeded while the dialog was open.
    bool saved() const { return saved_; }

    void FORMINITIALIZE();
    bool ACEPTAR();
    void ADDUSERCLICK();
    void DELUSERCLICK();
    void EDITUSERCLICK();
    Value USUARIOSEDIT(XEditBrowse& grid, int newRecord);
    Value USUARIOSDELETE(XEditBrowse& grid);

    // Every ending passes here: unsaved changes ask whether to save them.
    void done(int result) override;
    bool AcceptChecks() override;

private:
    void makeControls();
    // The grid shows the table's rows again; "Aceptar" follows the changes.
    void showRows();
    int currentRow() const;
    bool FORMCLOSE();

    UserTable users_;
    GridRows rows_;
    bool saved_ = false;
    bool closing_ = false;
};

// The users dialog of a company, modal over the main window; true when
// changes were saved.
bool runUsersDialog(TEMPRESA& company);

}  // namespace lodrix
