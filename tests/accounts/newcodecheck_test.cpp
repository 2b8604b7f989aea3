/*
 * Checks the validation of new account and subaccount codes. The company's chart holds part of
 * group 4 and account 572, plus subaccount 5720000001. Each case gives the typed text and the
 * expected acceptance, message and nature, and subaccount cases also give the code after
 * expansion. The nature is taken from the nearest parent account that exists.
 */
#include "accounts/newcodecheck.h"
#include "companyfixture.h"

using namespace lodrix;

namespace {

class NewCodeCheckTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // 475100 has nature D under 4751 of nature H, so the cases show which parent the nature is
        // taken from.
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('4','Acreedores','H'),"
                                    "('43','Clientes','D'),('430','Clientes','D'),('4300','Clientes euros','D'),"
                                    "('475','Hacienda acreedora','H'),('4751','Retenciones','H'),"
                                    "('475100','Retenciones trabajo','D'),('572','Bancos','D')"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5720000001','Banco','D')"));
    }
};

}  // namespace

TEST_F(NewCodeCheckTest, AccountCodes)
{
    // Accounts may have 1, 2, 3, 4 or 6 digits. Five digits have their own message, while letters,
    // spaces or seven digits get the general one. A 4-digit code takes its 3-digit parent's
    // nature, and a 6-digit code its 4-digit parent's (430001 gets D from 4300). 44 takes H from
    // 4. A missing parent is named in the message (6290 names 629), while 5 leaves the name blank.
    // Empty input is rejected with no message.
    const struct {
        const char* typed;
        bool accepted;
        const char* message;
        const char* nature;
    } cases[] = {
        {"", false, "", ""},
        {"47510", false, "El código de cuenta no puede tener 5 dígitos.", ""},
        {"4300", false, "Ese código ya existe! Por favor, utilice otro código.", ""},
        {"4752", true, "", "H"},   // a 4-digit account under a 3-digit parent of nature H
        {"475101", true, "", "H"}, // 6 digits look up the 4-digit parent
        {"430001", true, "", "D"},
        {"44", true, "", "H"},
        {"5", false, "La cuenta  no existe en el plan contable", ""},
        {"6290", false, "La cuenta 629 no existe en el plan contable", ""},
        {"43a", false, "El código de cuenta sólo puede tener 1, 2, 3, 4 o 6 dígitos.", ""},
        {"43 1", false, "El código de cuenta sólo puede tener 1, 2, 3, 4 o 6 dígitos.", ""},
        {"4300001", false, "El código de cuenta sólo puede tener 1, 2, 3, 4 o 6 dígitos.", ""},
    };
    for (const auto& c : cases) {
        const NewCodeCheck check = checkNewAccountCode(db(), QString::fromLatin1(c.typed));
        EXPECT_EQ(check.accepted, c.accepted) << c.typed;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(check.nature, QString::fromLatin1(c.nature)) << c.typed;
    }
}

TEST_F(NewCodeCheckTest, SubaccountCodesAreExpandedBeforeTheChecks)
{
    // A dot is filled with zeros up to ten digits (572.1 becomes 5720000001), and a short code is
    // padded on the right (4759 becomes 4759000000). The nature comes from the first six digits if
    // they are an account, else the first four, else the first three. So 4759000000 finds neither
    // 475900 nor 4759 and takes H from 475. Spaces, signs and eleven digits are rejected, and the
    // code is left as typed.
    const struct {
        const char* typed;
        bool accepted;
        const char* code;
        const char* message;
        const char* nature;
    } cases[] = {
        {"", false, "", "", ""},
        {"572.1", false, "5720000001", "Ese código ya existe! Por favor, utilice otro código", ""},
        {"430.7", true, "4300000007", "", "D"},
        {"4751200001", true, "4751200001", "", "H"},  // first 6 digits no account, first 4 are
        {"4751009999", true, "4751009999", "", "D"},  // first 6 digits are an account
        {"4759", true, "4759000000", "", "H"},      // only the first 3 digits
        {"6290", false, "6290000000", "La cuenta 629 no existe en el plan contable", ""},
        {"430 1", false, "430 1", "El código de subcuenta debe tener 10 dígitos.", ""},
        {"430+1", false, "430+1", "El código de subcuenta debe tener 10 dígitos.", ""},
        {"430-1", false, "430-1", "El código de subcuenta debe tener 10 dígitos.", ""},
        {"43000000011", false, "43000000011", "El código de subcuenta debe tener 10 dígitos.", ""},
    };
    for (const auto& c : cases) {
        const NewCodeCheck check = checkNewSubaccountCode(db(), QString::fromLatin1(c.typed));
        EXPECT_EQ(check.accepted, c.accepted) << c.typed;
        EXPECT_EQ(check.code, QString::fromLatin1(c.code)) << c.typed;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(check.nature, QString::fromLatin1(c.nature)) << c.typed;
    }
}
