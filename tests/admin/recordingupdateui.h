#pragma once
// The update check's user side for tests: every indicator, box and offer
// becomes a line of `events`; the offer answers `answer`.

#include "admin/updatecheck.h"

#include <QStringList>

namespace lodrix::test {

class RecordingUpdateUi : public UpdateCheckUi {
public:
    QStringList events;
    QString lastError;
    Offer answer = Offer::Install;
    bool closes = true;

    void SHOWBUSCANDO() override { events << QStringLiteral("buscando"); }
    void removeSearching() override { events << QStringLiteral("fin buscando"); }
    void SHOWACTUALIZADO() override { events << QStringLiteral("actualizado"); }
    void showReady() override { events << QStringLiteral("preparado"); }
    void removeReady() override { events << QStringLiteral("quitar preparado"); }
    void UPDERROR(const QString& error, bool forced) override
    {
        lastError = error;
        events << (forced ? QStringLiteral("caja de error") : QStringLiteral("indicador de error"));
    }
    Offer offer(const QString& version, const QString&) override
    {
        events << QStringLiteral("oferta ") + version;
        return answer;
    }
    bool mainWindowAgreesToClose() override { return closes; }
};

}  // namespace lodrix::test
