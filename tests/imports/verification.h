#pragma once
// What a verification of the company finds, without corrections: the texts
// of its findings.

#include "lifecycle/verifier.h"

#include <QStringList>

namespace lodrix::test {

inline QStringList verificationFindings(TEMPRESA& company)
{
    class Quiet : public VerifyProgress {
    public:
        void append(const QString&) override {}
        bool cancelled() override { return false; }
    } quiet;
    QStringList texts;
    for (const VerifyFinding& f : Verifier(company, quiet, false).run().findings)
        texts << f.text;
    return texts;
}

}  // namespace lodrix::test
