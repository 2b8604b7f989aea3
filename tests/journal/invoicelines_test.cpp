#include "journal/invoicelines.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

using K = InvoiceLine::Kind;

struct Expected {
    K kind;
    const char* cuenta;
    bool debe;
    qint64 cents;
};

struct Case {
    const char* name;
    const char* tipo;
    qint64 base, iva, total, irpf;
    const char* intracomun;
    QList<Expected> lines;
};

const InvoiceAccounts kAccounts{QStringLiteral("472"), QStringLiteral("477"), QStringLiteral("4751"),
                                QStringLiteral("473")};

books::Invoice make(const Case& c)
{
    books::Invoice r;
    r.tipo = QString::fromLatin1(c.tipo);
    r.cliProv = QStringLiteral("cliprov");
    r.ventComp = QStringLiteral("ventcomp");
    r.base = Amount::fromCents(c.base);
    r.iva = Amount::fromCents(c.iva);
    r.totalFact = Amount::fromCents(c.total);
    r.irpf = Amount::fromCents(c.irpf);
    r.intracomun = QString::fromLatin1(c.intracomun);
    return r;
}

TEST(InvoiceLines, TableOfInvoices)
{
    const QList<Case> cases = {
        {"received", "S", 10000, 2100, 12100, 0, "",
         {{K::Base, "ventcomp", true, 10000}, {K::Iva, "472", true, 2100}, {K::Total, "cliprov", false, 12100}}},
        {"received intra-EU", "S", 10000, 2100, 10000, 0, "S",
         {{K::Base, "ventcomp", true, 10000},
          {K::Iva, "472", true, 2100},
          {K::IvaAutorepercutido, "477", false, 2100},
          {K::Total, "cliprov", false, 10000}}},
        {"issued with withholding", "R", 100000, 21000, 106000, 15000, "",
         {{K::Base, "ventcomp", false, 100000},
          {K::Iva, "477", false, 21000},
          {K::Total, "cliprov", true, 121000},
          {K::Retencion, "473", true, 15000},
          {K::ContrapartidaRetencion, "cliprov", false, 15000}}},
        {"received with withholding", "S", 100000, 21000, 106000, 15000, "",
         {{K::Base, "ventcomp", true, 100000},
          {K::Iva, "472", true, 21000},
          {K::Total, "cliprov", false, 121000},
          {K::Retencion, "4751", false, 15000},
          {K::ContrapartidaRetencion, "cliprov", true, 15000}}},
        {"issued credit note", "R", -10000, -2100, -12100, 0, "",
         {{K::Base, "ventcomp", true, 10000}, {K::Iva, "477", true, 2100}, {K::Total, "cliprov", false, 12100}}},
        // The total before withholding is positive although the invoice total
        // is negative: each line's side follows its own amount.
        {"issued credit note with withholding", "R", -1000, 0, -850, -150, "",
         {{K::Base, "ventcomp", true, 1000},
          {K::Total, "cliprov", false, 1000},
          {K::Retencion, "473", false, 150},
          {K::ContrapartidaRetencion, "cliprov", true, 150}}},
        {"received without VAT", "S", 5000, 0, 5000, 0, "",
         {{K::Base, "ventcomp", true, 5000}, {K::Total, "cliprov", false, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<InvoiceLine> lines = invoiceLines(make(c), kAccounts);
        ASSERT_EQ(lines.size(), c.lines.size());
        qint64 debe = 0;
        qint64 haber = 0;
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].kind, c.lines[i].kind) << i;
            EXPECT_EQ(lines[i].cuenta, QString::fromLatin1(c.lines[i].cuenta)) << i;
            EXPECT_EQ(lines[i].debe, c.lines[i].debe) << i;
            EXPECT_EQ(lines[i].importe.cents(), c.lines[i].cents) << i;
            (lines[i].debe ? debe : haber) += lines[i].importe.cents();
        }
        EXPECT_EQ(debe, haber);
    }
}

TEST(InvoiceLines, ReverseChargeKinds)
{
    books::Invoice issued;
    issued.tipo = QStringLiteral("R");
    issued.intracomun = QStringLiteral("S");
    EXPECT_FALSE(isReverseCharge(issued));  // an issued intra-EU delivery is exempt, not self-assessed
    issued.isp = QStringLiteral("S");
    EXPECT_TRUE(isReverseCharge(issued));
    books::Invoice received;
    received.tipo = QStringLiteral("S");
    received.claveRegimen = QStringLiteral("09");
    EXPECT_TRUE(isReverseCharge(received));
    books::Invoice key;
    key.tipo = QStringLiteral("R");
    key.claveOper = QStringLiteral("I");
    EXPECT_TRUE(isReverseCharge(key));
}

}  // namespace
}  // namespace lodrix
