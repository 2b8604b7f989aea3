#pragma once
// Opening a company with the user: which company, the login, the recovery
// of a damaged file and what the opening has to say. The company object
// decides none of it; it opens with the answers given here.

#include <QString>

namespace lodrix {

class TEMPRESA;

// Opens the company of the code; with none, the one the object had or else
// the one the user chooses from the list.
bool openCompanyAsking(TEMPRESA& company, const QString& code = {}, bool force = false);

// Makes openCompanyAsking the program's way to open a company, and asks the
// recovery of damage met in an open company the same way.
void installCompanyOpener();

}  // namespace lodrix
