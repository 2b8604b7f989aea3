/*
 * Keeps one process-wide map from feature names to callables, plus one installed notice.
 * Registration fills the map, runFeature looks a name up and falls back to the notice, and
 * featureTask defers that lookup until a task entry is used.
 */
#include "core/features.h"

#include "core/empresas.h"

#include <QHash>

namespace lodrix {

namespace {
QHash<QString, Feature>& features()
{
    static QHash<QString, Feature> map;
    return map;
}

FeatureNotice& installedNotice()
{
    static FeatureNotice notice;
    return notice;
}
}  // namespace

void setFeatureNotice(FeatureNotice notice)
{
    installedNotice() = std::move(notice);
}

void registerFeature(const QString& name, Feature feature)
{
    // Inserting an already registered name replaces the earlier feature.
    features().insert(name, std::move(feature));
}

bool hasFeature(const QString& name)
{
    return features().contains(name);
}

void runFeature(const QString& name, TEMPRESA* company)
{
    const auto it = features().constFind(name);
    if (it == features().constEnd()) {
        // With no notice installed, an unknown name does nothing at all.
        if (installedNotice())
            installedNotice()(kNotAvailableYet);
        return;
    }
    // A copy: the feature may replace itself in the map while it runs.
    const Feature feature = *it;
    // A null company is replaced by what OEMPRE() returns.
    feature(company ? company : OEMPRE());
}

TaskItem featureTask(const QString& caption, int picture, const QString& name, TEMPRESA* company)
{
    // Name and company are captured by value, so the lookup happens when the entry runs, not when
    // it is built.
    return {caption, picture, [name, company] { runFeature(name, company); }, true, name};
}

}  // namespace lodrix
