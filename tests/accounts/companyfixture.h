#pragma once
// A company of the test's own, open and active, with empty master tables,
// and helpers to answer the modal windows a test opens.

#include "core/empresa.h"
#include "core/empresas.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace lodrix::test {

// Runs `answer` on the next modal window of type W once it is shown, then
// closes that window if the answer left it open (a failed check included),
// so a test never hangs on it.
template <class W>
void whenModal(std::function<void(W&)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = dynamic_cast<W*>(modal);
        EXPECT_NE(window, nullptr) << "another modal window is open";
        if (window)
            answer(*window);
        if (modal && modal->isVisible())
            modal->close();
    });
}

class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lodrix::test::createTestCompany(QStringLiteral("001"), QStringLiteral("Peña y Cía"), 2024, QStringLiteral("S")));
        EMPABRIR(QStringLiteral("001"));
        company = OEMPRE();
        ASSERT_NE(company, nullptr);
        for (const char* table : {"Cuentas", "Subcuentas", "Conceptos", "Estados", "Inmuebles", "Log", "RegistroDatos"})
            db().Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    void TearDown() override
    {
        closeAllCompanies();
    }

    TSQLITEDATASOURCE& db() { return *company->ODATABASE; }
    qint64 count(const QString& table, const QString& where = {})
    {
        return db()
            .QueryValue(QStringLiteral("SELECT count(*) FROM ") + table
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    QString valueOf(const QString& sql) { return db().QueryValue(sql).toText(); }

    WorkingFolder folder;
    RecordingPrompter prompts;
    TEMPRESA* company = nullptr;
};

}  // namespace lodrix::test
