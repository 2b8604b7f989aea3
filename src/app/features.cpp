/*
 * Maps feature names to the functions that run them. runFeature looks a name up in its own map
 * first and hands unknown names to the master features together with the current company. The map
 * is a function-local static built on first use, and registerFeature adds or replaces entries in
 * it, so a registered name shadows a master feature of the same name.
 */
#include "app/features.h"

#include "accounts/masterfeatures.h"
#include "app/acercade.h"
#include "core/empresas.h"
#include "platform/prompter.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace lodrix {

namespace {

// The desktop calculators looked for, in order.
const QStringList kCalculators = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};

void openCalculator()
{
    // The first calculator found on the path is started detached from the program; when none is
    // found, nothing happens.
    for (const QString& name : kCalculators) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
}

QHash<QString, Feature>& features()
{
    static QHash<QString, Feature> map = {
        {QStringLiteral("EMPABRIR"), [] { EMPABRIR(); }},
        {QStringLiteral("EMPCERRAR"), [] { EMPCERRAR(); }},
        {QStringLiteral("EMPCREAR"), [] { EMPCREAR(); }},
        {QStringLiteral("EMPBORRAR"), [] { EMPBORRAR(); }},
        {QStringLiteral("EMPCAMBIAR"), [] { EMPCAMBIAR(); }},
        {QStringLiteral("EMPCONFIG"), [] { EMPCONFIG(); }},
        {QStringLiteral("EMPUSUARIOS"), [] { EMPUSUARIOS(); }},
        {QStringLiteral("EMPCOMPACTAR"), [] { EMPCOMPACTAR(); }},
        {QStringLiteral("ACERCADE"), [] { ACERCADE(); }},
        {QStringLiteral("CALCULADORA"), &openCalculator},
    };
    return map;
}

}  // namespace

void runFeature(const QString& name)
{
    const auto it = features().constFind(name);
    if (it != features().constEnd())
        (*it)();
    else
        runMasterFeature(name, OEMPRE());  // says so when nobody has it
}

bool hasFeature(const QString& name)
{
    // True when either the local map or the master features know the name.
    return features().contains(name) || hasMasterFeature(name);
}

void registerFeature(const QString& name, Feature feature)
{
    features().insert(name, std::move(feature));
}

}  // namespace lodrix
