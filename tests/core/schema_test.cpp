/*
 * Checks the company database definitions: the tables in build order with their column counts, the
 * index, trigger and view counts, and the SQL text made for tables, indexes and triggers. It also
 * checks which company codes are valid, which of them are templates, and the file name made from a
 * code.
 */
#include "core/schema.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Schema, EighteenTablesInBuildOrderWithTheirColumnCounts)
{
    // Tables are compared by position, so the order is checked as well as the names.
    const QList<std::pair<QString, int>> expected{
        {"Amortizaciones", 7}, {"Cartera", 18},  {"Conceptos", 2},  {"Config", 70},    {"Cuentas", 3},
        {"Diario", 12},        {"Estados", 2},   {"Inmovilizado", 14}, {"LibroIva", 75}, {"PagosIva", 9},
        {"Inmuebles", 20},     {"Subcuentas", 16}, {"Importados", 4}, {"AsientosImportados", 5}, {"Usuarios", 4},
        {"Log", 6},            {"RegistroDatos", 8}, {"ImportEmpresa", 8}};
    const auto& tables = companyTables();
    ASSERT_EQ(tables.size(), expected.size());
    for (int i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].name, expected[i].first);
        EXPECT_EQ(tables[i].columns.size(), expected[i].second) << tables[i].name.toStdString();
    }
}

TEST(Schema, TwentyTwoIndexesThirtyFourTriggersFourViews)
{
    int indexes = 0;
    for (const TableDef& t : companyTables())
        indexes += int(t.indexes.size());
    EXPECT_EQ(indexes, 22);
    EXPECT_EQ(triggerStatements().size(), 34);
    EXPECT_EQ(viewStatements().size(), 4);
}

TEST(Schema, EveryIndexAndLogColumnBelongsToItsTable)
{
    for (const TableDef& t : companyTables()) {
        for (const IndexDef& index : t.indexes)
            for (const QString& column : index.columns)
                EXPECT_TRUE(t.column(column)) << index.name.toStdString() << " " << column.toStdString();
        for (const LogInfoPart& part : t.logInfo)
            EXPECT_TRUE(t.column(part.column)) << t.name.toStdString() << " " << part.column.toStdString();
    }
}

TEST(Schema, TableStatementsTakeTypesDefaultsAndKeysFromTheDefinitions)
{
    // Each column is its name and type, with DEFAULT when it has one, and the key comes last as
    // PRIMARY KEY (...).
    EXPECT_EQ(SqliteDataSource::createTableStatement("Conceptos", companyTable("Conceptos").columns),
              "CREATE TABLE Conceptos( Codigo VARCHAR(2), Descri VARCHAR(40) DEFAULT '', PRIMARY KEY (Codigo) )");
    // An AUTOINCREMENT key is declared on its column, with no separate key clause.
    EXPECT_EQ(SqliteDataSource::createTableStatement("Log", companyTable("Log").columns),
              "CREATE TABLE Log( N INTEGER PRIMARY KEY AUTOINCREMENT, Fecha DATETIME DEFAULT CURRENT_TIMESTAMP, "
              "Op VARCHAR(3) DEFAULT '', Tabla VARCHAR(10) DEFAULT '', Reg INTEGER DEFAULT 0, "
              "Info VARCHAR(40) DEFAULT '' )");
    // The lower-case "diario" still finds the Diario table.
    const QString diario = SqliteDataSource::createTableStatement("Diario", companyTable("diario").columns);
    EXPECT_TRUE(diario.contains("Debe CURRENCY(13,2) DEFAULT 0, "));
    EXPECT_TRUE(diario.contains("Punteo VARCHAR(1) DEFAULT ' ', "));
    EXPECT_TRUE(diario.endsWith(", PRIMARY KEY (Fecha,Asiento,Apunte) )"));
    EXPECT_EQ(SqliteDataSource::sqlType(*companyTable("LibroIva").column("TipoIva1")), "DECIMAL(5,2)");
}

TEST(Schema, IndexStatement)
{
    const TableDef& t = companyTable("Amortizaciones");
    // indexes[1] is the table's second index.
    EXPECT_EQ(createIndexStatement(t.name, t.indexes[1]),
              "CREATE INDEX Amortiz_Asiento ON Amortizaciones(Fecha,Asiento,Apunte,CtaInmovilizado)");
}

TEST(Schema, TriggerStatements)
{
    // Diario gets one trigger for each kind of change, insert, update and delete in that order,
    // and each writes a Log row.
    const QStringList diario = triggerStatements(companyTable("Diario"));
    ASSERT_EQ(diario.size(), 3);
    // The insert trigger records NEW.RowId and builds Info from the key columns, passing dates
    // through dtoc.
    EXPECT_EQ(diario[0],
              "CREATE TRIGGER Diario_Append      AFTER INSERT ON Diario          FOR EACH ROW BEGIN INSERT INTO "
              "Log(Fecha,Op,Tabla,Reg,Info) VALUES(local_timestamp(),'App','Diario',NEW.RowId,'Fecha: '||"
              "dtoc(NEW.Fecha)||' Asiento: '||NEW.Asiento||' Apunte: '||NEW.Apunte); END");
    // Update and delete record OLD.RowId, with the tags 'Upd' and 'Del'.
    EXPECT_TRUE(diario[1].contains("AFTER UPDATE ON Diario") && diario[1].contains("'Upd','Diario',OLD.RowId,"));
    EXPECT_TRUE(diario[2].contains("AFTER DELETE ON Diario") && diario[2].contains("'Del','Diario',OLD.RowId,"));

    const QStringList config = triggerStatements(companyTable("Config"));
    // Config has only an update trigger, and its Info is empty.
    ASSERT_EQ(config.size(), 1);
    EXPECT_TRUE(config[0].startsWith("CREATE TRIGGER Config_Update "));
    EXPECT_TRUE(config[0].endsWith("'Upd','Config',OLD.RowId,''); END"));

    EXPECT_TRUE(triggerStatements(companyTable("PagosIva"))[0].contains(
        "'Tipo: '||NEW.Tipo||' Fecha: '||dtoc(NEW.Fecha)||' Numdoc: '||NEW.Numdoc||' Linea: '||NEW.Linea"));
    EXPECT_TRUE(triggerStatements(companyTable("Inmovilizado"))[2].startsWith("CREATE TRIGGER Inmovili_Delete "));
    // These three tables get no triggers.
    for (const char* silent : {"Usuarios", "Log", "RegistroDatos"})
        EXPECT_TRUE(triggerStatements(companyTable(silent)).isEmpty()) << silent;
}

TEST(Schema, CompanyCodes)
{
    struct Case {
        const char* code;
        bool valid;
        bool isTemplate;
    };
    // Every valid code here is three characters long, and 01 is too short. "../", a space or ñ
    // make a code invalid. "---", PGC and pYm are templates, and pYm shows that mixed case is
    // accepted.
    for (const Case& c : {Case{"001", true, false}, Case{"---", true, true}, Case{"PGC", true, true},
                          Case{"pYm", true, true}, Case{"AB1", true, false}, Case{"01", false, false},
                          Case{"../", false, false}, Case{"a b", false, false}, Case{"ñ01", false, false}}) {
        EXPECT_EQ(isValidCompanyCode(c.code), c.valid) << c.code;
        EXPECT_EQ(isTemplateCode(c.code), c.isTemplate) << c.code;
    }
    // The file name is Conta, then the code, then .db.
    EXPECT_EQ(companyFileName("001"), "Conta001.db");
}
