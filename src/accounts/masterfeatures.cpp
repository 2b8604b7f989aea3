/*
 * Keeps a process-wide table from feature names to callbacks, filled with the states and concepts
 * windows on first use. Registration may add entries or replace existing ones. Running an unknown
 * name shows a "not available" message instead of failing.
 */
#include "accounts/masterfeatures.h"

#include "accounts/conceptos.h"
#include "accounts/estados.h"
#include "platform/prompter.h"

#include <QHash>

namespace lodrix {

namespace {

QHash<QString, MasterFeature>& features()
{
    static QHash<QString, MasterFeature> map = {
        {QStringLiteral("ESTADOS"), [](TEMPRESA* company) { ESTADOS(company); }},
        {QStringLiteral("CONCEPTOS"), [](TEMPRESA* company) { CONCEPTOS(company); }},
    };
    return map;
}

}  // namespace

void registerMasterFeature(const QString& name, MasterFeature feature)
{
    features().insert(name, std::move(feature));
}

bool hasMasterFeature(const QString& name)
{
    return features().contains(name);
}

void runMasterFeature(const QString& name, TEMPRESA* company)
{
    const auto it = features().constFind(name);
    if (it == features().constEnd()) {
        MsgInfo(QStringLiteral("Esta opción todavía no está disponible."));
        return;
    }
    (*it)(company);
}

}  // namespace lodrix
