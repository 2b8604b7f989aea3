#pragma once
// The model companies a new company copies its settings and chart from, and
// the list of companies the wizard offers as sources.

#include "platform/outcome.h"

#include <QList>
#include <QString>

namespace lodrix {

struct ModelCompany {
    const char* code;
    const char* name;
    bool smallCompany;
};
// "PYM" (small companies) and "PGC" (general plan), both of the 2008 plan.
const QList<ModelCompany>& modelCompanies();

// Makes every model company that is missing from the folder: the default
// settings of a new company and the 2008 reference chart of its plan. The
// refusals of the ones that could not be made, to show.
QList<Outcome> ensureModelCompanies(const QString& folder = {});

struct SourceCompany {
    QString code;
    QString entry;       // code + separator + name + the year in brackets
    QString planMarker;  // "S", "G", or "" for the 1990 plan
};

// The companies a new company may copy from: every company file but the
// new one's, of the program's schema version, whose plan is the 1990 one
// or the chosen type's; model companies first.
QList<SourceCompany> sourceCompanies(const QString& newCode, bool smallCompany, const QString& folder = {});

// The source the wizard proposes: the model company of the chosen type,
// never whichever company sorts first; -1 when that model is not listed.
int proposedSource(const QList<SourceCompany>& sources, bool smallCompany);

}  // namespace lodrix
